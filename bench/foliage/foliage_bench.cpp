// The demo's foliage (a forest, grass and floor grass) in three views, side by side in one run:
//   draws  the draw calls of Engine::RenderFoliage against the count the design gives for the view
//          (per forest in view, per tree in view, a draw per material of the model its distance
//          picks; a draw per grass patch in view; 11, 2 or 0 per floor-grass patch in view), which
//          must be equal;
//   time   the frame until glFinish against raw OpenGL drawing the same meshes: the same vertex
//          and index data in buffers of its own, the same draws with the same constants (world-
//          view-projection, the blade array, the heights and layer), three small programs of the
//          same shape as the effects, one texture. Both count the fragments they wrote with an
//          occlusion query. Rounds interleave, the order alternating;
//          median and minimum are quoted with their ratios.
// Run headless: SDL_VIDEODRIVER=offscreen bench_foliage
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/side_by_side.h"
#include "bench/support/raw_gl_program.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "support/world_scene.h"
#include "world/foliage/FloorGrassManager.h"
#include "world/foliage/Forest.h"
#include "world/foliage/GrassManager.h"
#include "world/models/Model.h"

namespace {

using Clock = std::chrono::steady_clock;

// Timed to the end of the GPU's work.
double FinishedSeconds(const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    glFinish();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- the raw side ------------------------------------------------------------------------------

constexpr const char* kTreeVertex = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec2 inTexCoord;
uniform mat4 worldViewProj;
out vec2 uv;
void main() { gl_Position = worldViewProj * vec4(inPosition, 1.0); uv = inTexCoord; })";

constexpr const char* kGrassVertex = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec2 inTexCoord;
uniform mat4 worldViewProj;
uniform vec4 grass[256];
out vec2 uv;
void main() {
    vec4 blade = grass[clamp(int(inPosition.z + 0.5), 0, 255)];
    vec3 corner = blade.xyz + vec3(inPosition.x * blade.w, (inPosition.y + 1.0) * blade.w, 0.0);
    gl_Position = worldViewProj * vec4(corner, 1.0);
    uv = inTexCoord;
})";

constexpr const char* kFloorVertex = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec2 inTexCoord;
uniform mat4 worldViewProj;
uniform float grass[82];
uniform float vHeight;
out vec2 uv;
void main() {
    int c = clamp(int(inPosition.x / 16.0 + 0.5), 0, 8);
    int r = clamp(int(inPosition.z / 16.0 + 0.5), 0, 8);
    gl_Position = worldViewProj * vec4(inPosition.x, grass[r * 9 + c] + vHeight * 2.0, inPosition.z, 1.0);
    uv = inTexCoord * 4.0;
})";

constexpr const char* kFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
layout(location = 0) out vec4 fragColor;
void main() { vec4 c = texture(image, uv); if (c.a < 0.5) discard; fragColor = vec4(c.rgb, 1.0); })";

GLuint Program(const char* vertex) { return bench::LinkRawProgram(vertex, kFragment); }

// Vertex and index data of one mesh in GL buffers: position, normal, uv at the mesh's stride.
struct RawMesh {
    GLuint array = 0, vertices = 0, indices = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    GLsizei indexSize = 2;
};

RawMesh Upload(const void* vertexBytes, size_t vertexSize, GLsizei stride, const void* indexBytes, size_t indexSize,
               bool wideIndices) {
    RawMesh mesh;
    glGenVertexArrays(1, &mesh.array);
    glBindVertexArray(mesh.array);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexSize), vertexBytes, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(24));
    glEnableVertexAttribArray(2);
    glGenBuffers(1, &mesh.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexSize), indexBytes, GL_STATIC_DRAW);
    mesh.indexType = wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    mesh.indexSize = wideIndices ? 4 : 2;
    glBindVertexArray(0);
    return mesh;
}

// One draw of the raw side: which mesh and program, its constants, its index range.
struct RawDraw {
    const RawMesh* mesh;
    GLuint program;
    gfx::Matrix worldViewProj;
    const gfx::Vector4* blades = nullptr;
    int bladeCount = 0;
    const float* heights = nullptr;
    float layer = 0.0f;
    GLsizei count = 0;
    GLsizei first = 0;
    GLint baseVertex = 0;
};

struct Raw {
    GLuint tree = 0, grass = 0, floor = 0, texture = 0;
    std::vector<RawMesh> models;  // by the level's model index
    RawMesh quads, grid;
};

// The mesh a model draws with, its subsets at full detail, copied into GL buffers.
RawMesh UploadModel(Model& model) {
    gfx::BaseMesh* mesh = model.progressiveMesh ? static_cast<gfx::BaseMesh*>(model.progressiveMesh)
                                                : static_cast<gfx::BaseMesh*>(model.mesh);
    if (model.progressiveMesh) model.progressiveMesh->SetNumVertices(model.progressiveMesh->GetMaxVertices());
    void* vertices = nullptr;
    void* indices = nullptr;
    const bool wide = (mesh->GetOptions() & gfx::D3DXMESH_32BIT) != 0;
    mesh->LockVertexBuffer(0, &vertices);
    mesh->LockIndexBuffer(0, &indices);
    const RawMesh raw = Upload(vertices, size_t(mesh->GetNumVertices()) * mesh->GetNumBytesPerVertex(),
                               static_cast<GLsizei>(mesh->GetNumBytesPerVertex()), indices,
                               size_t(mesh->GetNumFaces()) * 3 * (wide ? 4 : 2), wide);
    mesh->UnlockVertexBuffer();
    mesh->UnlockIndexBuffer();
    return raw;
}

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

Expected Plan(Engine& engine, Raw& raw) {
    Expected plan;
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
            plan.draws += model.materialCount;
            for (const gfx::AttributeRange& range : table)
                plan.raw.push_back({&raw.models[static_cast<size_t>(index)], raw.tree, WorldViewProj(m, in), nullptr, 0,
                                    nullptr, 0.0f, static_cast<GLsizei>(range.FaceCount * 3),
                                    static_cast<GLsizei>(range.FaceStart * 3), 0});
        }
    }
    GrassManager& grass = *engine.grassManager;
    for (int i = 0; i < grass.GetPatchCount(); ++i) {
        const GrassPatch& patch = *grass.GetPatch(i);
        const float height = engine.GetTerrainHeight(patch.terrain, patch.centre.x, patch.centre.z);
        if (!engine.SphereInFrustum(patch.centre.x, height, patch.centre.z, 2 * patch.radius)) continue;
        ++plan.draws;
        gfx::Matrix place;
        gfx::MatrixTranslation(&place, patch.centre.x, 0, patch.centre.z);
        plan.raw.push_back({&raw.quads, raw.grass, WorldViewProj(place, in), patch.blades, patch.bladeCount, nullptr,
                            0.0f, patch.bladeCount * 6, 0, 0});
    }
    FloorGrassManager& floor = *engine.floorGrassManager;
    for (int i = 0; i < floor.GetPatchCount(); ++i) {
        const FloorGrassPatch& patch = *floor.GetPatch(i);
        const gfx::Vector3 middle(patch.world._41 + 64, patch.heights[40], patch.world._43 + 64);
        if (!engine.SphereInFrustum(middle.x, middle.y, middle.z, 128)) continue;
        const gfx::Vector3 offset = middle - eye;
        const int layers = FloorGrassManager::LayersAt(gfx::Vec3LengthSq(&offset), patch.distance, engine.camera->farPlane);
        plan.draws += static_cast<uint64_t>(layers);
        for (int k = 0; k < layers; ++k)
            plan.raw.push_back({&raw.grid, raw.floor, WorldViewProj(patch.world, in), nullptr, 0, patch.heights,
                                0.1f * static_cast<float>(k), 384, 0, 0});
    }
    return plan;
}

void DrawRaw(const Raw& raw, const std::vector<RawDraw>& draws) {
    GLint previousProgram = 0, previousArray = 0, previousTexture = 0, previousUnit = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glBindTexture(GL_TEXTURE_2D, raw.texture);
    GLuint program = 0;
    for (const RawDraw& draw : draws) {
        if (draw.program != program) {
            program = draw.program;
            glUseProgram(program);
            glUniform1i(glGetUniformLocation(program, "image"), 0);
        }
        glBindVertexArray(draw.mesh->array);
        // The engine's matrices are row vectors: handed over as they are, GL reads their transpose.
        glUniformMatrix4fv(glGetUniformLocation(program, "worldViewProj"), 1, GL_FALSE, &draw.worldViewProj._11);
        if (draw.blades)
            glUniform4fv(glGetUniformLocation(program, "grass"), draw.bladeCount, &draw.blades[0].x);
        if (draw.heights) {
            glUniform1fv(glGetUniformLocation(program, "grass"), kFloorGrassFloats, draw.heights);
            glUniform1f(glGetUniformLocation(program, "vHeight"), draw.layer);
        }
        glDrawElementsBaseVertex(GL_TRIANGLES, draw.count, draw.mesh->indexType,
                                 reinterpret_cast<const void*>(static_cast<uintptr_t>(draw.first) *
                                                               static_cast<uintptr_t>(draw.mesh->indexSize)),
                                 draw.baseVertex);
    }
    glUseProgram(static_cast<GLuint>(previousProgram));
    glBindVertexArray(static_cast<GLuint>(previousArray));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glActiveTexture(static_cast<GLenum>(previousUnit));
}

// The device keeps its own bindings: what the raw side binds while it sets up is put back after.
Raw MakeRaw(Engine& engine) {
    GLint previousArray = 0, previousBuffer = 0, previousTexture = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    Raw raw;
    raw.tree = Program(kTreeVertex);
    raw.grass = Program(kGrassVertex);
    raw.floor = Program(kFloorVertex);
    const uint32_t texels[4] = {0xFF30A030, 0xFF40B040, 0xFF208020, 0xFF50C050};
    glGenTextures(1, &raw.texture);
    glBindTexture(GL_TEXTURE_2D, raw.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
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
    raw.quads = Upload(quads.data(), quads.size() * 4, 32, quadIndices.data(), quadIndices.size() * 2, false);
    raw.grid = Upload(grid.data(), grid.size() * 4, 32, gridIndices.data(), gridIndices.size() * 2, false);
    glBindVertexArray(static_cast<GLuint>(previousArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    return raw;
}

}  // namespace

int main() {
    WorldScene scene(640, 480);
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
    std::printf("foliage: the demo's forest (12 trees), 3 grass patches, 2 floor-grass patches; 640 x 480\n");
    for (const View& view : views) {
        gfx::Vector3 eye = view.eye, target = view.target;
        const float ground = engine.FirstTerrainHeight(eye.x, eye.z) + 17;
        eye.y += ground;
        target.y += ground;
        scene.Look(eye, target);
        engine.BuildFrustumPlanes(engine.camera->viewProjection);
        engine.UpdateEffectInputs();
        const Expected plan = Plan(engine, raw);
        uint64_t draws = 0;
        GLuint fragments[2] = {};
        const auto ours = [&] {
            return FinishedSeconds([&] {
                GraphicsDevice::Instance()->Clear();
                device->BeginScene();
                device->ResetDrawCounts();
                glBeginQuery(GL_SAMPLES_PASSED, query);
                engine.RenderFoliage();
                glEndQuery(GL_SAMPLES_PASSED);
                draws = device->GetDrawCounts().draws;
                device->EndScene();
                glGetQueryObjectuiv(query, GL_QUERY_RESULT, &fragments[0]);
            });
        };
        const auto peer = [&] {
            return FinishedSeconds([&] {
                GraphicsDevice::Instance()->Clear();
                device->BeginScene();
                glBeginQuery(GL_SAMPLES_PASSED, query);
                DrawRaw(raw, plan.raw);
                glEndQuery(GL_SAMPLES_PASSED);
                device->EndScene();
                glGetQueryObjectuiv(query, GL_QUERY_RESULT, &fragments[1]);
            });
        };
        bench::Samples a, b;
        bench::Interleave(41, ours, peer, &a, &b);
        allEqual = allEqual && draws == plan.draws;
        std::printf("  %s: draws %llu, design's count %llu (%s); raw draws %zu; fragments written %u, raw %u\n",
                    view.name, static_cast<unsigned long long>(draws), static_cast<unsigned long long>(plan.draws),
                    draws == plan.draws ? "equal" : "DIFFER", plan.raw.size(), fragments[0], fragments[1]);
        std::printf("    frame ms: ours median %.3f min %.3f | raw median %.3f min %.3f | ratio median %.2f min %.2f\n",
                    a.Median() * 1e3, a.Min() * 1e3, b.Median() * 1e3, b.Min() * 1e3, a.Median() / b.Median(),
                    a.Min() / b.Min());
    }
    return allEqual ? 0 : 2;
}
