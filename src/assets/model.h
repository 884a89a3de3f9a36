#pragma once
// The record every drawn or simulated object is made of: geometry arrays on
// the C heap, the diffuse image and texture, GL names, a physics pose and the
// game's per-object state (name, position, visibility, satellite, sphere).
//
// A Model filled by copyFrom (or the copy constructor) is a view: it shows
// its source's arrays, Image, texture and buffers and releases none of them,
// so the source must outlive it.
#include <cstddef>
#include <glm/glm.hpp>

#include "NxFoundation.h"

class Image;
class Satellite;

class Model {
public:
    Model* next;
    glm::vec4* positions;
    glm::vec4* controlPoints;
    glm::vec2* controlPointUVs;
    glm::vec3* controlPointNormals;
    int* indices;
    int* controlPointIndices;
    NxMat34 pose;
    bool usePose;
    unsigned int texture;
    unsigned int positionBuffer;
    unsigned int indexBuffer;
    unsigned int texCoordBuffer;
    unsigned int normalBuffer;
    unsigned int vertexArray;
    glm::vec3* normals;
    glm::vec2* uvs;
    Image* image;
    int drawCount;
    int controlPointCount;
    int triangleCount;
    int polygonVertexCount;
    bool visible;
    const char* name;
    glm::vec3 position;
    glm::vec3 rotationAxis;
    bool satelliteAttached;
    Satellite* satellite;
    double boundingSphere[4]; // centre x, y, z, then radius
    bool boundingSphereValid;

    Model();
    // A view of the source, like copyFrom, but with fresh GL names and sphere.
    Model(const Model& source);
    Model& operator=(const Model&) = delete;
    ~Model();

    // The bytes allocateArrays asks for.
    static size_t arrayBytes(int polygonVertexCount, int controlPointCount);

    // These throw std::bad_alloc when memory runs out; the arrays got by
    // then are held and released with the Model.
    void allocateArrays();
    void allocateDrawArrays(int count);
    void makeIdentityIndices(int count);
    void freeArrays();
    void createTexture(Image* picture);
    void createBuffers();
    void copyFrom(const Model& source);
    void computeBoundingSphere();

    double* getBoundingCenter() { return boundingSphere; }
    const double* getBoundingCenter() const { return boundingSphere; }
    double getBoundingRadius() const { return boundingSphere[3]; }

    glm::vec4* getPositions() const { return positions; }
    glm::vec4* getControlPoints() const { return controlPoints; }
    glm::vec3* getNormals() const { return normals; }
    glm::vec2* getUVs() const { return uvs; }
    int* getIndices() const { return indices; }
    int* getControlPointIndices() const { return controlPointIndices; }
    Image* getImage() const { return image; }
    int getDrawCount() const { return drawCount; }
    int getControlPointCount() const { return controlPointCount; }
    void setControlPointCount(int count) { controlPointCount = count; }
    int getTriangleCount() const { return triangleCount; }
    int getPolygonVertexCount() const { return polygonVertexCount; }
    void setPolygonVertexCount(int count) { polygonVertexCount = count; }
    glm::vec3 getPosition() const { return position; }
    void setPosition(double x, double y, double z);
    glm::vec3 getRotationAxis() const { return rotationAxis; }
    Model* getNext() const { return next; }
    void setNext(Model* model) { next = model; }
    const char* getName() const { return name; }
    void setName(const char* text) { name = text; }
    bool isVisible() const { return visible; }
    void hide() { visible = false; }
    void show() { visible = true; }
    bool hasSatellite() const { return satelliteAttached; }
    void setHasSatellite(bool attached) { satelliteAttached = attached; }
    Satellite* getSatellite() const { return satellite; }
    void setSatellite(Satellite* value) { satellite = value; }

    // Each releases the current array and takes the given malloc'ed one
    // (null for none).
    void setPositions(glm::vec4* array);
    void setNormals(glm::vec3* array);
    void setIndices(int* array);
    void setUVs(glm::vec2* array);
    void setDrawCount(int count) { drawCount = count; }
    void setTriangleCount(int count) { triangleCount = count; }
    void translate(float dx, float dy, float dz);
    void addToRotationAxis(float dx, float dy, float dz);
    void setRotationAxis(double x, double y, double z);

private:
    // What this Model releases itself; a view owns none of what it shares.
    enum OwnedPart : unsigned {
        OwnsPositions = 1u << 0,
        OwnsControlPoints = 1u << 1,
        OwnsControlPointUVs = 1u << 2,
        OwnsControlPointNormals = 1u << 3,
        OwnsIndices = 1u << 4,
        OwnsControlPointIndices = 1u << 5,
        OwnsNormals = 1u << 6,
        OwnsUVs = 1u << 7,
        OwnsImage = 1u << 8,
        OwnsTexture = 1u << 9,
    };
    static const unsigned kArrayParts = 8;
    unsigned ownedParts;
    size_t blockBytes[kArrayParts];  // each owned array's block, as asked for

    static unsigned slotOf(OwnedPart part);
    template <class T> void releaseArray(T*& array, OwnedPart part);
    template <class T> void replaceArray(T*& array, OwnedPart part, T* value, size_t bytes);
    template <class T> void allocateArray(T*& array, OwnedPart part, int count);
    void releaseImage();
    void releaseTexture();
    void showGeometryOf(const Model& source);
    void shareArraysOf(const Model& source);
};
