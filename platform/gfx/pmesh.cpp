// Progressive meshes: detail levels made by meshoptimizer's simplifier, each from the one before,
// each subset on its own so subsets stay apart. All levels share the vertex buffer; their indices
// follow one another in the index buffer.
#include <meshoptimizer.h>

#include <algorithm>
#include <cstring>

#include "platform/gfx/mesh.h"
#include "platform/gfx/mesh_geometry.h"

namespace gfx {
namespace {

// The target is floored per subset: a subset of 100 faces aims at 70 faces (210 indices), and the
// next level aims at 49.
constexpr float kLevelRatio = 0.7f;  // faces of a level relative to the level before
// Counts level 0, so the loop makes at most 63 simplified levels.
constexpr size_t kMaxLevels = 64;

struct Subset {
    uint32_t attribute;
    std::vector<uint32_t> indices;
};

// Counts distinct vertices over all subsets, using seen (one flag per vertex, cleared first) to
// skip repeats. Every index must be below seen.size().
DWORD UsedVertices(const std::vector<Subset>& subsets, std::vector<uint8_t>& seen) {
    std::fill(seen.begin(), seen.end(), 0);
    DWORD count = 0;
    for (const Subset& s : subsets)
        for (uint32_t i : s.indices)
            if (!seen[i]) {
                seen[i] = 1;
                ++count;
            }
    return count;
}

}  // namespace

HRESULT GeneratePMesh(Mesh* mesh, const DWORD* /*adjacency*/, const void* /*attributeWeights*/,
                      const float* /*vertexWeights*/, DWORD minValue, DWORD options, PMesh** pmesh) {
    // At least one of FACE or VERTEX must be set; when both are set, faces decide.
    if (!mesh || !pmesh || (options & (D3DXMESHSIMP_FACE | D3DXMESHSIMP_VERTEX)) == 0) return D3DERR_INVALIDCALL;
    *pmesh = nullptr;
    meshgeo::Geometry g;
    if (!mesh->ReadGeometry(g) || g.layout.position < 0 || g.FaceCount() == 0) return D3DERR_INVALIDCALL;
    if (g.layout.stride % 4 != 0 || g.layout.stride > 256) return D3DERR_INVALIDCALL;  // the simplifier's limits
    const bool byFaces = (options & D3DXMESHSIMP_FACE) != 0;
    const size_t vertexCount = g.VertexCount();
    // Points at the position element of vertex 0; the simplifier steps by the stride from there,
    // so the position need not sit at offset 0.
    const float* positions = reinterpret_cast<const float*>(g.vertices.data() + g.layout.position);

    // Level 0: the mesh's faces grouped by subset in order of first appearance.
    std::vector<Subset> current;
    for (uint32_t f = 0; f < g.FaceCount(); ++f) {
        // Subsets keep the order in which their attributes first appear, and every later level
        // keeps the same order.
        auto it = std::find_if(current.begin(), current.end(), [&](const Subset& s) { return s.attribute == g.attributes[f]; });
        if (it == current.end()) it = current.insert(current.end(), Subset{g.attributes[f], {}});
        it->indices.insert(it->indices.end(), g.indices.begin() + f * 3, g.indices.begin() + f * 3 + 3);
    }
    std::vector<uint8_t> seen(vertexCount);
    std::vector<std::vector<Subset>> levels{current};
    std::vector<DWORD> levelVertices{UsedVertices(current, seen)};
    auto faces = [](const std::vector<Subset>& subsets) {
        size_t n = 0;
        for (const Subset& s : subsets) n += s.indices.size() / 3;
        return static_cast<DWORD>(n);
    };
    while (levels.size() < kMaxLevels) {
        const DWORD haveFaces = faces(levels.back());
        const DWORD haveVertices = levelVertices.back();
        // The floor is at least 1: with minValue 0 by faces, the chain stops once a single face
        // remains.
        if ((byFaces ? haveFaces : haveVertices) <= std::max<DWORD>(minValue, 1)) break;
        std::vector<Subset> next;
        for (const Subset& s : levels.back()) {
            // Target in indices: the subset's face count times the ratio, floored, times 3.
            const size_t target = static_cast<size_t>(static_cast<float>(s.indices.size() / 3) * kLevelRatio) * 3;
            // Sized to the input, since the simplifier writes no more indices than it reads.
            std::vector<uint32_t> out(s.indices.size());
            size_t n = meshopt_simplify(out.data(), s.indices.data(), s.indices.size(), positions, vertexCount,
                                        g.layout.stride, target, 1.0f, 0, nullptr);
            // The careful result is kept when it is within a quarter over the target: a target of
            // 210 accepts up to 262 indices.
            if (n > target + target / 4) {
                // Borders and seams can stop the careful simplifier; the sloppy one goes further.
                n = meshopt_simplifySloppy(out.data(), s.indices.data(), s.indices.size(), positions, vertexCount,
                                           g.layout.stride, target, 1.0f, nullptr);
            }
            out.resize(n);
            next.push_back(Subset{s.attribute, std::move(out)});
        }
        const DWORD nextFaces = faces(next);
        // A level must shrink and keep at least one face; otherwise simplifying has stalled and
        // the chain ends at the level before.
        if (nextFaces >= haveFaces || nextFaces == 0) break;
        const DWORD nextVertices = UsedVertices(next, seen);
        // A level below minValue is dropped, so every kept level past level 0 is at or above
        // minValue.
        if (byFaces ? nextFaces < minValue : nextVertices < minValue) break;
        levels.push_back(std::move(next));
        levelVertices.push_back(nextVertices);
    }

    // One index buffer with every level, and a geometry that carries the mesh's vertices.
    meshgeo::Geometry all;
    all.layout = g.layout;
    all.vertices = g.vertices;
    PMesh* p = new PMesh();
    for (size_t l = 0; l < levels.size(); ++l) {
        PMesh::Level level{faces(levels[l]), levelVertices[l], {}};
        for (const Subset& s : levels[l]) {
            // FaceStart is the number of faces already appended, so the ranges of every level
            // index into the one shared buffer.
            AttributeRange r{s.attribute, all.FaceCount(), static_cast<DWORD>(s.indices.size() / 3), 0, 0};
            uint32_t low = 0xFFFFFFFF, high = 0;
            for (uint32_t i : s.indices) {
                low = std::min(low, i);
                high = std::max(high, i);
            }
            // The range spans the lowest to the highest index used; a subset simplified to nothing
            // keeps VertexStart and VertexCount at 0.
            if (!s.indices.empty()) {
                r.VertexStart = low;
                r.VertexCount = high - low + 1;
            }
            level.ranges.push_back(r);
            all.indices.insert(all.indices.end(), s.indices.begin(), s.indices.end());
            all.attributes.insert(all.attributes.end(), s.indices.size() / 3, s.attribute);
        }
        p->levels_.push_back(std::move(level));
    }
    VertexElement declaration[MAX_FVF_DECL_SIZE];
    mesh->GetDeclaration(declaration);
    Device* device = nullptr;
    mesh->GetDevice(&device);
    // The vertex buffer holds the source vertices once; the index count is the total over all
    // levels.
    HRESULT hr = p->Init(device, mesh->GetOptions(), declaration, static_cast<DWORD>(vertexCount),
                         static_cast<DWORD>(all.indices.size()));
    device->Release();
    void* data = nullptr;
    if (SUCCEEDED(hr) && SUCCEEDED(hr = p->LockVertexBuffer(0, &data))) {
        std::memcpy(data, all.vertices.data(), all.vertices.size());
        p->UnlockVertexBuffer();
    }
    if (SUCCEEDED(hr) && SUCCEEDED(hr = p->LockIndexBuffer(0, &data))) {
        for (size_t i = 0; i < all.indices.size(); ++i) {
            // The element width follows the options the mesh was created with.
            if (p->GetOptions() & D3DXMESH_32BIT) static_cast<uint32_t*>(data)[i] = all.indices[i];
            else static_cast<uint16_t*>(data)[i] = static_cast<uint16_t>(all.indices[i]);
        }
        p->UnlockIndexBuffer();
    }
    if (FAILED(hr)) {
        p->Release();
        return hr;
    }
    // Holds the attribute of every face of every level, in buffer order.
    p->attributes_.assign(all.attributes.begin(), all.attributes.end());
    // A new progressive mesh starts at the finest level.
    p->Select(0);
    *pmesh = p;
    return D3D_OK;
}

// The level must be below levels_.size(); the face count and attribute table are switched
// together.
void PMesh::Select(size_t level) {
    current_ = level;
    numFaces_ = levels_[level].faces;
    table_ = levels_[level].ranges;
}

// Levels run from finest to coarsest, so front holds the maxima and back the minima.
DWORD PMesh::GetMaxFaces() const { return levels_.front().faces; }
DWORD PMesh::GetMinFaces() const { return levels_.back().faces; }
DWORD PMesh::GetMaxVertices() const { return levels_.front().vertices; }
DWORD PMesh::GetMinVertices() const { return levels_.back().vertices; }

// Picks the first, finest level with no more faces than asked, or the coarsest when none
// qualifies. With levels of 100, 70 and 49 faces, 80 gives 70 and 30 gives 49.
HRESULT PMesh::SetNumFaces(DWORD faces) {
    size_t level = levels_.size() - 1;
    for (size_t l = 0; l < levels_.size(); ++l)
        if (levels_[l].faces <= faces) {
            level = l;
            break;
        }
    Select(level);
    return D3D_OK;
}

// The same choice as SetNumFaces, by vertex count instead.
HRESULT PMesh::SetNumVertices(DWORD vertices) {
    size_t level = levels_.size() - 1;
    for (size_t l = 0; l < levels_.size(); ++l)
        if (levels_[l].vertices <= vertices) {
            level = l;
            break;
        }
    Select(level);
    return D3D_OK;
}

}  // namespace gfx
