#version 330
// On-screen glyphs: positions already in normalised device coordinates.
in vec3 in_Position;
in vec2 texCoord;

out vec2 glyphCoord;

void main() {
    glyphCoord = texCoord;
    gl_Position = vec4(in_Position, 1.0);
}
