#include "engine/render/ShadowVolume.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <new>
#include <unordered_map>
#include <utility>

#include "engine/render/GraphicsDevice.h"

namespace {

constexpr float kWeldDistance = 0.001f;
constexpr DWORD kShadowVolumeFVF = gfx::D3DFVF_XYZ | gfx::D3DFVF_NORMAL;

// Gives every corner the number of the first point already met within the weld distance, looking
// in the grid cells around it so that near points in neighbouring cells still meet.
class PointWelder {
public:
    int Weld(const gfx::Vector3& p) {
        const Cell cell = CellOf(p);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto found = cells.find(Key({cell.x + dx, cell.y + dy, cell.z + dz}));
                    if (found == cells.end()) continue;
                    for (int id : found->second) {
                        const gfx::Vector3 d = points[static_cast<size_t>(id)] - p;
                        if (gfx::Vec3LengthSq(&d) < kWeldDistance * kWeldDistance) return id;
                    }
                }
        const int id = static_cast<int>(points.size());
        points.push_back(p);
        cells[Key(cell)].push_back(id);
        return id;
    }

private:
    struct Cell {
        int64_t x, y, z;
    };
    static int64_t Coordinate(float v) {
        const double c = std::floor(static_cast<double>(v) / kWeldDistance);
        // Points beyond this range (or not finite) share the outermost cells; they still weld by
        // distance.
        constexpr double kLimit = 1e15;
        if (!(c > -kLimit)) return static_cast<int64_t>(-kLimit);
        if (!(c < kLimit)) return static_cast<int64_t>(kLimit);
        return static_cast<int64_t>(c);
    }
    static Cell CellOf(const gfx::Vector3& p) { return {Coordinate(p.x), Coordinate(p.y), Coordinate(p.z)}; }
    struct Key {
        Cell cell;
        explicit Key(Cell c) : cell(c) {}
        bool operator==(const Key& o) const { return cell.x == o.cell.x && cell.y == o.cell.y && cell.z == o.cell.z; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            const uint64_t h = static_cast<uint64_t>(k.cell.x) * 0x9E3779B97F4A7C15ull ^
                               static_cast<uint64_t>(k.cell.y) * 0xC2B2AE3D27D4EB4Full ^
                               static_cast<uint64_t>(k.cell.z) * 0x165667B19E3779F9ull;
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };
    std::unordered_map<Key, std::vector<int>, KeyHash> cells;
    std::vector<gfx::Vector3> points;
};

// One face's copy of an edge: the face and the positions of the edge's two corners in it.
struct EdgeUse {
    DWORD face;
    int from, to;  // corners 0..2 of the face
};

// Corner index c of face f from a 16- or 32-bit index buffer.
DWORD IndexAt(const void* indices, bool wide, DWORD f, int c) {
    const size_t at = static_cast<size_t>(f) * 3 + static_cast<size_t>(c);
    return wide ? static_cast<const uint32_t*>(indices)[at] : static_cast<const uint16_t*>(indices)[at];
}

}  // namespace

void ShadowVolume::Clear() {
    vertices.clear();
    vertices.shrink_to_fit();
    triangleCount = 0;
}

HRESULT ShadowVolume::BuildFromMesh(gfx::Mesh* mesh) {
    Clear();
    if (!mesh) return gfx::D3DERR_INVALIDCALL;
    gfx::Device* device = nullptr;
    mesh->GetDevice(&device);
    gfx::Mesh* copy = nullptr;
    HRESULT result = mesh->CloneMeshFVF(gfx::D3DXMESH_SYSTEMMEM, kShadowVolumeFVF, device, &copy);
    if (device) device->Release();
    if (FAILED(result) || !copy) return FAILED(result) ? result : E_FAIL;

    void* rawVertices = nullptr;
    void* rawIndices = nullptr;
    const DWORD faceCount = copy->GetNumFaces();
    const DWORD vertexCount = copy->GetNumVertices();
    const bool wide = (copy->GetOptions() & gfx::D3DXMESH_32BIT) != 0 || vertexCount > 0xFFFF;
    if (FAILED(copy->LockVertexBuffer(0, &rawVertices))) {
        copy->Release();
        return E_FAIL;
    }
    if (FAILED(copy->LockIndexBuffer(0, &rawIndices))) {
        copy->UnlockVertexBuffer();
        copy->Release();
        return E_FAIL;
    }
    const auto* source = static_cast<const ShadowVolumeVertex*>(rawVertices);

    result = gfx::D3D_OK;
    try {
        // Faces with their welded corners; a corner outside the vertex buffer fails the build.
        std::vector<gfx::Vector3> corners(static_cast<size_t>(faceCount) * 3);
        std::vector<int> points(corners.size());  // the welded point of each corner
        std::map<std::pair<int, int>, std::vector<EdgeUse>> edges;
        PointWelder welder;
        for (DWORD f = 0; f < faceCount && SUCCEEDED(result); ++f) {
            int ids[3];
            for (int c = 0; c < 3; ++c) {
                const DWORD index = IndexAt(rawIndices, wide, f, c);
                if (index >= vertexCount) {
                    result = E_FAIL;
                    break;
                }
                corners[static_cast<size_t>(f) * 3 + static_cast<size_t>(c)] = source[index].position;
                ids[c] = welder.Weld(source[index].position);
                points[static_cast<size_t>(f) * 3 + static_cast<size_t>(c)] = ids[c];
            }
            if (FAILED(result)) break;
            for (int c = 0; c < 3; ++c) {
                const int a = ids[c], b = ids[(c + 1) % 3];
                if (a == b) continue;  // a collapsed edge joins nothing
                edges[{std::min(a, b), std::max(a, b)}].push_back({f, c, (c + 1) % 3});
            }
        }

        // Counted before anything is written: one triangle per face, two per pair of faces on
        // an edge.
        uint64_t count = faceCount;
        for (const auto& [key, uses] : edges) {
            const uint64_t k = uses.size();
            count += k * (k - 1);
        }
        constexpr uint64_t kMaxTriangles = std::numeric_limits<uint32_t>::max() / 3;
        if (SUCCEEDED(result) && count > kMaxTriangles) result = E_OUTOFMEMORY;

        if (SUCCEEDED(result)) {
            std::vector<ShadowVolumeVertex> built;
            built.reserve(static_cast<size_t>(count) * 3);
            std::vector<gfx::Vector3> normals(faceCount);
            for (DWORD f = 0; f < faceCount; ++f) {
                const gfx::Vector3* p = &corners[static_cast<size_t>(f) * 3];
                const gfx::Vector3 e1 = p[1] - p[0], e2 = p[2] - p[0];
                gfx::Vec3Cross(&normals[f], &e1, &e2);
                for (int c = 0; c < 3; ++c) built.push_back({p[c], normals[f]});
            }
            auto at = [](DWORD f, int c) { return static_cast<size_t>(f) * 3 + static_cast<size_t>(c); };
            auto corner = [&](DWORD f, int c) { return ShadowVolumeVertex{corners[at(f, c)], normals[f]}; };
            // The quad between the edge a-b of face one and its copy in face two, wound against
            // face one's direction along the edge so the volume's sides close around it.
            for (const auto& [key, uses] : edges)
                for (size_t i = 0; i < uses.size(); ++i)
                    for (size_t j = i + 1; j < uses.size(); ++j) {
                        const EdgeUse& one = uses[i];
                        const EdgeUse& two = uses[j];
                        // The same welded points in face two, in face one's order.
                        const bool same = points[at(one.face, one.from)] == points[at(two.face, two.from)];
                        const int twoA = same ? two.from : two.to;
                        const int twoB = same ? two.to : two.from;
                        const ShadowVolumeVertex a1 = corner(one.face, one.from), b1 = corner(one.face, one.to);
                        const ShadowVolumeVertex a2 = corner(two.face, twoA), b2 = corner(two.face, twoB);
                        built.insert(built.end(), {b1, a1, a2, b1, a2, b2});
                    }
            vertices = std::move(built);
            triangleCount = static_cast<DWORD>(count);
        }
    } catch (const std::bad_alloc&) {
        Clear();
        result = E_OUTOFMEMORY;
    }

    copy->UnlockIndexBuffer();
    copy->UnlockVertexBuffer();
    copy->Release();
    if (FAILED(result)) Clear();
    return result;
}

HRESULT ShadowVolume::Render() {
    if (triangleCount == 0) return gfx::D3D_OK;
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!device) return gfx::D3DERR_INVALIDCALL;
    device->SetFVF(kShadowVolumeFVF);
    return device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLELIST, triangleCount, vertices.data(),
                                   sizeof(ShadowVolumeVertex));
}
