// An allocator for frame hierarchies as an engine writes one (frames and containers that keep
// copies of names, materials and adjacency and references to the mesh and skin), counting what
// is alive; and writers of X-file text for the hierarchy, skin and animation tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/mesh_hierarchy.h"

namespace gfxtest {

// Name points into this frame's own string, so it stays valid as long as the frame is alive.
struct TestFrame : gfx::Frame {
    std::string name;
};

// The material, texture name and adjacency copies belong to the container. Its pMaterials,
// pTextureFilename and pAdjacency pointers refer into them.
struct TestContainer : gfx::MeshContainer {
    std::string name;
    std::vector<gfx::ExtendedMaterial> materials;
    std::vector<std::string> textures;
    std::vector<DWORD> adjacency;
};

class TestAllocator : public gfx::AllocateHierarchy {
public:
    // Each frame is counted in frames, which DestroyFrame lowers again. After a hierarchy is
    // freed, the count should be back to its earlier value.
    HRESULT CreateFrame(const char* name, gfx::Frame** newFrame) override {
        auto* f = new TestFrame{};
        if (name) {
            f->name = name;
            f->Name = f->name.data();
        }
        ++frames;
        *newFrame = f;
        return gfx::D3D_OK;
    }

    HRESULT CreateMeshContainer(const char* name, const gfx::MeshData* meshData, const gfx::ExtendedMaterial* materials,
                                const gfx::EffectInstance*, DWORD numMaterials, const DWORD* adjacency,
                                gfx::SkinInfo* skinInfo, gfx::MeshContainer** newContainer) override {
        // Calls are counted only while failContainerAt is set. With a value of 1, call 0 succeeds,
        // call 1 returns E_FAIL without creating anything, and call 2 succeeds.
        if (failContainerAt >= 0 && containerCalls++ == failContainerAt) return E_FAIL;
        auto* c = new TestContainer{};
        if (name) {
            c->name = name;
            c->Name = c->name.data();
        }
        // The mesh data is copied and the mesh gains a reference, which DestroyMeshContainer
        // releases.
        c->MeshData = *meshData;
        c->MeshData.pMesh->AddRef();
        // Texture names are copied, and pTextureFilename is re-pointed to the copies, so the
        // caller's material buffer need not outlive the container.
        c->materials.assign(materials, materials + numMaterials);
        c->textures.resize(numMaterials);
        for (DWORD i = 0; i < numMaterials; ++i)
            if (materials[i].pTextureFilename) {
                c->textures[i] = materials[i].pTextureFilename;
                c->materials[i].pTextureFilename = c->textures[i].data();
            }
        c->pMaterials = c->materials.data();
        c->NumMaterials = numMaterials;
        // Adjacency holds three DWORDs per face. The caller's array must hold that many, and the
        // size_t widening keeps the product from wrapping in 32 bits.
        c->adjacency.assign(adjacency, adjacency + size_t{meshData->pMesh->GetNumFaces()} * 3);
        c->pAdjacency = c->adjacency.data();
        // The skin gains a reference of its own only when one is given.
        c->pSkinInfo = skinInfo;
        if (skinInfo) skinInfo->AddRef();
        ++containers;
        *newContainer = c;
        return gfx::D3D_OK;
    }

    HRESULT DestroyFrame(gfx::Frame* frame) override {
        // The frame must come from CreateFrame, or the cast to TestFrame is invalid.
        delete static_cast<TestFrame*>(frame);
        --frames;
        return gfx::D3D_OK;
    }

    HRESULT DestroyMeshContainer(gfx::MeshContainer* container) override {
        // The references taken in CreateMeshContainer are dropped before the container is deleted.
        gfx::SafeRelease(container->MeshData.pMesh);
        gfx::SafeRelease(container->pSkinInfo);
        delete static_cast<TestContainer*>(container);
        --containers;
        return gfx::D3D_OK;
    }

    int frames = 0;
    int containers = 0;
    // The value -1 means no call fails.
    int failContainerAt = -1;  // the call (from 0) that fails
    int containerCalls = 0;
};

// ---- X-file text ---------------------------------------------------------------------------------

inline std::string XHeader() { return "xof 0303txt 0032\n"; }

// The 16 values are written row by row. A comma follows each one except the last, which ends with
// ";;" to close both the array and the matrix.
inline std::string XMatrix(const gfx::Matrix& m) {
    std::string s = "FrameTransformMatrix {\n";
    char number[32];
    for (int i = 0; i < 16; ++i) {
        // "%.7g" gives up to seven significant digits, so 0.5f is written as 0.5 and 1.0f as 1.
        std::snprintf(number, sizeof number, "%.7g%s", m.m[i / 4][i % 4], i < 15 ? "," : ";;\n");
        s += number;
    }
    return s + "}\n";
}

inline std::string XFloat(float f) {
    char number[32];
    std::snprintf(number, sizeof number, "%.7g", f);
    return number;
}

// vertices and weights are parallel lists, one weight per vertex index. The offset is written as
// 16 values, like XMatrix.
struct XBone {
    std::string frame;
    gfx::Matrix offset;
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
};

// A mesh of triangles with normals (all +z), one material and skin weights when bones are given.
inline std::string XSkinnedMesh(const std::string& name, const std::vector<gfx::Vector3>& positions,
                                const std::vector<uint32_t>& triangles, const std::vector<XBone>& bones) {
    // Positions are written as "x;y;z;", joined by commas, with one extra ";" ending the list. For
    // two points this gives "0;0;0;,\n1;0;0;;\n".
    std::string s = "Mesh " + name + " {\n" + std::to_string(positions.size()) + ";\n";
    for (size_t i = 0; i < positions.size(); ++i)
        s += XFloat(positions[i].x) + ";" + XFloat(positions[i].y) + ";" + XFloat(positions[i].z) + ";" +
             (i + 1 < positions.size() ? ",\n" : ";\n");
    // Only whole triangles are written; any one or two indices left over are dropped.
    const size_t faces = triangles.size() / 3;
    std::string faceList = std::to_string(faces) + ";\n";
    for (size_t f = 0; f < faces; ++f)
        faceList += "3;" + std::to_string(triangles[f * 3]) + "," + std::to_string(triangles[f * 3 + 1]) + "," +
                    std::to_string(triangles[f * 3 + 2]) + ";" + (f + 1 < faces ? ",\n" : ";\n");
    s += faceList;
    // A single normal (0, 0, 1) is written, and every face uses index 0 at each of its three
    // corners.
    s += "MeshNormals {\n1;\n0;0;1;;\n" + std::to_string(faces) + ";\n";
    for (size_t f = 0; f < faces; ++f) s += std::string("3;0,0,0;") + (f + 1 < faces ? ",\n" : ";\n");
    // There is one material, and every face gets material index 0.
    s += "}\nMeshMaterialList {\n1;\n" + std::to_string(faces) + ";\n";
    for (size_t f = 0; f < faces; ++f) s += std::string("0") + (f + 1 < faces ? "," : ";;\n");
    s += "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n}\n";
    // The header is written only when there are bones; its third value is the bone count.
    if (!bones.empty()) s += "XSkinMeshHeader { 4; 12; " + std::to_string(bones.size()) + "; }\n";
    for (const XBone& b : bones) {
        // The count written is vertices.size(), so weights must have the same length or the block
        // will not match its count.
        s += "SkinWeights {\n\"" + b.frame + "\";\n" + std::to_string(b.vertices.size()) + ";\n";
        for (size_t i = 0; i < b.vertices.size(); ++i)
            s += std::to_string(b.vertices[i]) + (i + 1 < b.vertices.size() ? "," : ";\n");
        for (size_t i = 0; i < b.weights.size(); ++i) s += XFloat(b.weights[i]) + (i + 1 < b.weights.size() ? "," : ";\n");
        for (int i = 0; i < 16; ++i) s += XFloat(b.offset.m[i / 4][i % 4]) + (i < 15 ? "," : ";;\n");
        s += "}\n";
    }
    // This brace closes the Mesh block opened at the start.
    return s + "}\n";
}

}  // namespace gfxtest
