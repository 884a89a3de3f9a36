#version 330
// The lit scene in shades of gray.
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 uv;

uniform vec3 light_position;
uniform vec4 light_color;
uniform vec4 ambient_color;
uniform sampler2D diffuseMap;

out vec4 grayColor;

void main() {
    vec3 n = normalize(worldNormal);
    vec3 toLight = normalize(light_position - worldPosition);
    float diffuse = pow(dot(n, toLight) * 0.5 + 0.5, 2.0);
    vec4 texel = texture(diffuseMap, uv);
    vec3 lit = texel.rgb * (ambient_color.rgb + 0.15 + diffuse * light_color.rgb * 0.85);
    float luminance = dot(lit, vec3(0.299, 0.587, 0.114));
    grayColor = vec4(vec3(luminance), texel.a);
}
