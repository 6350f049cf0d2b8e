// X-file reader, binary and compressed forms, and the mesh merge of what it reads: the first input
// byte picks the header, the rest is the body.
#include <cstdint>
#include <string>

#include "platform/gfx/mesh_geometry.h"
#include "platform/gfx/xfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kHeaders[] = {"xof 0303bin 0032", "xof 0303bin 0064", "xof 0303bzip0032",
                                           "xof 0303tzip0032"};
    std::string file = kHeaders[data[0] % 4];
    file.append(reinterpret_cast<const char*>(data + 1), size - 1);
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
