// One entry of the engine's model array: a mesh from an X file in models/, optimised, given
// tangents for bump mapping and reduced to a progressive mesh, with its collision model, bounds
// and per-material texture and lightmap indices. Also the per-material holder of each mesh of an
// animated model.
#pragma once

#include <memory>
#include <vector>

#include "platform/collision/collision.h"
#include "platform/gfx/mesh.h"
#include "world/models/BoundingVolume.h"

class TextureLoader;

class Model {
public:
    Model();
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Loads the X file at path (the program folder, "models/" and the name); its textures go into
    // the level's texture array through textures. A failed load leaves no mesh and no collision
    // model behind.
    bool Load(const char* path, TextureLoader& textures);
    bool LoadCollisionFile(const char* path);
    bool BuildCollisionFromMesh();
    bool ComputeBounds();
    bool AddTangents();
    // Index of the lightmap of a material texture (name up to its last '.' + "_lightmap.bmp"), or -1.
    int FindLightmap(const char* name, TextureLoader& textures);
    // Per material: its texture and lightmap indices (-1 for none; a name that would leave textures/
    // is logged and takes none, the first few named and then counted once, naming file), its
    // emissive colour, the video material, and whether any material has a lightmap.
    void AssignTextures(const gfx::ExtendedMaterial* list, DWORD count, TextureLoader& textures, const char* file);

    // Subset of the progressive mesh at its full vertex count, or of the plain mesh.
    void DrawFullSubset(DWORD subset);

    gfx::Mesh* GetMesh() { return mesh; }
    gfx::PMesh* GetProgressiveMesh() { return progressiveMesh; }
    void SetMaterialCount(DWORD count) { materialCount = count; }
    // The light the material gives off itself, from its file; black for a material outside the
    // model's.
    gfx::ColorValue GetEmissive(DWORD material) const;

    int* textureIndices = nullptr;  // one per material; -1 for none
    DWORD materialCount = 0;
    int* lightmapIndices = nullptr;  // one per material; -1 for none
    bool hasLightmap = false;
    bool hasProgressiveMesh = false;
    int videoMaterial = -1;  // the material whose texture file is "VIDEO.bmp"
    std::unique_ptr<collision::CollisionModel3D> collisionModel;
    BoundingVolume bounds{};
    gfx::Mesh* mesh = nullptr;  // null once the progressive mesh exists
    gfx::DataBuffer* materials = nullptr;  // during Load only
    gfx::PMesh* progressiveMesh = nullptr;

private:
    void ReleaseAll();

    std::vector<gfx::ColorValue> emissiveColours;  // one per material
};
