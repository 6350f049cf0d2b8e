// A frame of 5,000 small draws, each with its own matrix and one of eight textures: through
// gfx::Effect (SetMatrix, SetTexture, DrawPrimitive inside Begin/Pass/End) against raw OpenGL
// (glUniformMatrix4fv, glBindTexture, glDrawArrays) with the same shader, textures and target.
// Both end the frame with glFinish. The two sides take turns frame by frame in one run. Run
// headless: SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/support/raw_gl_program.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/gfx.h"
#include "platform/os/os.h"

namespace {

// Draw i lands in cell (i % 71, i / 71 % 71) of a 71 x 71 grid, and 5,000 is below 71 × 71 =
// 5,041, so no two draws share a cell.
constexpr int kDraws = 5000;
// Draw i uses texture i % 8, so every draw binds a different texture from the one before it.
constexpr int kTextures = 8;

// The pass turns off culling and depth testing, and RawGlFrame disables the same two states, so
// both sides do the same per-fragment work.
constexpr const char* kEffect = R"(
uniform mat4 matWorldViewProj;
uniform sampler2D Tex0 { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; };
vertex V {
    out vec2 uv;
    void main() { uv = inTexCoord0.xy; gl_Position = matWorldViewProj * vec4(inPosition.xyz, 1.0); }
}
fragment F {
    in vec2 uv;
    void main() { fragColor = texture(Tex0, uv); }
}
technique T { pass P { vertex = V; fragment = F; CullMode = NONE; ZEnable = FALSE; } }
)";

// Attribute locations 0 and 4 must match the two glVertexAttribPointer calls in BuildRaw.
constexpr const char* kRawVertex = R"(#version 330 core
layout(location = 0) in vec4 inPosition;
layout(location = 4) in vec4 inTexCoord0;
uniform mat4 matWorldViewProj;
out vec2 uv;
void main() { uv = inTexCoord0.xy; gl_Position = matWorldViewProj * vec4(inPosition.xyz, 1.0); }
)";

constexpr const char* kRawFragment = R"(#version 330 core
uniform sampler2D Tex0;
in vec2 uv;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(Tex0, uv); }
)";

// Each vertex is 20 bytes, and uv starts at byte 12. BuildRaw uses both numbers as the stride and
// the offset of attribute 4.
struct Vertex {
    float x, y, z, u, v;
};

LRESULT WindowProc(os::HWND window, UINT message, WPARAM w, LPARAM l) {
    return os::DefWindowProc(window, message, w, l);
}

struct Scene {
    // The steps run in order: window, device, effect, quad buffer, textures, matrices, one warm-up
    // draw, then BuildRaw. BuildRaw reads the GL names of textures that must already exist. A
    // missing device or a failed effect compile ends the process with code 1.
    Scene() {
        os::WNDCLASSEX windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = "EffectBench";
        os::RegisterClassEx(&windowClass);
        window = os::CreateWindowEx(0, "EffectBench", "", os::WS_OVERLAPPEDWINDOW, 0, 0, 256, 256,
                                    nullptr, nullptr, nullptr, nullptr);
        direct3d = gfx::Direct3DCreate9(gfx::D3D_SDK_VERSION);
        gfx::PresentParameters p{};
        p.BackBufferWidth = 256;
        p.BackBufferHeight = 256;
        p.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = gfx::D3DSWAPEFFECT_DISCARD;
        p.hDeviceWindow = window;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
        if (!direct3d || FAILED(direct3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, window,
                                                       gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                                       &p, &device))) {
            std::fprintf(stderr, "no device\n");
            std::exit(1);
        }
        // The effect is compiled from a file path, so the source goes to a temporary file. The
        // file is removed only after a successful compile.
        const auto path = std::filesystem::temp_directory_path() / "ostrel-bench-effect.fx";
        std::ofstream(path) << kEffect;
        std::string errors;
        if (FAILED(gfx::CreateEffectFromFile(device, path.c_str(), nullptr, nullptr, 0, nullptr,
                                             &effect, &errors))) {
            std::fprintf(stderr, "%s\n", errors.c_str());
            std::exit(1);
        }
        std::filesystem::remove(path);
        worldViewProj = effect->GetParameterByName(nullptr, "matWorldViewProj");
        texture = effect->GetParameterByName(nullptr, "Tex0");

        // The four corners form a triangle strip covering clip space at depth 0.5, with v flipped
        // so v = 0 is at the top.
        const Vertex quad[4] = {{-1, -1, 0.5f, 0, 1}, {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 1, 1},
                                {1, 1, 0.5f, 1, 0}};
        device->CreateVertexBuffer(sizeof quad, 0, gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1,
                                   gfx::D3DPOOL_MANAGED, &vertices, nullptr);
        void* data = nullptr;
        vertices->Lock(0, 0, &data, 0);
        std::memcpy(data, quad, sizeof quad);
        vertices->Unlock();
        for (int i = 0; i < kTextures; ++i) {
            device->CreateTexture(4, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED,
                                  &textures[i], nullptr);
            gfx::LockedRect locked{};
            textures[i]->LockRect(0, &locked, nullptr, 0);
            // All 16 texels of the 4 × 4 texture get one opaque value that depends only on i, so
            // the eight textures differ only in colour.
            for (int t = 0; t < 16; ++t)
                static_cast<uint32_t*>(locked.pBits)[t] = 0xFF000000u | static_cast<uint32_t>(i * 0x1F3D5B);
            textures[i]->UnlockRect(0);
        }
        // Small quads spread over the target: draws cost submission, not pixels.
        for (int i = 0; i < kDraws; ++i) {
            gfx::Matrix scale, move;
            gfx::MatrixScaling(&scale, 0.02f, 0.02f, 1.0f);
            // Both x and y run from -1 in steps of 1/35.5. For example, i = 72 gives x = 1/35.5 -
            // 1 ≈ -0.972 and y ≈ -0.972. A 0.02 scale of a 2-unit quad is 0.04 clip units, about 5
            // pixels of the 256-pixel target.
            gfx::MatrixTranslation(&move, (i % 71) / 35.5f - 1.0f, (i / 71 % 71) / 35.5f - 1.0f, 0.0f);
            // The quad is scaled about its centre first and then moved, so quads stay small
            // wherever they land.
            matrices.push_back(scale * move);
        }
        // The stream and FVF are set only here. EffectFrame never sets them, so it relies on them
        // staying bound.
        device->SetStreamSource(0, vertices, 0, sizeof(Vertex));
        device->SetFVF(gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1);
        // One draw binds the device's target, viewport and inputs; the raw frame draws there too.
        effect->Begin(nullptr, 0);
        effect->Pass(0);
        device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2);
        effect->End();
        BuildRaw();
    }

    // The VAO and array-buffer bindings are read before binding the raw ones and put back
    // afterwards, so the device's cached bindings stay true.
    void BuildRaw() {
        rawProgram = bench::LinkRawProgram(kRawVertex, kRawFragment);
        rawMatrix = glGetUniformLocation(rawProgram, "matWorldViewProj");
        glGenVertexArrays(1, &rawArray);
        glGenBuffers(1, &rawBuffer);
        GLint previousArray = 0, previousBuffer = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
        glBindVertexArray(rawArray);
        glBindBuffer(GL_ARRAY_BUFFER, rawBuffer);
        const Vertex quad[4] = {{-1, -1, 0.5f, 0, 1}, {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 1, 1},
                                {1, 1, 0.5f, 1, 0}};
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        // Offset 12 skips the three position floats to reach u and v.
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(12));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(4);
        glBindVertexArray(static_cast<GLuint>(previousArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
        // The raw side samples the device's own GL textures, so both sides read the same texel
        // data.
        for (int i = 0; i < kTextures; ++i) rawTextures[i] = textures[i]->GlName();
    }

    os::HWND window = nullptr;
    gfx::Direct3D* direct3d = nullptr;
    gfx::Device* device = nullptr;
    gfx::Effect* effect = nullptr;
    gfx::D3DXHANDLE worldViewProj = nullptr;
    gfx::D3DXHANDLE texture = nullptr;
    gfx::VertexBuffer* vertices = nullptr;
    gfx::Texture* textures[kTextures] = {};
    std::vector<gfx::Matrix> matrices;
    GLuint rawProgram = 0, rawArray = 0, rawBuffer = 0;
    GLint rawMatrix = -1;
    GLuint rawTextures[kTextures] = {};
};

// The scene is built on first use, before any timed frame.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

// One Begin/Pass/End surrounds all 5,000 draws, so the effect's per-draw cost is SetMatrix,
// SetTexture and the draw call. glFinish makes the time include the GPU's work.
void EffectFrame(Scene& s) {
    s.effect->Begin(nullptr, 0);
    s.effect->Pass(0);
    for (int i = 0; i < kDraws; ++i) {
        s.effect->SetMatrix(s.worldViewProj, &s.matrices[static_cast<size_t>(i)]);
        s.effect->SetTexture(s.texture, s.textures[i % kTextures]);
        s.device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2);
    }
    s.effect->End();
    glFinish();
}

// Raw OpenGL in the device's context; the bindings it changes are given back afterwards (outside
// the timed part) so the device's own caches stay true.
struct RawBindings {
    // Unit 0 is made active before its 2D binding is read, because the raw frame binds its
    // textures there.
    RawBindings() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        cull = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
    }
    ~RawBindings() {
        // The texture is rebound while unit 0 is still active, and the active unit is restored
        // only afterwards. Reversing these two steps would put the texture on the wrong unit.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        glActiveTexture(static_cast<GLenum>(unit));
        glBindVertexArray(static_cast<GLuint>(array));
        glUseProgram(static_cast<GLuint>(program));
        // The raw frame only ever disables these two states, so re-enabling the ones that were on
        // is enough.
        if (cull) glEnable(GL_CULL_FACE);
        if (depth) glEnable(GL_DEPTH_TEST);
    }
    GLint program = 0, array = 0, unit = 0, bound = 0;
    GLboolean cull = GL_FALSE, depth = GL_FALSE;
};

// Program, VAO and the two disables are set once per frame. Each draw changes only the matrix, the
// texture and the draw itself.
void RawGlFrame(Scene& s) {
    glUseProgram(s.rawProgram);
    glBindVertexArray(s.rawArray);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    for (int i = 0; i < kDraws; ++i) {
        // The matrix is handed over untransposed, so GL reads the transpose of the engine's
        // row-vector layout, which is what `matWorldViewProj * vec4` in the shader expects.
        glUniformMatrix4fv(s.rawMatrix, 1, GL_FALSE, &s.matrices[static_cast<size_t>(i)]._11);
        glBindTexture(GL_TEXTURE_2D, s.rawTextures[i % kTextures]);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glFinish();
}

double Milliseconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// Percentile uses a sorted copy and picks the nearest rank, rounding index p × (n − 1). With 200
// frames, p = 0.9 gives 179.1 + 0.5, which truncates to index 179, and p = 0.5 gives index 100.
double Percentile(std::vector<double> times, double p) {
    std::sort(times.begin(), times.end());
    return times[static_cast<size_t>(p * static_cast<double>(times.size() - 1) + 0.5)];
}

// Each iteration draws one frame through the effect and then the same frame with raw uniforms, so a
// change in the machine's load reaches both sides alike. The counters give each side's median,
// fastest and 90th-percentile frame and the ratio of the medians.
void AlternatingFrames(benchmark::State& state) {
    // The scene is built before the loop, so setup never falls inside a timed frame.
    Scene& s = TheScene();
    std::vector<double> effect, raw;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        EffectFrame(s);
        effect.push_back(Milliseconds(start));
        {
            // keep saves the bindings before start is taken, and its destructor restores them
            // after the push at the end of the block, so neither save nor restore is timed.
            RawBindings keep;
            start = std::chrono::steady_clock::now();
            RawGlFrame(s);
            raw.push_back(Milliseconds(start));
        }
    }
    state.counters["effect_med_ms"] = Percentile(effect, 0.5);
    state.counters["effect_min_ms"] = Percentile(effect, 0.0);
    state.counters["effect_p90_ms"] = Percentile(effect, 0.9);
    state.counters["raw_med_ms"] = Percentile(raw, 0.5);
    state.counters["raw_min_ms"] = Percentile(raw, 0.0);
    state.counters["raw_p90_ms"] = Percentile(raw, 0.9);
    // A ratio above 1 means the effect frame is slower than the raw one.
    state.counters["ratio_med"] = Percentile(effect, 0.5) / Percentile(raw, 0.5);
    state.counters["ratio_min"] = Percentile(effect, 0.0) / Percentile(raw, 0.0);
}

// Running exactly 200 iterations gives each side 200 frames to take percentiles over.
BENCHMARK(AlternatingFrames)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
