#version 330
in vec3 markerNormal;

out vec4 markerColor;

void main() {
    // A warm glow, slightly shaded by the normal so the marker reads as a shape.
    float shade = 0.8 + 0.2 * abs(normalize(markerNormal).y);
    markerColor = vec4(1.0, 0.9, 0.5, 1.0) * shade;
}
