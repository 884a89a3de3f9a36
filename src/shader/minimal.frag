#version 330
in vec2 glyphCoord;

uniform sampler2D glyph;

out vec4 color;

void main() {
    color = texture(glyph, glyphCoord);
}
