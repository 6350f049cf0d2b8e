// Geometry access and the merge of an X file into one triangle list.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/gfx/mesh_geometry.h"

namespace gfx::meshgeo {

// The copy is byte-wise, so vertex data need not be aligned; the caller must keep vertex and
// offset inside the buffer.
Vector3 Geometry::Read3(UINT vertex, int offset) const {
    Vector3 v;
    std::memcpy(&v, vertices.data() + size_t{vertex} * layout.stride + offset, sizeof v);
    return v;
}

Vector2 Geometry::Read2(UINT vertex, int offset) const {
    Vector2 v;
    std::memcpy(&v, vertices.data() + size_t{vertex} * layout.stride + offset, sizeof v);
    return v;
}

void Geometry::Write3(UINT vertex, int offset, const Vector3& v) {
    std::memcpy(vertices.data() + size_t{vertex} * layout.stride + offset, &v, sizeof v);
}

namespace {

// Normals go through the inverse transpose of the linear part (its cofactors, up to scale), so
// they stay perpendicular to surfaces under non-uniform scale; they are renormalised.
Vector3 TransformNormal(const Vector3& n, const Matrix& m) {
    // The cofactors of the upper-left 3x3; r below is n times this matrix, which equals det times
    // n times the inverse transpose for row vectors.
    const float c[3][3] = {
        {m._22 * m._33 - m._23 * m._32, m._23 * m._31 - m._21 * m._33, m._21 * m._32 - m._22 * m._31},
        {m._13 * m._32 - m._12 * m._33, m._11 * m._33 - m._13 * m._31, m._12 * m._31 - m._11 * m._32},
        {m._12 * m._23 - m._13 * m._22, m._13 * m._21 - m._11 * m._23, m._11 * m._22 - m._12 * m._21}};
    Vector3 r(n.x * c[0][0] + n.y * c[1][0] + n.z * c[2][0], n.x * c[0][1] + n.y * c[1][1] + n.z * c[2][1],
              n.x * c[0][2] + n.y * c[1][2] + n.z * c[2][2]);
    const float det = m._11 * c[0][0] + m._12 * c[0][1] + m._13 * c[0][2];
    // The cofactors carry the sign of det, so a mirroring transform would turn normals inward;
    // flipping undoes that.
    if (det < 0.0f) r = -r;
    const float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // A zero-length result, from a zero normal or a singular matrix, is returned without
    // normalising.
    return len > 0.0f ? r / len : r;
}

// Appends meshes into one Geometry and one material list. Scan or ScanFrame must run over every
// mesh first so that SetLayout fixes the stride before any Add writes vertices.
struct Merger {
    Geometry& out;
    std::vector<XMaterial>& materials;
    std::vector<uint32_t>* positionOf = nullptr;  // per output vertex: the mesh position it came from
    bool hasNormals = false;
    bool hasTexCoords = false;

    void Scan(const XMesh& mesh) {
        hasNormals |= mesh.hasNormals;
        hasTexCoords |= !mesh.textureCoords.empty();
    }
    void ScanFrame(const XFrame& frame) {
        for (const XMesh& mesh : frame.meshes) Scan(mesh);
        for (const XFrame& child : frame.children) ScanFrame(child);
    }

    void AddFrame(const XFrame& frame, const Matrix& parent) {
        Matrix combined;
        // With row vectors, the frame's local transform applies first and then the parent's.
        MatrixMultiply(&combined, &frame.transform, &parent);
        for (const XMesh& mesh : frame.meshes) Add(mesh, combined);
        for (const XFrame& child : frame.children) AddFrame(child, combined);
    }

    void Add(const XMesh& mesh, const Matrix& world) {
        // This mesh's face attributes are offset by the materials already merged, so they index
        // the shared list.
        const uint32_t firstMaterial = static_cast<uint32_t>(materials.size());
        if (mesh.hasMaterialList && mesh.materialCount > 0) {
            materials.insert(materials.end(), mesh.materials.begin(), mesh.materials.end());
        } else {
            XMaterial grey{};
            grey.faceColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
            materials.push_back(grey);
        }
        const uint32_t base = out.VertexCount();
        const Layout& L = out.layout;
        const size_t positions = mesh.positions.size();
        // Vertex i of the mesh starts as output vertex base + i; a corner whose normal differs from
        // the one that vertex already carries gets a copy (found again through `copies`).
        std::vector<int64_t> normalOf(positions, -1);
        std::unordered_multimap<uint32_t, std::pair<uint32_t, uint32_t>> copies;  // position -> (normal, vertex)
        // One zero-filled vertex per position. Bytes this mesh never writes, such as a normal or
        // texture coordinates the layout has but this mesh lacks, stay zero.
        out.vertices.resize(out.vertices.size() + positions * L.stride);
        for (size_t i = 0; i < positions; ++i) {
            if (positionOf) positionOf->push_back(static_cast<uint32_t>(i));
            Vector3 p;
            out.Write3(base + static_cast<UINT>(i), L.position, *Vec3TransformCoord(&p, &mesh.positions[i], &world));
            // Texture coordinates are copied untransformed, one pair per position.
            if (L.texCoord >= 0 && !mesh.textureCoords.empty())
                std::memcpy(out.vertices.data() + (base + i) * L.stride + L.texCoord, &mesh.textureCoords[i], 8);
        }
        // Picks a corner's vertex: the position's own vertex when it has no normal yet or has an
        // equal one, otherwise an earlier copy with an equal normal, otherwise a new copy. For
        // example, if position 3 is used with normals A, B, A, only B makes a copy. Normals are
        // compared by value, not by index.
        auto vertexFor = [&](uint32_t p, uint32_t normalIndex) -> uint32_t {
            if (!mesh.hasNormals || L.normal < 0) return base + p;
            const Vector3& n = mesh.normals[normalIndex];
            if (normalOf[p] < 0) {
                normalOf[p] = normalIndex;
                out.Write3(base + p, L.normal, TransformNormal(n, world));
                return base + p;
            }
            if (mesh.normals[static_cast<size_t>(normalOf[p])] == n) return base + p;
            auto [first, last] = copies.equal_range(p);
            for (auto it = first; it != last; ++it)
                if (mesh.normals[it->second.first] == n) return it->second.second;
            const uint32_t v = out.VertexCount();
            // The bytes are copied out before insert because insert may reallocate vertices; the
            // copy keeps the transformed position and texture coordinates.
            const std::vector<uint8_t> copy(out.vertices.begin() + (base + p) * size_t{L.stride},
                                            out.vertices.begin() + (base + p + 1) * size_t{L.stride});
            out.vertices.insert(out.vertices.end(), copy.begin(), copy.end());
            out.Write3(v, L.normal, TransformNormal(n, world));
            copies.emplace(p, std::make_pair(normalIndex, v));
            // Copies extend positionOf so it keeps one entry per output vertex.
            if (positionOf) positionOf->push_back(p);
            return v;
        };
        size_t corner = 0;
        for (size_t f = 0; f < mesh.faces.sizes.size(); ++f) {
            const uint32_t size = mesh.faces.sizes[f];
            uint32_t attribute = firstMaterial;
            if (mesh.hasMaterialList && !mesh.faceMaterials.empty())
                attribute += mesh.faceMaterials[std::min(f, mesh.faceMaterials.size() - 1)];
            auto vertex = [&](uint32_t k) {
                const size_t at = corner + k;
                return vertexFor(mesh.faces.indices[at], mesh.hasNormals ? mesh.normalFaces.indices[at] : 0);
            };
            // Fan split: n corners give n-2 triangles (0,k,k+1); a quad gives (0,1,2) and (0,2,3).
            // A face with fewer than three corners adds nothing but still advances corner.
            for (uint32_t k = 1; k + 1 < size; ++k) {
                out.indices.push_back(vertex(0));
                out.indices.push_back(vertex(k));
                out.indices.push_back(vertex(k + 1));
                out.attributes.push_back(attribute);
            }
            corner += size;
        }
    }
};

}  // namespace

namespace {

// Position, then a normal and texture coordinates when the scanned meshes have them.
void SetLayout(const Merger& merger, Layout& L) {
    L.position = 0;
    L.stride = 12;
    if (merger.hasNormals) {
        L.normal = static_cast<int>(L.stride);
        L.stride += 12;
    }
    if (merger.hasTexCoords) {
        L.texCoord = static_cast<int>(L.stride);
        L.stride += 8;
    }
}

}  // namespace

// Resets both outputs and scans everything to fix the layout. Loose meshes are then added
// untransformed, before the frames, and each frame's mesh is added under its accumulated
// transform.
bool FromXFile(const XFile& file, Geometry& out, std::vector<XMaterial>& materials, std::string& error) {
    out = Geometry{};
    materials.clear();
    Merger merger{out, materials};
    for (const XMesh& mesh : file.meshes) merger.Scan(mesh);
    for (const XFrame& frame : file.frames) merger.ScanFrame(frame);
    SetLayout(merger, out.layout);
    Matrix identity;
    MatrixIdentity(&identity);
    for (const XMesh& mesh : file.meshes) merger.Add(mesh, identity);
    for (const XFrame& frame : file.frames) merger.AddFrame(frame, identity);
    // Fails when no face of any mesh has three or more corners.
    if (out.FaceCount() == 0) {
        error = "the file holds no triangles";
        return false;
    }
    return true;
}

// Built the same way for one mesh under the identity transform; positionOf is also filled, one
// entry per output vertex.
bool FromXMesh(const XMesh& mesh, Geometry& out, std::vector<XMaterial>& materials, std::vector<uint32_t>& positionOf,
               std::string& error) {
    out = Geometry{};
    materials.clear();
    positionOf.clear();
    Merger merger{out, materials, &positionOf};
    merger.Scan(mesh);
    SetLayout(merger, out.layout);
    Matrix identity;
    MatrixIdentity(&identity);
    merger.Add(mesh, identity);
    if (out.FaceCount() == 0) {
        error = "the mesh holds no triangles";
        return false;
    }
    return true;
}

}  // namespace gfx::meshgeo
