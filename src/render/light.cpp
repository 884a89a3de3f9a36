#include "render/light.h"

#include <cstdlib>

Light::Light(glm::vec3 givenPosition, glm::vec3 second, glm::vec3 third, glm::vec4 givenColor,
             double first, double secondScalar, double elapsedTime)
    : position(givenPosition), secondVector(second), thirdVector(third), color(givenColor),
      secondValue(secondScalar), elapsed(elapsedTime), firstValue(first) {
    // The marker always sits at the same spot above the scene.
    position = glm::vec3(0, 20, 20);
    markerCount = 3;
    markerPositions = static_cast<glm::vec4*>(std::malloc(markerCount * sizeof(glm::vec4)));
    markerNormals = static_cast<glm::vec3*>(std::malloc(markerCount * sizeof(glm::vec3)));
    markerColors = static_cast<glm::vec4*>(std::malloc(markerCount * sizeof(glm::vec4)));
    markerIndices = static_cast<int*>(std::malloc(markerCount * sizeof(int)));
    fillMarker();
}

// The level that holds the light is never destroyed, so in the game the
// marker arrays live until the process ends.
Light::~Light() {
    std::free(markerPositions);
    std::free(markerNormals);
    std::free(markerColors);
    std::free(markerIndices);
}

void Light::fillMarker() {
    const glm::vec4 corners[3] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    for (int i = 0; i < markerCount; ++i) {
        markerPositions[i] = corners[i];
        markerNormals[i] = glm::vec3(0, 0, 1);
        markerColors[i] = color;
        markerIndices[i] = i;
    }
}

void Light::advance() { elapsed += 0.0025; }
