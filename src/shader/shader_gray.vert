#version 330
// The scene while the ball is stunned: same inputs at the same locations as
// the main program.
layout(location = 0) in vec4 vertex;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;

uniform mat4 perspective;
uniform mat4 view;
uniform mat4 model;

out vec3 worldPosition;
out vec3 worldNormal;
out vec2 uv;

void main() {
    vec4 world = model * vertex;
    worldPosition = world.xyz;
    worldNormal = mat3(model) * normal;
    uv = texCoord;
    gl_Position = perspective * view * world;
}
