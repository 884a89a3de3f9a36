#pragma once
// A light record with a one-triangle marker the renderer can draw. The scene's
// lighting uses the renderer's own light values, not this record.
#include <glm/glm.hpp>

class Light {
public:
    Light(glm::vec3 position, glm::vec3 secondVector, glm::vec3 thirdVector, glm::vec4 color,
          double firstValue, double secondValue, double elapsed);
    ~Light();
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    glm::vec3 getPosition() { return position; }
    glm::vec3 getSecondVector() { return secondVector; }
    glm::vec4* getMarkerPositions() { return markerPositions; }
    glm::vec4* getMarkerColors() { return markerColors; }
    glm::vec3* getMarkerNormals() { return markerNormals; }
    int* getMarkerIndices() { return markerIndices; }
    int getMarkerCount() { return markerCount; }

    void advance();

    glm::vec3 position;
    glm::vec3 secondVector;
    glm::vec3 thirdVector;
    glm::vec4* markerPositions;
    glm::vec4 color;
    glm::vec4* markerColors;
    glm::vec3* markerNormals;
    int markerCount;
    int* markerIndices;
    double secondValue;
    double elapsed;
    double firstValue;

private:
    void fillMarker();
};
