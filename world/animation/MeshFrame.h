// The frames and mesh containers of an animated model's hierarchy, as its allocator makes them:
// the graphics layer's records with what the model keeps beside them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/mesh_hierarchy.h"
#include "world/models/Model.h"

struct MeshFrame : gfx::Frame {
    gfx::Matrix combined;    // local x parent's combined
    gfx::Matrix savedLocal;  // the local matrix as loaded
    std::string name;        // Name points into it
};

struct MeshContainer : gfx::MeshContainer {
    std::unique_ptr<Model> materialHolder;  // per-material texture and lightmap indices
    gfx::Mesh* loaderMesh = nullptr;        // the loader's mesh while the container is made
    // Skinned and converted: bone combinations of the indexed, blended mesh.
    DWORD comboCount = 0;
    gfx::DataBuffer* comboTable = nullptr;
    DWORD maxInfluences = 0;
    DWORD paletteSize = 0;  // min(64, bones)
    // Per bone: the combined matrix it follows (its own frame's, or the container's frame's when
    // the skin names no frame) and its skin matrix (offset x that matrix), set by each update.
    std::vector<const gfx::Matrix*> boneFrames;
    std::vector<bool> boneHasFrame;
    std::vector<gfx::Matrix> boneMatrices;
    std::vector<DWORD> adjacency;  // three per face
    std::string name;              // Name points into it

    bool IsConverted() const { return pSkinInfo && comboTable; }
};
