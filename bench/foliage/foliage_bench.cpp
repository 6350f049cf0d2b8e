// The demo's foliage (a forest, grass and floor grass) in three views, side by side in one run:
//   draws  the draw calls of Engine::RenderFoliage against the count the design gives for the view
//          (per forest in view, per tree in view, a draw per material of the model its distance
//          picks; a draw per grass patch in view; 11, 2 or 0 per floor-grass patch in view), which
//          must be equal;
//   time   the frame until glFinish against a raw OpenGL program making the same draws: the same
//          vertex and index data in buffers of its own, the vertex and fragment code of the three
//          effects written as plain GLSL (the same texture fetches, alpha discards, lighting,
//          shadow lookups and tests, tone mapping and fog), the same textures with the same
//          filtering, the same constants set by glUniform* (per frame what is the same for every
//          draw, per draw the rest), the same depth states. Both count the fragments they wrote
//          with an occlusion query, which must be equal, and the two pictures must be the same,
//          under two projected shadow targets in turn: near and far casters in stripes where the
//          grass stands, then the shadow pass's (the trees and world objects under the demo's sun
//          over a player at the eye), which the rounds draw with; each must shade some of the
//          foliage against the target cleared. Rounds interleave, the order alternating; the wall
//          clock and the CPU time of all threads are each quoted as median and minimum with their
//          ratios.
// usage: bench_foliage [ROUNDS]   (in its program folder; headless: SDL_VIDEODRIVER=offscreen)
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/foliage/raw_foliage_shaders.h"
#include "bench/support/side_by_side.h"
#include "bench/support/raw_gl_program.h"
#include "bench/support/read_back.h"
#include "bench/support/saved_gl_state.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTarget.h"
#include "gameplay/player/Player.h"
#include "support/world_scene.h"
#include "world/foliage/FloorGrassManager.h"
#include "world/foliage/Forest.h"
#include "world/foliage/GrassManager.h"
#include "world/models/Model.h"
#include "world/textures/TextureLoader.h"

namespace {

// ---- the raw side ------------------------------------------------------------------------------

// A program of the raw side and where its uniforms are.
struct RawProgram {
    enum Uniform {
        kWorldViewProj, kWorld, kTextureAdjust, kGrass, kHeight, kLeaf, kFogStart, kFogEnd, kFogColour, kExposure,
        kSun, kTex0, kTex1, kShadow, kUniformCount
    };
    static constexpr const char* kNames[kUniformCount] = {
        "matWorldViewProj", "matWorld", "texAdjMat", "grass", "vHeight", "leaf", "fogStart", "fogEnd", "fogColor",
        "Exposure", "sunDirection", "Tex0", "Tex1", "shadowTex"};

    RawProgram() = default;
    RawProgram(const char* vertex, const char* fragment) : name(bench::LinkRawProgram(vertex, fragment)) {
        for (int i = 0; i < kUniformCount; ++i) at[i] = glGetUniformLocation(name, kNames[i]);
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        glUseProgram(name);
        glUniform1i(at[kTex0], 0);
        glUniform1i(at[kTex1], 1);
        glUniform1i(at[kShadow], 1);
        glUseProgram(static_cast<GLuint>(previous));
    }

    GLuint name = 0;
    GLint at[kUniformCount] = {};
};

// Vertex and index data of one mesh in GL buffers: position, normal, uv at the mesh's stride.
struct RawMesh {
    GLuint array = 0, vertices = 0, indices = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    GLsizei indexSize = 2;
};

// Where a vertex holds its position, normal and uv (3, 3 and 2 floats).
struct Offsets {
    uintptr_t position = 0, normal = 12, uv = 24;
};

RawMesh Upload(const void* vertexBytes, size_t vertexSize, GLsizei stride, Offsets at, const void* indexBytes,
               size_t indexSize, bool wideIndices) {
    RawMesh mesh;
    glGenVertexArrays(1, &mesh.array);
    glBindVertexArray(mesh.array);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexSize), vertexBytes, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(at.position));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(at.normal));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(at.uv));
    for (const GLuint location : {0u, 1u, 2u}) glEnableVertexAttribArray(location);
    glGenBuffers(1, &mesh.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexSize), indexBytes, GL_STATIC_DRAW);
    mesh.indexType = wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    mesh.indexSize = wideIndices ? 4 : 2;
    glBindVertexArray(0);
    return mesh;
}

// One draw of the raw side: which mesh and program, its constants and textures, its index range.
struct RawDraw {
    const RawMesh* mesh = nullptr;
    const RawProgram* program = nullptr;
    gfx::Matrix worldViewProj{};
    gfx::Matrix world{};  // trees: the tree's matrix
    GLuint image = 0;
    GLuint lightmap = 0;  // trees: 0 keeps the lightmap of the draw before, as the effect does
    float leaf = 0.0f;
    const gfx::Vector4* blades = nullptr;
    int bladeCount = 0;
    const float* heights = nullptr;
    gfx::Matrix shadowAdjust{};  // grass, floor grass: the patch's place into the projected shadow target
    float layer = 0.0f;
    GLsizei count = 0;
    GLsizei first = 0;
};

struct Raw {
    RawProgram tree, grass, floor;
    GLuint linearWrap = 0, linearClamp = 0, pointClamp = 0;  // the effects' sampler states
    std::vector<RawMesh> models;  // by the level's model index
    RawMesh quads, grid;
};

// The mesh a model draws with, its subsets at full detail, copied into GL buffers.
RawMesh UploadModel(Model& model) {
    gfx::BaseMesh* mesh = model.progressiveMesh ? static_cast<gfx::BaseMesh*>(model.progressiveMesh)
                                                : static_cast<gfx::BaseMesh*>(model.mesh);
    if (model.progressiveMesh) model.progressiveMesh->SetNumVertices(model.progressiveMesh->GetMaxVertices());
    gfx::VertexElement declaration[gfx::MAX_FVF_DECL_SIZE];
    mesh->GetDeclaration(declaration);
    Offsets at;
    int found = 0;
    for (const gfx::VertexElement& e : declaration) {
        if (e.Stream == 0xFF) break;
        if (e.Stream != 0 || e.UsageIndex != 0) continue;
        const bool float3 = e.Type == gfx::D3DDECLTYPE_FLOAT3, float2 = e.Type == gfx::D3DDECLTYPE_FLOAT2;
        if (e.Usage == gfx::D3DDECLUSAGE_POSITION && float3) {
            at.position = e.Offset;
            found |= 1;
        } else if (e.Usage == gfx::D3DDECLUSAGE_NORMAL && float3) {
            at.normal = e.Offset;
            found |= 2;
        } else if (e.Usage == gfx::D3DDECLUSAGE_TEXCOORD && float2) {
            at.uv = e.Offset;
            found |= 4;
        }
    }
    if (found != 7) {
        std::fprintf(stderr, "a forest model's vertices lack a position, normal or uv\n");
        std::exit(1);
    }
    void* vertices = nullptr;
    void* indices = nullptr;
    const bool wide = (mesh->GetOptions() & gfx::D3DXMESH_32BIT) != 0;
    mesh->LockVertexBuffer(0, &vertices);
    mesh->LockIndexBuffer(0, &indices);
    const RawMesh raw = Upload(vertices, size_t(mesh->GetNumVertices()) * mesh->GetNumBytesPerVertex(),
                               static_cast<GLsizei>(mesh->GetNumBytesPerVertex()), at, indices,
                               size_t(mesh->GetNumFaces()) * 3 * (wide ? 4 : 2), wide);
    mesh->UnlockVertexBuffer();
    mesh->UnlockIndexBuffer();
    return raw;
}

GLuint NameOf(gfx::BaseTexture* texture) { return texture ? texture->GlName() : 0; }

// ---- the design's count and the same draws for the raw side ------------------------------------

struct Expected {
    uint64_t draws = 0;
    std::vector<RawDraw> raw;
};

gfx::Matrix WorldViewProj(const gfx::Matrix& world, const EffectInputs& in) {
    gfx::Matrix a, b;
    gfx::MatrixMultiply(&a, &world, &in.view);
    gfx::MatrixMultiply(&b, &a, &in.projection);
    return b;
}

// A patch's place seen from the light, into the projected shadow target's texels.
gfx::Matrix ShadowAdjust(const gfx::Matrix& world, const EffectInputs& in) {
    gfx::Matrix lightSpace, projected, adjusted;
    gfx::MatrixMultiply(&lightSpace, &world, &in.lightView);
    gfx::MatrixMultiply(&projected, &lightSpace, &in.projection);
    gfx::MatrixMultiply(&adjusted, &projected, &in.textureAdjust);
    return adjusted;
}

constexpr DWORD kLeafMaterial = 1;

void PlanForests(Engine& engine, const Raw& raw, Expected* plan) {
    const EffectInputs& in = engine.effectInputs;
    const gfx::Vector3 eye = engine.camera->GetEyePosition();
    for (const auto& forest : engine.forests) {
        const BoundingVolume& box = forest->GetVolume();
        if (!engine.BoxInFrustum(box.worldMin.x, box.worldMin.y, box.worldMin.z, box.worldMax.x, box.worldMax.y,
                                 box.worldMax.z))
            continue;
        for (int t = 0; t < forest->GetTreeCount(); ++t) {
            const BoundingVolume& tree = *forest->GetTreeVolume(t);
            if (!engine.SphereInFrustum(tree.worldCentre.x, tree.worldCentre.y, tree.worldCentre.z, 2 * tree.radius))
                continue;
            const gfx::Matrix& m = *forest->GetTreeMatrix(t);
            const float dx = m._41 - eye.x, dy = m._42 - eye.y, dz = m._43 - eye.z;
            const float d2 = dx * dx + dy * dy + dz * dz;
            const int index = d2 < forest->GetDistance() * forest->GetDistance() ? forest->GetNearModel()
                                                                                  : forest->GetFarModel();
            Model& model = *engine.GetModelEntry(index);
            gfx::BaseMesh* mesh = model.progressiveMesh ? static_cast<gfx::BaseMesh*>(model.progressiveMesh)
                                                        : static_cast<gfx::BaseMesh*>(model.mesh);
            DWORD ranges = 0;
            mesh->GetAttributeTable(nullptr, &ranges);
            std::vector<gfx::AttributeRange> table(ranges);
            mesh->GetAttributeTable(table.data(), &ranges);
            plan->draws += model.materialCount;
            for (DWORD material = 0; material < model.materialCount; ++material) {
                RawDraw draw;
                draw.mesh = &raw.models[static_cast<size_t>(index)];
                draw.program = &raw.tree;
                draw.worldViewProj = WorldViewProj(m, in);
                draw.world = m;
                draw.leaf = material == kLeafMaterial ? 1.0f : 0.0f;
                draw.image = NameOf(LoadedImage(engine, model.textureIndices ? model.textureIndices[material] : -1));
                if (model.hasLightmap && model.lightmapIndices)
                    draw.lightmap = NameOf(LoadedImage(engine, model.lightmapIndices[material]));
                for (const gfx::AttributeRange& range : table) {
                    if (range.AttribId != material) continue;
                    draw.count = static_cast<GLsizei>(range.FaceCount * 3);
                    draw.first = static_cast<GLsizei>(range.FaceStart * 3);
                    plan->raw.push_back(draw);
                }
            }
        }
    }
}

Expected Plan(Engine& engine, const Raw& raw) {
    Expected plan;
    PlanForests(engine, raw, &plan);
    const EffectInputs& in = engine.effectInputs;
    const gfx::Vector3 eye = engine.camera->GetEyePosition();
    GrassManager& grass = *engine.grassManager;
    for (int i = 0; i < grass.GetPatchCount(); ++i) {
        const GrassPatch& patch = *grass.GetPatch(i);
        const float height = engine.GetTerrainHeight(patch.terrain, patch.centre.x, patch.centre.z);
        if (!engine.SphereInFrustum(patch.centre.x, height, patch.centre.z, 2 * patch.radius)) continue;
        ++plan.draws;
        gfx::Matrix place;
        gfx::MatrixTranslation(&place, patch.centre.x, 0, patch.centre.z);
        RawDraw draw;
        draw.mesh = &raw.quads;
        draw.program = &raw.grass;
        draw.worldViewProj = WorldViewProj(place, in);
        draw.shadowAdjust = ShadowAdjust(place, in);
        draw.image = NameOf(LoadedImage(engine, patch.texture));
        draw.blades = patch.blades;
        draw.bladeCount = patch.bladeCount;
        draw.count = patch.bladeCount * 6;
        plan.raw.push_back(draw);
    }
    FloorGrassManager& floor = *engine.floorGrassManager;
    for (int i = 0; i < floor.GetPatchCount(); ++i) {
        const FloorGrassPatch& patch = *floor.GetPatch(i);
        const gfx::Vector3 middle(patch.world._41 + 64, patch.heights[40], patch.world._43 + 64);
        if (!engine.SphereInFrustum(middle.x, middle.y, middle.z, 128)) continue;
        const gfx::Vector3 offset = middle - eye;
        const int layers = FloorGrassManager::LayersAt(gfx::Vec3LengthSq(&offset), patch.distance, engine.camera->farPlane);
        plan.draws += static_cast<uint64_t>(layers);
        const gfx::Matrix shadowAdjust = ShadowAdjust(patch.world, in);
        for (int k = 0; k < layers; ++k) {
            RawDraw draw;
            draw.mesh = &raw.grid;
            draw.program = &raw.floor;
            draw.worldViewProj = WorldViewProj(patch.world, in);
            draw.image = NameOf(LoadedImage(engine, patch.texture));
            draw.heights = patch.heights;
            draw.shadowAdjust = shadowAdjust;
            draw.layer = 0.1f * static_cast<float>(k);
            draw.count = 384;
            plan.raw.push_back(draw);
        }
    }
    return plan;
}

// What is the same for every draw of a program in a frame: the fog, the exposure, the sun, the
// camera's own world matrix and the projected shadow target (the bench runs with projected
// shadows on, when the floor-grass manager binds it too).
void SetFrameConstants(const RawProgram& program, const Raw& raw, const EffectInputs& in) {
    const GLint* at = program.at;
    glUniform1f(at[RawProgram::kFogStart], in.fogStart);
    glUniform1f(at[RawProgram::kFogEnd], in.fogEnd);
    glUniform4fv(at[RawProgram::kFogColour], 1, in.fogColour);
    glActiveTexture(GL_TEXTURE1);
    if (&program == &raw.tree) {
        glUniform1f(at[RawProgram::kExposure], 3.0f);  // treeEffect.fx's own values: the engine sets neither
        glUniform4f(at[RawProgram::kSun], 0.3f, 0.9f, 0.3f, 0.0f);
        glBindSampler(0, raw.linearWrap);
        glBindSampler(1, raw.linearWrap);
    } else if (&program == &raw.grass) {
        glUniform1f(at[RawProgram::kExposure], in.exposure);
        gfx::Matrix cameraWorld;
        gfx::MatrixInverse(&cameraWorld, nullptr, &in.view);
        glUniformMatrix4fv(at[RawProgram::kWorld], 1, GL_FALSE, &cameraWorld._11);
        glBindTexture(GL_TEXTURE_2D, NameOf(in.projectedTexture));
        glBindSampler(0, raw.linearClamp);
        glBindSampler(1, raw.pointClamp);
    } else {
        glUniform1f(at[RawProgram::kExposure], in.exposure);
        glBindTexture(GL_TEXTURE_2D, NameOf(in.projectedTexture));
        glBindSampler(0, raw.linearWrap);
        glBindSampler(1, raw.pointClamp);
    }
    glActiveTexture(GL_TEXTURE0);
}

void DrawRaw(const Raw& raw, const std::vector<RawDraw>& draws, const EffectInputs& in) {
    bench::SavedGlState saved;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const RawProgram* program = nullptr;
    for (const RawDraw& draw : draws) {
        if (draw.program != program) {
            program = draw.program;
            glUseProgram(program->name);
            SetFrameConstants(*program, raw, in);
        }
        const GLint* at = program->at;
        glBindVertexArray(draw.mesh->array);
        glBindTexture(GL_TEXTURE_2D, draw.image);
        // The engine's matrices are row vectors: handed over as they are, GL reads their transpose.
        glUniformMatrix4fv(at[RawProgram::kWorldViewProj], 1, GL_FALSE, &draw.worldViewProj._11);
        if (program == &raw.tree) {
            glUniformMatrix4fv(at[RawProgram::kWorld], 1, GL_FALSE, &draw.world._11);
            glUniform1f(at[RawProgram::kLeaf], draw.leaf);
            if (draw.lightmap) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, draw.lightmap);
                glActiveTexture(GL_TEXTURE0);
            }
        }
        if (program != &raw.tree)
            glUniformMatrix4fv(at[RawProgram::kTextureAdjust], 1, GL_FALSE, &draw.shadowAdjust._11);
        if (draw.blades) glUniform4fv(at[RawProgram::kGrass], draw.bladeCount, &draw.blades[0].x);
        if (draw.heights) {
            glUniform1fv(at[RawProgram::kGrass], kFloorGrassFloats, draw.heights);
            glUniform1f(at[RawProgram::kHeight], draw.layer);
        }
        glDrawElements(GL_TRIANGLES, draw.count, draw.mesh->indexType,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(draw.first) *
                                                     static_cast<uintptr_t>(draw.mesh->indexSize)));
    }
}

GLuint Sampler(GLint minFilter, GLint magFilter, GLint wrap) {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magFilter);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
    return sampler;
}

// The device keeps its own bindings: what the raw side binds while it sets up is put back after.
Raw MakeRaw(Engine& engine) {
    GLint previousArray = 0, previousBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    Raw raw;
    raw.tree = RawProgram(bench::kTreeVertex, bench::kTreeFragment);
    raw.grass = RawProgram(bench::kGrassVertex, bench::kGrassFragment);
    raw.floor = RawProgram(bench::kFloorVertex, bench::kFloorFragment);
    raw.linearWrap = Sampler(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT);
    raw.linearClamp = Sampler(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
    raw.pointClamp = Sampler(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
    raw.models.resize(static_cast<size_t>(engine.modelCount));
    for (const auto& forest : engine.forests)
        for (const int index : {forest->GetNearModel(), forest->GetFarModel()})
            if (!raw.models[static_cast<size_t>(index)].array)
                raw.models[static_cast<size_t>(index)] = UploadModel(*engine.GetModelEntry(index));
    // The grass and floor-grass buffers as the managers fill them.
    std::vector<float> quads, grid;
    std::vector<uint16_t> quadIndices, gridIndices;
    for (int i = 0; i < 256; ++i) {
        const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};
        for (const auto& c : corners) quads.insert(quads.end(), {c[0], c[1], float(i), 0, 1, 0, c[2], c[3]});
        for (const int k : {0, 1, 2, 3, 2, 1}) quadIndices.push_back(static_cast<uint16_t>(4 * i + k));
    }
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            grid.insert(grid.end(), {16.0f * c, 0, 16.0f * r, 0, 1, 0, 0.125f * c, 0.125f * r});
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            for (const int i : {(r + 1) * 9 + c, r * 9 + c + 1, r * 9 + c, (r + 1) * 9 + c + 1, r * 9 + c + 1,
                                (r + 1) * 9 + c})
                gridIndices.push_back(static_cast<uint16_t>(i));
    raw.quads = Upload(quads.data(), quads.size() * 4, 32, Offsets(), quadIndices.data(), quadIndices.size() * 2, false);
    raw.grid = Upload(grid.data(), grid.size() * 4, 32, Offsets(), gridIndices.data(), gridIndices.size() * 2, false);
    glBindVertexArray(static_cast<GLuint>(previousArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
    return raw;
}

struct Counted {
    uint64_t draws = 0;
    GLuint fragments = 0;
};

// ---- the shadow the foliage receives -----------------------------------------------------------

// The demo level's sun: the light of the shadow pass stands that far from the player.
bool UseDemoSun(Engine& engine) {
    const auto sun = DemoLevelSun();
    if (!sun) return false;
    std::copy(sun->begin(), sun->end(), engine.sun);
    return true;
}

// Casters as shadowmap.fx packs their distance from the light (red 1/255 is 16.06 units): none,
// as the shadow pass clears the target; one at 128.5 units; one at 514.
constexpr gfx::D3DCOLOR kNoCaster = 0xFFFFFFFF, kNearCaster = 0xFF080000, kFarCaster = 0xFF200000;

// The projected shadow target as the shadow pass clears it.
void ClearShadowTarget(Engine& engine, gfx::Device* device) {
    engine.shadowTargetTwo->Begin();
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kNoCaster, 1.0f, 0);
    engine.RestorePrimarySurfaces();
}

// The light over the first grass patch, as far from it as the sun stands from the player (some
// 360 units), and the target in stripes some 16 units wide on the ground, a near caster and one
// beyond the foliage (which must leave it lit) in turn: wherever a view's grass and floor grass
// stand, some of it is shaded and some lit, whatever the shadow pass's casters reach.
void ShadeTheGrass(Engine& engine, gfx::Device* device) {
    const GrassPatch& patch = *engine.grassManager->GetPatch(0);
    const gfx::Vector3 at(patch.centre.x, engine.GetTerrainHeight(patch.terrain, patch.centre.x, patch.centre.z),
                          patch.centre.z);
    const gfx::Vector3 light = at + gfx::Vector3(engine.sun[0], engine.sun[1], engine.sun[2]);
    const gfx::Vector3 up(0.0f, 1.0f, 0.0f);
    gfx::MatrixLookAtLH(&engine.lightView, &light, &at, &up);
    constexpr LONG kStripes = 32;
    const LONG size = engine.projectTargetSize;
    engine.shadowTargetTwo->Begin();
    for (LONG i = 0; i < kStripes; ++i) {
        const gfx::D3DRECT stripe = {i * size / kStripes, 0, (i + 1) * size / kStripes, size};
        const gfx::D3DCOLOR caster = i % 2 ? kFarCaster : kNearCaster;
        device->Clear(1, &stripe, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, caster, 1.0f, 0);
    }
    engine.RestorePrimarySurfaces();
}

// Pixels of two pictures that differ by more than 1 in a channel.
int PixelsChanged(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int changed = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int largest = 0;
        for (size_t k = i; k < i + 4; ++k) largest = std::max(largest, std::abs(int(a[k]) - int(b[k])));
        changed += largest > 1;
    }
    return changed;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    constexpr int kWidth = 640, kHeight = 480;
    WorldScene scene(kWidth, kHeight);
    if (!scene.Ok() || !scene.LoadDemo()) {
        std::fprintf(stderr, "the demo world did not load: %s\n", scene.Error().c_str());
        return 1;
    }
    Engine& engine = scene.GetEngine();
    engine.foliageLoaded = engine.LoadFoliage("demo_foliage.txt");
    if (!engine.foliageLoaded) {
        std::fprintf(stderr, "the demo foliage did not load\n");
        return 1;
    }
    // The foliage receives the projected shadow a game frame makes: the level's sun, the light over
    // a player standing at the eye, the trees and world objects near it drawn into the target.
    if (!UseDemoSun(engine) || !engine.shadowTargetTwo || engine.grassManager->GetPatchCount() == 0) {
        std::fprintf(stderr, "no sun in the demo level, no projected shadow target or no grass\n");
        return 1;
    }
    engine.projectedShadow = true;
    engine.player = new Player();  // the engine's from here
    Raw raw = MakeRaw(engine);
    GLuint query = 0;
    glGenQueries(1, &query);
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    struct View {
        const char* name;
        gfx::Vector3 eye, target;
    };
    const View views[] = {
        {"from the start, along +z", {2880, 0, 3900}, {2880, -4, 4000}},
        {"into the forest", {2900, 0, 3950}, {2760, -4, 4150}},
        {"over the patches from above", {2880, 120, 3850}, {2880, 0, 4000}},
    };
    bool allEqual = true;
    std::printf("foliage: the demo's forest (12 trees), 3 grass patches, 2 floor-grass patches; %d x %d, %d rounds\n",
                kWidth, kHeight, rounds);
    for (const View& view : views) {
        gfx::Vector3 eye = view.eye, target = view.target;
        const float ground = engine.FirstTerrainHeight(eye.x, eye.z) + 17;
        eye.y += ground;
        target.y += ground;
        scene.Look(eye, target);
        engine.player->SetPositionVector(eye);
        engine.BuildFrustumPlanes(engine.camera->viewProjection);
        engine.UpdateVisibility();
        Expected plan;
        // One frame of either side, until the query's result.
        const auto frame = [&](bool ours) {
            Counted counted;
            GraphicsDevice::Instance()->Clear();
            device->BeginScene();
            device->ResetDrawCounts();
            glBeginQuery(GL_SAMPLES_PASSED, query);
            if (ours) {
                engine.RenderFoliage();
                counted.draws = device->GetDrawCounts().draws;
            } else {
                DrawRaw(raw, plan.raw, engine.effectInputs);
                counted.draws = plan.raw.size();
            }
            glEndQuery(GL_SAMPLES_PASSED);
            device->EndScene();
            glFinish();
            glGetQueryObjectuiv(query, GL_QUERY_RESULT, &counted.fragments);
            return counted;
        };
        // Our picture with no caster in the target, then both pictures under a target that shades
        // part of the foliage: were nothing shaded, the pictures could not tell a peer that skipped
        // the shadow work.
        ClearShadowTarget(engine, device);
        engine.UpdateEffectInputs();
        frame(true);
        const std::vector<uint8_t> unshaded = bench::ReadPicture(kWidth, kHeight);
        const auto compare = [&](const char* casters) {
            engine.UpdateEffectInputs();
            plan = Plan(engine, raw);
            const Counted ours = frame(true);
            const std::vector<uint8_t> ourPicture = bench::ReadPicture(kWidth, kHeight);
            const Counted peer = frame(false);
            const int difference = bench::LargestDifference(ourPicture, bench::ReadPicture(kWidth, kHeight));
            const int shaded = PixelsChanged(unshaded, ourPicture);
            const bool same = ours.draws == plan.draws && ours.fragments == peer.fragments && difference <= 1;
            std::printf("    %s: draws %llu, design's count %llu, raw %llu; fragments %u, raw %u; %d pixels"
                        " shaded%s; pictures differ by at most %d (%s)\n",
                        casters, static_cast<unsigned long long>(ours.draws),
                        static_cast<unsigned long long>(plan.draws), static_cast<unsigned long long>(peer.draws),
                        ours.fragments, peer.fragments, shaded, shaded > 0 ? "" : " (NONE)", difference,
                        same ? "the same" : "DIFFER");
            return same && shaded > 0;
        };
        std::printf("  %s\n", view.name);
        ShadeTheGrass(engine, device);
        const bool grassShaded = compare("near and far casters in stripes where the grass stands");
        engine.PreRender();  // the target the rounds draw with
        const bool passShaded = compare("the shadow pass's casters");
        allEqual = allEqual && grassShaded && passShaded;
        bench::Samples oursWall, peerWall, oursCpu, peerCpu;
        bench::Interleave(
            rounds, [&] { return bench::SecondsAndCpu([&] { frame(true); }, &oursCpu); },
            [&] { return bench::SecondsAndCpu([&] { frame(false); }, &peerCpu); }, &oursWall, &peerWall);
        bench::Report("frame, wall clock", "ms", 1e3, oursWall, peerWall);
        bench::Report("frame, CPU of all threads", "ms", 1e3, oursCpu, peerCpu);
    }
    return allEqual ? 0 : 2;
}
