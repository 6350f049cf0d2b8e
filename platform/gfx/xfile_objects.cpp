// The data objects of X files, read into XFile. Unknown objects and template declarations are
// skipped; references by name resolve to earlier materials and meshes (or stay names for frames).
#include <functional>
#include <map>

#include "platform/gfx/xfile_tokens.h"

namespace gfx::xfile {
namespace {

// Deeper nesting than this is taken for a corrupt file rather than risking the stack.
constexpr int kMaxDepth = 200;

// Compares two names ignoring ASCII case, so "frame" matches "Frame" but "Frames" does not;
// lengths must match first, and bytes outside A–Z must be equal exactly.
bool NameIs(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Writes 1 on the diagonal and 0 elsewhere; ParseFrame calls it first, so a frame without a
// FrameTransformMatrix child keeps the identity.
void SetIdentity(Matrix& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = r == c ? 1.0f : 0.0f;
}

// A recursive-descent reader over one token stream. Each Parse method is entered just after its
// template name. It calls Begin, reads its fixed values in file order, then calls Children for
// nested objects and references. The name maps hold only objects already read, so a reference can
// never reach forward in the file.
class Parser {
public:
    // The copy budget starts at the bytes left in the stream plus a fixed allowance; every
    // reference copy spends from it through Spend.
    Parser(TokenReader& in, XFile& out, std::string& error)
        : in_(in), out_(out), error_(error), copyBudget_(in.Remaining() + 4096) {}

    // End of stream is success. Templates are skipped, and each name token starts an object.
    // Anything else at top level fails, including a '{' reference.
    bool ParseFile() {
        for (;;) {
            Token t = in_.Next();
            switch (t.kind) {
            case TokenKind::End: return true;
            case TokenKind::Error: return Fail(in_.Error());
            case TokenKind::Template:
                if (!SkipTemplate()) return false;
                break;
            case TokenKind::Name:
                if (!TopObject(t.text)) return false;
                break;
            default: return Fail("unexpected data at top level");
            }
        }
    }

private:
    using ChildFn = std::function<bool(std::string_view templateName)>;
    using ReferenceFn = std::function<bool(std::string_view name)>;

    // Keeps only the first message, so an outer caller's message never hides the inner cause. It
    // always returns false, which lets callers write return Fail(...).
    bool Fail(std::string_view message) {
        if (error_.empty()) error_ = message;
        return false;
    }

    // Frames and animation sets are appended before they are parsed and are filled in place. A
    // failed parse leaves a partial entry, but false then reaches ParseFile and the whole read
    // fails.
    bool TopObject(std::string_view type) {
        if (NameIs(type, "Frame")) {
            out_.frames.emplace_back();
            return ParseFrame(out_.frames.back());
        }
        if (NameIs(type, "Mesh")) {
            // A mesh is parsed into a local and indexed by name only once it is complete. A later
            // mesh with the same name takes over the index, and a mesh without a name cannot be
            // referenced.
            XMesh mesh;
            if (!ParseMesh(mesh)) return false;
            if (!mesh.name.empty()) topMeshes_[mesh.name] = out_.meshes.size();
            out_.meshes.push_back(std::move(mesh));
            return true;
        }
        // A top-level material is parsed only so that ParseMaterial registers it in materials_;
        // the local copy is then dropped.
        if (NameIs(type, "Material")) {
            XMaterial material;
            return ParseMaterial(material);
        }
        if (NameIs(type, "AnimationSet")) {
            out_.animationSets.emplace_back();
            return ParseAnimationSet(out_.animationSets.back());
        }
        if (NameIs(type, "AnimTicksPerSecond")) {
            std::string name;
            if (!Begin(name) || !ReadUint(out_.ticksPerSecond)) return false;
            out_.hasTicksPerSecond = true;
            return Children(nullptr, nullptr);
        }
        // Any other type, known or not, is skipped together with its whole body.
        return SkipObject();
    }

    // A reference copies the object it names; copies are limited to the size of the file so that
    // a small file cannot reference one large object without end.
    bool Spend(size_t items) {
        // Example: with 10000 items left, a mesh of 3000 positions, 6000 face indices and 0
        // normals costs 9000 and leaves 1000. A second reference to it then fails.
        if (items > copyBudget_) return Fail("too many references to large objects");
        copyBudget_ -= items;
        return true;
    }

    // ---- object framing ------------------------------------------------------------------------

    // After the template name: an optional object name, '{' and an optional GUID.
    bool Begin(std::string& name) {
        // depth_ rises here and falls at the matching '}' in Children or SkipBody, so it counts
        // the objects open at this moment. The 201st nested object fails.
        if (++depth_ > kMaxDepth) return Fail("objects nested too deeply");
        Token t = in_.Next();
        // The object name is optional: when the first token is not a name, that same token must be
        // the '{'.
        if (t.kind == TokenKind::Name) {
            name.assign(t.text);
            t = in_.Next();
        }
        if (t.kind == TokenKind::Error) return Fail(in_.Error());
        if (t.kind != TokenKind::OpenBrace) return Fail("expected '{'");
        // The GUID is only peeked, so that a token that is not a GUID stays in the stream as the
        // first value of the body.
        if (in_.Peek().kind == TokenKind::Guid) in_.Next();
        return true;
    }

    // Child objects and references up to the closing '}'; stray values are ignored.
    bool Children(const ChildFn& child, const ReferenceFn& reference) {
        for (;;) {
            Token t = in_.Next();
            switch (t.kind) {
            case TokenKind::CloseBrace:
                --depth_;
                return true;
            case TokenKind::End: return Fail("unexpected end of file");
            case TokenKind::Error: return Fail(in_.Error());
            case TokenKind::Template:
                if (!SkipTemplate()) return false;
                break;
            case TokenKind::Name:
                // Without a child callback, nested objects are skipped rather than rejected.
                if (child ? !child(t.text) : !SkipObject()) return false;
                break;
            // This accepts {}, {name}, {<guid>}, and a name with a GUID on either side. A
            // reference without a name leaves text empty, and the reference callback is never
            // called for it. When there is no callback, named references are ignored too.
            case TokenKind::OpenBrace: {
                Token name = in_.Next();
                if (name.kind == TokenKind::Guid) name = in_.Next();  // a reference by GUID only
                std::string_view text = name.kind == TokenKind::Name ? name.text : std::string_view();
                if (name.kind == TokenKind::Name && in_.Peek().kind == TokenKind::Guid) in_.Next();
                Token close = name.kind == TokenKind::CloseBrace ? name : in_.Next();
                if (close.kind != TokenKind::CloseBrace) return Fail("bad reference");
                if (reference && !text.empty() && !reference(text)) return false;
                break;
            }
            default: break;
            }
        }
    }

    // SkipBody's final decrement balances the increment in Begin.
    bool SkipObject() {
        std::string name;
        if (!Begin(name)) return false;
        return SkipBody();
    }

    // Template declarations do not pass through Begin, so depth is raised here by hand to keep
    // SkipBody's decrement balanced. The template name is optional.
    bool SkipTemplate() {
        Token t = in_.Next();
        if (t.kind == TokenKind::Name) t = in_.Next();
        if (t.kind != TokenKind::OpenBrace) return Fail("bad template declaration");
        ++depth_;
        return SkipBody();
    }

    // Everything up to the '}' that matches the '{' already read.
    bool SkipBody() {
        // The count starts at 1 for the '{' already read. For example, "a { b } }" goes to 2 and
        // then to 1, and the loop ends at 0.
        int open = 1;
        while (open > 0) {
            Token t = in_.Next();
            if (t.kind == TokenKind::End) return Fail("unexpected end of file");
            if (t.kind == TokenKind::Error) return Fail(in_.Error());
            if (t.kind == TokenKind::OpenBrace) ++open;
            if (t.kind == TokenKind::CloseBrace) --open;
        }
        --depth_;
        return true;
    }

    // ---- values --------------------------------------------------------------------------------

    bool ReadUint(uint32_t& v) {
        Token t = in_.Next();
        if (t.kind == TokenKind::Error) return Fail(in_.Error());
        if (t.kind != TokenKind::Integer) return Fail("expected an integer");
        v = t.integer;
        return true;
    }
    bool ReadFloat(float& v) {
        Token t = in_.Next();
        if (t.kind == TokenKind::Error) return Fail(in_.Error());
        if (t.kind != TokenKind::Float && t.kind != TokenKind::Integer) return Fail("expected a number");
        v = t.number;
        return true;
    }
    // Writes n floats one after another from v. Callers pass the first float of a vector, color or
    // matrix and so fill the following fields in order.
    bool ReadFloats(float* v, int n) {
        for (int i = 0; i < n; ++i)
            if (!ReadFloat(v[i])) return false;
        return true;
    }
    bool ReadString(std::string& s) {
        Token t = in_.Next();
        if (t.kind == TokenKind::Error) return Fail(in_.Error());
        if (t.kind != TokenKind::String) return Fail("expected a string");
        s.assign(t.text);
        return true;
    }
    // A count of items that take at least valuesPerItem values each: every value takes at least one
    // byte of the file, so a count beyond what is left is corrupt.
    bool ReadCount(uint32_t& n, size_t valuesPerItem) {
        if (!ReadUint(n)) return false;
        if (valuesPerItem > 0 && n > in_.Remaining() / valuesPerItem) return Fail("count larger than the file");
        return true;
    }
    // Each polygon is stored as a corner count in sizes, with its corners appended to the flat
    // indices list. The reserve assumes triangles, and the count has already been bounded by
    // ReadCount. Indices are not range-checked here; CheckMesh does that once the whole mesh is
    // read.
    bool ReadPolygons(XPolygons& polygons, uint32_t count) {
        polygons.sizes.reserve(count);
        polygons.indices.reserve(size_t{count} * 3);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t corners = 0;
            if (!ReadCount(corners, 1)) return false;
            polygons.sizes.push_back(corners);
            for (uint32_t c = 0; c < corners; ++c) {
                uint32_t index = 0;
                if (!ReadUint(index)) return false;
                polygons.indices.push_back(index);
            }
        }
        return true;
    }
    // The 16 floats are taken in file order, starting with _11.
    bool ReadMatrix(Matrix& m) { return ReadFloats(&m._11, 16); }

    // ---- templates -----------------------------------------------------------------------------

    bool ParseFrame(XFrame& frame) {
        if (!Begin(frame.name)) return false;
        SetIdentity(frame.transform);
        return Children(
            [&](std::string_view type) {
                if (NameIs(type, "FrameTransformMatrix")) {
                    std::string name;
                    if (!Begin(name) || !ReadMatrix(frame.transform)) return false;
                    frame.hasTransform = true;
                    return Children(nullptr, nullptr);
                }
                if (NameIs(type, "Frame")) {
                    frame.children.emplace_back();
                    return ParseFrame(frame.children.back());
                }
                if (NameIs(type, "Mesh")) {
                    frame.meshes.emplace_back();
                    return ParseMesh(frame.meshes.back());
                }
                return SkipObject();
            },
            [&](std::string_view name) {
                auto it = topMeshes_.find(std::string(name));
                if (it == topMeshes_.end()) return Fail("frame refers to an unknown mesh");
                const XMesh& mesh = out_.meshes[it->second];
                if (!Spend(mesh.positions.size() + mesh.faces.indices.size() + mesh.normals.size())) return false;
                frame.meshes.push_back(mesh);
                return true;
            });
    }

    // A vertex takes 3 values, so the vertex count is checked at 3 per item. References inside a
    // mesh are passed over, because there is no reference callback. CheckMesh runs only after the
    // children, since normals and material lists arrive after the faces.
    bool ParseMesh(XMesh& mesh) {
        if (!Begin(mesh.name)) return false;
        uint32_t vertexCount = 0;
        if (!ReadCount(vertexCount, 3)) return false;
        mesh.positions.resize(vertexCount);
        for (Vector3& v : mesh.positions)
            if (!ReadFloats(&v.x, 3)) return false;
        uint32_t faceCount = 0;
        if (!ReadCount(faceCount, 1) || !ReadPolygons(mesh.faces, faceCount)) return false;
        const bool ok = Children(
            [&](std::string_view type) {
                if (NameIs(type, "MeshNormals")) return ParseNormals(mesh);
                if (NameIs(type, "MeshTextureCoords")) return ParseTextureCoords(mesh);
                if (NameIs(type, "MeshMaterialList")) return ParseMaterialList(mesh);
                if (NameIs(type, "XSkinMeshHeader")) return ParseSkinHeader(mesh);
                if (NameIs(type, "SkinWeights")) return ParseSkinWeights(mesh);
                return SkipObject();
            },
            nullptr);
        return ok && CheckMesh(mesh);
    }

    // A second MeshNormals object replaces the normals and normal faces of the first.
    bool ParseNormals(XMesh& mesh) {
        std::string name;
        if (!Begin(name)) return false;
        uint32_t count = 0;
        if (!ReadCount(count, 3)) return false;
        mesh.normals.resize(count);
        for (Vector3& n : mesh.normals)
            if (!ReadFloats(&n.x, 3)) return false;
        uint32_t faceCount = 0;
        // ReadPolygons only appends, so the earlier normal faces are cleared first.
        mesh.normalFaces = {};
        if (!ReadCount(faceCount, 1) || !ReadPolygons(mesh.normalFaces, faceCount)) return false;
        mesh.hasNormals = true;
        return Children(nullptr, nullptr);
    }

    bool ParseTextureCoords(XMesh& mesh) {
        std::string name;
        if (!Begin(name)) return false;
        uint32_t count = 0;
        if (!ReadCount(count, 2)) return false;
        mesh.textureCoords.resize(count);
        for (Vector2& uv : mesh.textureCoords)
            if (!ReadFloats(&uv.x, 2)) return false;
        return Children(nullptr, nullptr);
    }

    // First the material count, then the number of face indices, then the indices themselves. The
    // materials follow inline or by reference. The list is cleared so that a repeated
    // MeshMaterialList replaces the earlier one. Indices and counts are checked only by CheckMesh.
    bool ParseMaterialList(XMesh& mesh) {
        std::string name;
        if (!Begin(name)) return false;
        uint32_t indexCount = 0;
        if (!ReadCount(mesh.materialCount, 1) || !ReadCount(indexCount, 1)) return false;
        mesh.faceMaterials.resize(indexCount);
        for (uint32_t& m : mesh.faceMaterials)
            if (!ReadUint(m)) return false;
        mesh.materials.clear();
        mesh.hasMaterialList = true;
        return Children(
            [&](std::string_view type) {
                if (!NameIs(type, "Material")) return SkipObject();
                mesh.materials.emplace_back();
                return ParseMaterial(mesh.materials.back());
            },
            [&](std::string_view ref) {
                auto it = materials_.find(std::string(ref));
                if (it == materials_.end()) return Fail("material list refers to an unknown material");
                // Example: a material whose texture filename has 40 characters costs 1 + 40/16 =
                // 3.
                if (!Spend(1 + it->second.textureFilename.size() / 16)) return false;
                mesh.materials.push_back(it->second);
                return true;
            });
    }

    // The fixed values are the face color (4 floats), the power, the specular color (3) and the
    // emissive color (3). The material is registered by name only after it succeeds, wherever it
    // occurs, including inside a mesh's list. A later material with the same name replaces the
    // earlier entry for later references, and a material cannot refer to itself.
    bool ParseMaterial(XMaterial& material) {
        if (!Begin(material.name)) return false;
        if (!ReadFloats(&material.faceColor.r, 4) || !ReadFloat(material.power) ||
            !ReadFloats(&material.specularColor.r, 3) || !ReadFloats(&material.emissiveColor.r, 3))
            return false;
        const bool ok = Children(
            [&](std::string_view type) {
                if (!NameIs(type, "TextureFilename")) return SkipObject();
                std::string name;
                if (!Begin(name) || !ReadString(material.textureFilename)) return false;
                material.hasTexture = true;
                return Children(nullptr, nullptr);
            },
            nullptr);
        if (ok && !material.name.empty()) materials_[material.name] = material;
        return ok;
    }

    // The three integers are stored as read, without any check.
    bool ParseSkinHeader(XMesh& mesh) {
        std::string name;
        XSkinMeshHeader& h = mesh.skinHeader;
        if (!Begin(name) || !ReadUint(h.maxSkinWeightsPerVertex) || !ReadUint(h.maxSkinWeightsPerFace) ||
            !ReadUint(h.bones))
            return false;
        mesh.hasSkinHeader = true;
        return Children(nullptr, nullptr);
    }

    // The count is checked at 2 values per item: one index and one weight. All indices come first,
    // then all weights, then the 16-float offset matrix. Each SkinWeights object appends one more
    // entry.
    bool ParseSkinWeights(XMesh& mesh) {
        std::string name;
        XSkinWeights skin;
        if (!Begin(name) || !ReadString(skin.transformNodeName)) return false;
        uint32_t count = 0;
        if (!ReadCount(count, 2)) return false;
        skin.vertexIndices.resize(count);
        skin.weights.resize(count);
        for (uint32_t& i : skin.vertexIndices)
            if (!ReadUint(i)) return false;
        for (float& w : skin.weights)
            if (!ReadFloat(w)) return false;
        if (!ReadMatrix(skin.matrixOffset)) return false;
        mesh.skinWeights.push_back(std::move(skin));
        return Children(nullptr, nullptr);
    }

    // Only Animation children are kept; every other child is skipped.
    bool ParseAnimationSet(XAnimationSet& set) {
        if (!Begin(set.name)) return false;
        return Children(
            [&](std::string_view type) {
                if (!NameIs(type, "Animation")) return SkipObject();
                set.animations.emplace_back();
                return ParseAnimation(set.animations.back());
            },
            nullptr);
    }

    // The reference names the animated frame. It is stored as text and never resolved here, and a
    // second reference overwrites the first.
    bool ParseAnimation(XAnimation& animation) {
        if (!Begin(animation.name)) return false;
        return Children(
            [&](std::string_view type) {
                if (NameIs(type, "AnimationKey")) {
                    animation.keys.emplace_back();
                    return ParseAnimationKey(animation.keys.back());
                }
                if (NameIs(type, "AnimationOptions")) {
                    std::string name;
                    if (!Begin(name) || !ReadUint(animation.openClosed) || !ReadUint(animation.positionQuality))
                        return false;
                    animation.hasOptions = true;
                    return Children(nullptr, nullptr);
                }
                return SkipObject();
            },
            [&](std::string_view name) {
                animation.frameName.assign(name);
                return true;
            });
    }

    // The key type decides how many values each key carries. Each key is a time, a value count and
    // then the values. Example: rotation keys take 2 + 4 = 6 values each, so with 600 bytes left
    // at most 100 keys are accepted.
    bool ParseAnimationKey(XAnimationKey& key) {
        std::string name;
        if (!Begin(name) || !ReadUint(key.keyType)) return false;
        uint32_t expected = 0;
        switch (key.keyType) {
        case XKEY_ROTATION: expected = 4; break;
        case XKEY_SCALE:
        case XKEY_POSITION: expected = 3; break;
        case 3:  // older files use 3 for matrix keys
        case XKEY_MATRIX: expected = 16; break;
        default: return Fail("unknown animation key type");
        }
        uint32_t count = 0;
        if (!ReadCount(count, 2 + expected)) return false;
        key.keys.resize(count);
        for (XTimedKey& k : key.keys) {
            uint32_t values = 0;
            if (!ReadUint(k.time) || !ReadUint(values)) return false;
            if (values != expected) return Fail("animation key has the wrong number of values");
            // The values array is cleared first, so slots past the expected count read as zero.
            k.values.fill(0.0f);
            if (!ReadFloats(k.values.data(), static_cast<int>(values))) return false;
        }
        return Children(nullptr, nullptr);
    }

    // ---- consistency ---------------------------------------------------------------------------

    bool CheckPolygons(const XPolygons& polygons, size_t limit) {
        for (uint32_t index : polygons.indices)
            if (index >= limit) return false;
        return true;
    }

    // Rules that hold only once the whole mesh is read. Normal faces must have the same corner
    // counts as the faces. Texture coordinates are either absent or exactly one per vertex. The
    // material list needs exactly materialCount materials and no more indices than faces (fewer
    // are allowed), and each index must be below the count. Every skin vertex index must be in
    // range. Example: with 4 positions, a face index of 4 fails.
    bool CheckMesh(const XMesh& mesh) {
        if (!CheckPolygons(mesh.faces, mesh.positions.size())) return Fail("face refers to a missing vertex");
        if (mesh.hasNormals) {
            if (mesh.normalFaces.sizes != mesh.faces.sizes) return Fail("mesh normals do not match its faces");
            if (!CheckPolygons(mesh.normalFaces, mesh.normals.size())) return Fail("face refers to a missing normal");
        }
        if (!mesh.textureCoords.empty() && mesh.textureCoords.size() != mesh.positions.size())
            return Fail("texture coordinates do not match the vertices");
        if (mesh.hasMaterialList) {
            if (mesh.materials.size() != mesh.materialCount) return Fail("material list lacks materials");
            if (mesh.faceMaterials.size() > mesh.faces.sizes.size()) return Fail("material list longer than the faces");
            for (uint32_t m : mesh.faceMaterials)
                if (m >= mesh.materialCount) return Fail("face refers to a missing material");
        }
        for (const XSkinWeights& skin : mesh.skinWeights)
            for (uint32_t index : skin.vertexIndices)
                if (index >= mesh.positions.size()) return Fail("skin weight refers to a missing vertex");
        return true;
    }

    // The stream, the output and the error text belong to the caller and must outlive the parser.
    TokenReader& in_;
    XFile& out_;
    std::string& error_;
    int depth_ = 0;
    size_t copyBudget_;
    // Lookups are exact and case-sensitive, unlike the template-name matching done by NameIs.
    std::map<std::string, XMaterial> materials_;
    // Index into out_.meshes, for the meshes read at top level.
    std::map<std::string, size_t> topMeshes_;
};

}  // namespace

// Each call builds a new parser, so the budget and the name maps start empty. On failure, out
// keeps whatever was read before the error.
bool ParseObjects(TokenReader& in, XFile& out, std::string& error) {
    return Parser(in, out, error).ParseFile();
}

}  // namespace gfx::xfile
