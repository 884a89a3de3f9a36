#version 330
// Per-pixel diffuse and specular light from one point light, on the texture
// bound to unit 0.
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 uv;
in vec3 eyePosition;

uniform vec3 light_position;
uniform vec4 light_color;
uniform vec4 ambient_color;
uniform sampler2D diffuseMap;

out vec4 fragColor;

void main() {
    vec3 n = normalize(worldNormal);
    vec3 toLight = normalize(light_position - worldPosition);
    vec3 toEye = normalize(eyePosition - worldPosition);
    // Half-Lambert keeps faces turned away from the light readable.
    float diffuse = pow(dot(n, toLight) * 0.5 + 0.5, 2.0);
    float specular = pow(max(dot(reflect(-toLight, n), toEye), 0.0), 24.0) * 0.35;
    vec4 texel = texture(diffuseMap, uv);
    vec3 lit = texel.rgb * (ambient_color.rgb + 0.15 + diffuse * light_color.rgb * 0.85)
             + specular * light_color.rgb;
    fragColor = vec4(lit, texel.a);
}
