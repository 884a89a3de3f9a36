#version 330
// Lit, textured scene geometry. The attribute locations are fixed here so the
// gray program can draw from the same vertex arrays.
layout(location = 0) in vec4 vertex;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;

uniform mat4 perspective;
uniform mat4 view;
uniform mat4 model;

out vec3 worldPosition;
out vec3 worldNormal;
out vec2 uv;
out vec3 eyePosition;

void main() {
    vec4 world = model * vertex;
    worldPosition = world.xyz;
    worldNormal = mat3(model) * normal;
    uv = texCoord;
    eyePosition = inverse(view)[3].xyz;
    gl_Position = perspective * view * world;
}
