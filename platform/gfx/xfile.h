// Reader of X files (text, binary and their zlib-compressed forms) into plain structures that keep
// frames, meshes, polygons, material lists, skin weights and animation keys exactly as the file
// holds them. Mesh building (triangulation, merging, vertex splitting) happens in the mesh loaders;
// frame hierarchies and animation controllers are built on these structures by their users.
//
// Every count and index is checked while reading: a corrupt file fails with a message and never
// allocates more than its own size allows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/math.h"

namespace gfx {

struct XColorRGB {
    float r, g, b;
};

// Polygons as the file lists them: polygon i has sizes[i] corners, taken in order from indices.
struct XPolygons {
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> indices;
};

struct XMaterial {
    std::string name;
    Color faceColor;  // r, g, b, a
    float power;
    XColorRGB specularColor;
    XColorRGB emissiveColor;
    bool hasTexture = false;
    std::string textureFilename;  // as written in the file (may hold '\' separators)
};

struct XSkinMeshHeader {
    uint32_t maxSkinWeightsPerVertex;
    uint32_t maxSkinWeightsPerFace;
    uint32_t bones;
};

struct XSkinWeights {
    std::string transformNodeName;  // the frame that this bone moves
    std::vector<uint32_t> vertexIndices;
    std::vector<float> weights;  // one per vertex index
    Matrix matrixOffset;
};

struct XMesh {
    std::string name;
    std::vector<Vector3> positions;
    XPolygons faces;

    bool hasNormals = false;
    std::vector<Vector3> normals;
    XPolygons normalFaces;  // same polygon sizes as faces; indices into normals

    std::vector<Vector2> textureCoords;  // empty, or one per position

    bool hasMaterialList = false;
    uint32_t materialCount = 0;
    std::vector<uint32_t> faceMaterials;  // as listed; may be shorter than the face count
    std::vector<XMaterial> materials;     // materialCount entries, references resolved

    bool hasSkinHeader = false;
    XSkinMeshHeader skinHeader{};
    std::vector<XSkinWeights> skinWeights;
};

struct XFrame {
    std::string name;
    bool hasTransform = false;
    Matrix transform;  // identity when the frame has no FrameTransformMatrix
    std::vector<XMesh> meshes;
    std::vector<XFrame> children;
};

// Key types as stored in AnimationKey.
constexpr uint32_t XKEY_ROTATION = 0;  // quaternion w, x, y, z
constexpr uint32_t XKEY_SCALE = 1;
constexpr uint32_t XKEY_POSITION = 2;
constexpr uint32_t XKEY_MATRIX = 4;

struct XTimedKey {
    uint32_t time;
    std::array<float, 16> values;  // the first 4, 3, 3 or 16 by key type; the rest zero
};

struct XAnimationKey {
    uint32_t keyType;
    std::vector<XTimedKey> keys;
};

struct XAnimation {
    std::string name;
    std::string frameName;  // the frame this animation drives (a reference by name)
    bool hasOptions = false;
    uint32_t openClosed = 1;       // 0 closed (loops), 1 open
    uint32_t positionQuality = 1;  // 0 spline, 1 linear
    std::vector<XAnimationKey> keys;
};

struct XAnimationSet {
    std::string name;
    std::vector<XAnimation> animations;
};

struct XFile {
    std::vector<XFrame> frames;  // top-level frames in file order
    std::vector<XMesh> meshes;   // meshes outside any frame, in file order
    std::vector<XAnimationSet> animationSets;
    bool hasTicksPerSecond = false;
    uint32_t ticksPerSecond = 0;
};

// Reads a whole X file held in memory. On failure returns false with a short reason in error.
bool ReadXFile(const void* data, size_t size, XFile& out, std::string& error);

// Reads the X file at path (a '\' in the path is a folder separator; case-insensitive fallback).
bool LoadXFile(const char* path, XFile& out, std::string& error);

}  // namespace gfx
