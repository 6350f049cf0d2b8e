// What the mesh loader does with an X file that reads: merge, adjacency, optimisation, normals.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/mesh_geometry.h"
#include "platform/gfx/xfile.h"

// False when the file does not read or holds no mesh; materials, when given, gets the mesh's.
inline bool ReadAndBuildMesh(const std::string& file, std::vector<gfx::XMaterial>* materialsOut = nullptr) {
    gfx::XFile x;
    std::string error;
    if (!gfx::ReadXFile(file.data(), file.size(), x, error)) return false;
    gfx::meshgeo::Geometry g;
    std::vector<gfx::XMaterial> materials;
    if (!gfx::meshgeo::FromXFile(x, g, materials, error)) return false;
    gfx::meshgeo::Adjacency(g, 0.0f);
    gfx::meshgeo::Optimize(g, gfx::meshgeo::kCompact | gfx::meshgeo::kAttributeSort | gfx::meshgeo::kVertexCache);
    gfx::meshgeo::ComputeNormals(g);
    if (materialsOut) *materialsOut = std::move(materials);
    return true;
}
