// X-file reader, text form, and the mesh merge of what it reads: the input is the body after a
// text header.
#include <cstdint>
#include <string>

#include "platform/gfx/mesh_geometry.h"
#include "platform/gfx/xfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file = "xof 0303txt 0032";
    file.append(reinterpret_cast<const char*>(data), size);
    gfx::XFile x;
    std::string error;
    if (!gfx::ReadXFile(file.data(), file.size(), x, error)) return 0;
    // What the mesh loader does with a file that reads: merge, adjacency, optimisation, normals.
    gfx::meshgeo::Geometry g;
    std::vector<gfx::XMaterial> materials;
    if (!gfx::meshgeo::FromXFile(x, g, materials, error)) return 0;
    gfx::meshgeo::Adjacency(g, 0.0f);
    gfx::meshgeo::Optimize(g, gfx::meshgeo::kCompact | gfx::meshgeo::kAttributeSort | gfx::meshgeo::kVertexCache);
    gfx::meshgeo::ComputeNormals(g);
    return 0;
}
