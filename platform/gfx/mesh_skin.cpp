// Vertex influences and the split of a skinned mesh into bone combinations.
#include "platform/gfx/mesh_skin.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace gfx::meshgeo {
namespace {

// One bone's weight on a position, as collected before merging and the cut.
struct Weighted {
    uint32_t bone;
    float weight;
};

// A face's distinct bones: up to four per corner.
struct FaceBones {
    uint32_t count = 0;
    // Three corners of up to kMaxVertexInfluences bones each bound a face's distinct bones at 12.
    uint32_t bones[3 * kMaxVertexInfluences];
};

}  // namespace

bool GatherInfluences(const std::vector<SkinBone>& bones, uint32_t positionCount, std::vector<Influences>& out,
                      uint32_t& rawMaximum, std::string& error) {
    // Every position starts with zero influences, so a position no bone names keeps count 0.
    out.assign(positionCount, Influences{});
    rawMaximum = 0;
    auto usable = [](float w) { return std::isfinite(w) && w > 0.0f; };
    // Influences grouped by position: count, then place.
    std::vector<size_t> start(size_t{positionCount} + 1, 0);
    // First pass: every entry is bound-checked, even one with an unusable weight, and start[p + 1]
    // counts the usable weights of position p; the prefix sum then makes start[p] to start[p + 1]
    // position p's slice of entries.
    for (const SkinBone& bone : bones)
        for (size_t i = 0; i < bone.positions.size(); ++i) {
            if (bone.positions[i] >= positionCount) {
                error = "a bone refers to a missing vertex";
                return false;
            }
            if (usable(bone.weights[i])) ++start[bone.positions[i] + 1];
        }
    for (size_t p = 0; p < positionCount; ++p) start[p + 1] += start[p];
    std::vector<Weighted> entries(start[positionCount]);
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (uint32_t b = 0; b < bones.size(); ++b)
        for (size_t i = 0; i < bones[b].positions.size(); ++i)
            if (usable(bones[b].weights[i])) entries[next[bones[b].positions[i]]++] = {b, bones[b].weights[i]};

    for (uint32_t p = 0; p < positionCount; ++p) {
        auto first = entries.begin() + static_cast<std::ptrdiff_t>(start[p]);
        auto last = entries.begin() + static_cast<std::ptrdiff_t>(start[p + 1]);
        // Sorting by bone puts repeats side by side, so each merges into one entry whose weight is
        // the sum, capped at FLT_MAX.
        std::sort(first, last, [](const Weighted& a, const Weighted& b) { return a.bone < b.bone; });
        auto merged = first;
        for (auto it = first; it != last; ++it) {
            if (merged != first && (merged - 1)->bone == it->bone) {
                (merged - 1)->weight = std::min((merged - 1)->weight + it->weight, FLT_MAX);
            } else {
                *merged++ = *it;
            }
        }
        const auto distinct = static_cast<uint32_t>(merged - first);
        // rawMaximum is taken before the cut to kMaxVertexInfluences.
        rawMaximum = std::max(rawMaximum, distinct);
        const uint32_t kept = std::min(distinct, kMaxVertexInfluences);
        // Only the kept entries are ordered: higher weight first, lower bone on ties.
        std::partial_sort(first, first + kept, merged, [](const Weighted& a, const Weighted& b) {
            return a.weight != b.weight ? a.weight > b.weight : a.bone < b.bone;
        });
        Influences& in = out[p];
        in.count = kept;
        if (kept == 0) continue;
        // Scaled by the strongest first, so that the sum stays finite.
        float sum = 0.0f;
        // Dividing by the strongest keeps every ratio at most 1 and the sum at most 4. Example:
        // weights 0.6 and 0.2 give ratios 1 and 1/3, sum 4/3, and stored weights 0.75 and 0.25.
        for (uint32_t k = 0; k < kept; ++k) sum += first[k].weight / first->weight;
        for (uint32_t k = 0; k < kept; ++k) {
            in.bones[k] = first[k].bone;
            in.weights[k] = first[k].weight / first->weight / sum;
        }
    }
    return true;
}

bool BlendSkin(const Geometry& in, const std::vector<Influences>& influences, const std::vector<uint32_t>& positionOf,
               uint32_t boneCount, uint32_t paletteSize, BlendedMesh& out, std::string& error) {
    out = BlendedMesh{};
    const uint32_t vertexCount = in.VertexCount(), faceCount = in.FaceCount();
    // Slots are stored as bytes, so a palette holds at most 256 bones.
    if (paletteSize == 0 || paletteSize > 256) {
        error = "the palette size must be 1 to 256";
        return false;
    }
    if (positionOf.size() != vertexCount) {
        error = "the mesh does not match its skin";
        return false;
    }
    for (uint32_t p : positionOf)
        if (p >= influences.size()) {
            error = "the mesh does not match its skin";
            return false;
        }
    // Bones are checked here so that comboOfBone and slotOf below can be indexed by them.
    for (const Influences& inf : influences)
        for (uint32_t k = 0; k < inf.count; ++k)
            if (inf.bones[k] >= boneCount) {
                error = "an influence names a missing bone";
                return false;
            }
    auto influenceOf = [&](uint32_t vertex) -> const Influences& { return influences[positionOf[vertex]]; };

    std::vector<FaceBones> faceBones(faceCount);
    // Each face collects its distinct bones over its three corners; a face whose set exceeds the
    // palette fits no combination, so the split fails.
    for (uint32_t f = 0; f < faceCount; ++f) {
        FaceBones& fb = faceBones[f];
        for (int c = 0; c < 3; ++c) {
            const Influences& inf = influenceOf(in.indices[size_t{f} * 3 + c]);
            for (uint32_t k = 0; k < inf.count; ++k)
                if (std::find(fb.bones, fb.bones + fb.count, inf.bones[k]) == fb.bones + fb.count)
                    fb.bones[fb.count++] = inf.bones[k];
        }
        if (fb.count > paletteSize) {
            error = "a face needs more bones than the palette holds";
            return false;
        }
    }

    // Faces by material, in order; each combination takes faces while its bones fit the palette.
    std::vector<uint32_t> order(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f) order[f] = f;
    // A stable sort groups faces by attribute while keeping their order within a material; this
    // order becomes faceRemap.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return in.attributes[a] < in.attributes[b]; });
    // comboOfBone holds the last combination that took each bone, so membership in the current one
    // is a comparison and needs no clearing between combinations.
    std::vector<uint32_t> comboOfBone(boneCount, kNoBone);
    std::vector<uint32_t> comboBones;
    // close ends the last combination at sorted position faceEnd, storing its bones ascending and
    // padded with kNoBone to paletteSize.
    auto close = [&](uint32_t faceEnd) {
        Combination& c = out.combinations.back();
        c.faceCount = faceEnd - c.faceStart;
        std::sort(comboBones.begin(), comboBones.end());
        c.bones = comboBones;
        c.bones.resize(paletteSize, kNoBone);
        comboBones.clear();
    };
    for (uint32_t k = 0; k < faceCount; ++k) {
        const uint32_t f = order[k];
        const FaceBones& fb = faceBones[f];
        bool start = out.combinations.empty();
        if (!start) {
            const auto current = static_cast<uint32_t>(out.combinations.size() - 1);
            uint32_t added = 0;
            // added counts the face's bones not yet in the current combination.
            for (uint32_t i = 0; i < fb.count; ++i) added += comboOfBone[fb.bones[i]] != current;
            // A combination ends when the material changes or the face's new bones would overflow
            // the palette. Example: with palette 4 and current bones {0, 1, 2}, a face using {2,
            // 3, 4} adds 2, and 3 + 2 > 4 starts a new one.
            start = out.combinations.back().attribute != in.attributes[f] || comboBones.size() + added > paletteSize;
            if (start) close(k);
        }
        // faceStart is the position k in sorted order, not the original face number.
        if (start) out.combinations.push_back(Combination{in.attributes[f], k, 0, 0, 0, {}});
        const auto current = static_cast<uint32_t>(out.combinations.size() - 1);
        for (uint32_t i = 0; i < fb.count; ++i)
            if (comboOfBone[fb.bones[i]] != current) {
                comboOfBone[fb.bones[i]] = current;
                comboBones.push_back(fb.bones[i]);
            }
    }
    if (!out.combinations.empty()) close(faceCount);

    // Each combination's vertices, in their old order, with slots of its own palette.
    Geometry& g = out.geometry;
    // Every output vertex is one BlendedVertex, so the stride is its size and the offsets come
    // from offsetof.
    g.layout = Layout{sizeof(BlendedVertex), 0, static_cast<int>(offsetof(BlendedVertex, normal)),
                      static_cast<int>(offsetof(BlendedVertex, uv)), -1, -1};
    g.indices.resize(size_t{faceCount} * 3);
    g.attributes.resize(faceCount);
    out.faceRemap = order;
    // slotOf is rewritten for each combination before its vertices are built, so a slot always
    // refers to the current palette.
    std::vector<uint32_t> slotOf(boneCount, 0);
    // comboOfVertex marks vertices already collected for combination c, with kNoBone as the unset
    // marker; newIndex is overwritten per combination and read only for that combination's faces.
    std::vector<uint32_t> comboOfVertex(vertexCount, kNoBone), newIndex(vertexCount, 0);
    std::vector<uint32_t> used;
    for (uint32_t c = 0; c < out.combinations.size(); ++c) {
        Combination& combo = out.combinations[c];
        for (uint32_t j = 0; j < paletteSize && combo.bones[j] != kNoBone; ++j) slotOf[combo.bones[j]] = j;
        used.clear();
        for (uint32_t k = combo.faceStart; k < combo.faceStart + combo.faceCount; ++k)
            for (int corner = 0; corner < 3; ++corner) {
                const uint32_t v = in.indices[size_t{order[k]} * 3 + corner];
                if (comboOfVertex[v] != c) {
                    comboOfVertex[v] = c;
                    used.push_back(v);
                }
            }
        // Sorting keeps the copied vertices in their old relative order within the combination's
        // range.
        std::sort(used.begin(), used.end());
        // Ranges are appended back to back, so a vertex shared by several combinations is copied
        // once into each.
        combo.vertexStart = static_cast<uint32_t>(out.vertexRemap.size());
        combo.vertexCount = static_cast<uint32_t>(used.size());
        for (uint32_t v : used) {
            newIndex[v] = static_cast<uint32_t>(out.vertexRemap.size());
            out.vertexRemap.push_back(v);
            BlendedVertex bv{};
            if (in.layout.position >= 0) bv.position = in.Read3(v, in.layout.position);
            if (in.layout.normal >= 0) bv.normal = in.Read3(v, in.layout.normal);
            if (in.layout.texCoord >= 0) bv.uv = in.Read2(v, in.layout.texCoord);
            const Influences& inf = influenceOf(v);
            // The maximum is taken over emitted vertices only, so positions no face uses do not
            // raise it.
            out.maxVertexInfluences = std::max(out.maxVertexInfluences, inf.count);
            // Unused slots repeat the first one: their weight is (about) zero, and they must not
            // read a palette entry that no bone fills.
            const uint32_t firstSlot = inf.count > 0 ? slotOf[inf.bones[0]] : 0;
            for (uint32_t k = 0; k < kMaxVertexInfluences; ++k) {
                // Slots fit a byte because paletteSize is at most 256, and only three weights are
                // stored. A vertex without influences gets slot 0 everywhere and weights 0,
                // leaving the implied fourth at 1.
                bv.slots[k] = static_cast<uint8_t>(k < inf.count ? slotOf[inf.bones[k]] : firstSlot);
                if (k < 3) bv.weights[k] = k < inf.count ? inf.weights[k] : 0.0f;
            }
            const size_t at = g.vertices.size();
            g.vertices.resize(at + sizeof bv);
            std::memcpy(g.vertices.data() + at, &bv, sizeof bv);
        }
        // Indices go through this combination's newIndex, and each face's attribute becomes its
        // combination number.
        for (uint32_t k = combo.faceStart; k < combo.faceStart + combo.faceCount; ++k) {
            for (int corner = 0; corner < 3; ++corner)
                g.indices[size_t{k} * 3 + corner] = newIndex[in.indices[size_t{order[k]} * 3 + corner]];
            g.attributes[k] = c;
        }
    }
    return true;
}

}  // namespace gfx::meshgeo
