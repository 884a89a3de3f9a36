#version 330
// The light marker: untextured, unlit.
in vec4 vertex;
in vec3 normal;

uniform mat4 perspective;
uniform mat4 view;
uniform mat4 model;

out vec3 markerNormal;

void main() {
    markerNormal = normal;
    gl_Position = perspective * view * model * vertex;
}
