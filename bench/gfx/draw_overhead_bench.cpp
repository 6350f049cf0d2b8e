// Draw-call overhead of the device against raw OpenGL in the same process: one frame is a few
// thousand small textured quads, each with its own world matrix and texture, with the blend
// state switched every eighth draw, then glFinish. The raw peer runs the same work in a context of
// its own (its own program, buffer, textures and framebuffer of the same size), so neither side
// sees the other's state. Both the submission of the draws (what our layer adds to) and the whole
// frame until glFinish (mostly Mesa's rasterising) are timed. Run with SDL_VIDEODRIVER=offscreen
// for Mesa without a screen.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/raw_gl_program.h"
#include "platform/gfx/gfx.h"
#include "platform/os/os.h"

namespace {

constexpr int kDraws = 4000;
constexpr int kTextures = 4;
// Both sizes are shared by the device's back buffer and the raw peer's colour and depth
// attachments, so both sides fill the same number of pixels.
constexpr UINT kWidth = 640, kHeight = 480;

struct Vertex {
    float x, y, z, u, v;
};
// Two triangles as a strip over the unit square, with u and v equal to x and y; each Vertex is 20
// bytes, and the uv pair starts at byte 12.
constexpr Vertex kQuad[4] = {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}};

using Rows = std::array<float, 16>;

// Row-major 4x4 product a times b, where out[r*4+c] is the dot product of row r of a and column c
// of b; the raw side uses it to fold world and view-projection on the CPU.
Rows Multiply(const Rows& a, const Rows& b) {
    Rows out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) out[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
    return out;
}

// World matrices placing 8-pixel quads on a grid of clip space; view and projection identity
// apart from a scale, so both sides multiply real matrices.
std::vector<Rows> Worlds() {
    std::vector<Rows> worlds(kDraws);
    // 16/640 = 0.025 in clip units. Clip space is 2 units across 640 pixels, so each quad is 0.025
    // * 320 = 8 pixels wide.
    const float size = 16.0f / kWidth;
    for (int i = 0; i < kDraws; ++i) {
        // 80 columns at 0.025 span the 2 units of clip space from -1. Rows are i/80, so 4000 draws
        // fill 50 of the 60 rows, each 0.033 high.
        const float x = -1.0f + static_cast<float>(i % 80) * 0.025f;
        const float y = -1.0f + static_cast<float>((i / 80) % 60) * 0.033f;
        // Scale on the diagonal and translation in the last row, the row-vector layout; the quad
        // sits at depth 0.5.
        worlds[i] = {size, 0, 0, 0, 0, size, 0, 0, 0, 0, 1, 0, x, y, 0.5f, 1};
    }
    return worlds;
}

constexpr Rows kViewProjection = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

LRESULT WindowProc(os::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return os::DefWindowProc(window, message, wParam, lParam);
}

struct Scene {
    os::HWND window = nullptr;
    gfx::Direct3D* direct3d = nullptr;
    gfx::Device* device = nullptr;
    gfx::VertexBuffer* quad = nullptr;
    // One 8x8 texture per slot; a draw uses slot i % kTextures, so the bound texture changes on
    // every draw.
    gfx::Texture* textures[kTextures] = {};
    std::vector<Rows> worlds = Worlds();

    // Raw OpenGL peer.
    SDL_GLContext raw = nullptr;
    GLuint program = 0, buffer = 0, vertexArray = 0, framebuffer = 0, colour = 0, depth = 0;
    GLuint rawTextures[kTextures] = {};
    GLint worldViewProj = -1;

    bool Start() {
        os::WNDCLASSEX windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = "GfxBench";
        os::RegisterClassEx(&windowClass);
        // The window gives the device a target and, through os::GetSdlWindow, the SDL window the
        // raw context is made on.
        window = os::CreateWindowEx(0, "GfxBench", "", os::WS_OVERLAPPEDWINDOW, 0, 0, kWidth,
                                    kHeight, nullptr, nullptr, nullptr, nullptr);
        // Without a window no device is made, and Start returns false with device left null.
        direct3d = window ? gfx::Direct3DCreate9(gfx::D3D_SDK_VERSION) : nullptr;
        if (!direct3d) return false;
        gfx::PresentParameters p{};
        p.BackBufferWidth = kWidth;
        p.BackBufferHeight = kHeight;
        p.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
        p.PresentationInterval = gfx::D3DPRESENT_INTERVAL_IMMEDIATE;
        if (FAILED(direct3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, window, 0, &p, &device)))
            return false;
        // One vertex buffer holding the four kQuad vertices. It is filled once here and is the
        // same for every draw.
        device->CreateVertexBuffer(sizeof(kQuad), 0, 0x102, gfx::D3DPOOL_MANAGED, &quad, nullptr);
        void* bytes = nullptr;
        quad->Lock(0, 0, &bytes, 0);
        std::memcpy(bytes, kQuad, sizeof(kQuad));
        quad->Unlock();
        std::vector<uint32_t> texels(64);
        for (int t = 0; t < kTextures; ++t) {
            // Opaque alpha with six bits set at a shift of 6 per texture: t=0 gives 0xFF00003F and
            // t=3 gives 0xFFFC0000, so the four textures differ.
            for (uint32_t& texel : texels) texel = 0xFF000000u | (0x3Fu << (t * 6));
            device->CreateTexture(8, 8, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED,
                                  &textures[t], nullptr);
            gfx::LockedRect locked{};
            textures[t]->LockRect(0, &locked, nullptr, 0);
            // 256 bytes is the 8x8 texels at 4 bytes each.
            std::memcpy(locked.pBits, texels.data(), 256);
            textures[t]->UnlockRect(0);
        }
        // StartRaw rewrites each texel for every texture itself, so the values left in the buffer
        // here do not matter.
        return StartRaw(texels);
    }

    bool StartRaw(std::vector<uint32_t>& texels) {
        SDL_Window* sdl = os::GetSdlWindow(window);
        // SDL_GL_CreateContext makes the new context current. The device's context is kept so it
        // can be restored at the end, and every GL call in between sets up the raw context only.
        SDL_GLContext deviceContext = SDL_GL_GetCurrentContext();
        raw = SDL_GL_CreateContext(sdl);
        if (!raw) return false;
        // Clip-space depth runs 0 to 1 with the origin at the top left.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        const char* vertexText = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 4) in vec2 uv;
uniform mat4 worldViewProj;
out vec2 vUv;
void main() { gl_Position = worldViewProj * vec4(position, 1.0); vUv = uv; })";
        const char* fragmentText = R"(#version 330 core
in vec2 vUv;
uniform sampler2D colourMap;
out vec4 colour;
void main() { colour = texture(colourMap, vUv); })";
        program = bench::LinkRawProgram(vertexText, fragmentText);
        glUseProgram(program);
        worldViewProj = glGetUniformLocation(program, "worldViewProj");
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
        // Attributes 0 and 4 match the layout locations in the shader: three floats of position at
        // offset 0 and two of uv at offset 12.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(12));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(4);
        glGenTextures(kTextures, rawTextures);
        for (int t = 0; t < kTextures; ++t) {
            for (uint32_t& texel : texels) texel = 0xFF000000u | (0x3Fu << (t * 6));
            glBindTexture(GL_TEXTURE_2D, rawTextures[t]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         texels.data());
        }
        // The raw side renders into its own 640x480 colour texture and depth-stencil renderbuffer
        // instead of the window, so each side touches only its own targets.
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        // The blend function is set once; RawFrame only switches GL_BLEND on and off.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The framebuffer is checked while the raw context is still current, before the device's
        // context is restored.
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        SDL_GL_MakeCurrent(sdl, deviceContext);
        return ok;
    }
};

Scene& TheScene() {
    // Start runs once, on the first call. Later calls return the same scene, which may be only
    // partly made, so each benchmark checks device or raw itself.
    static Scene scene;
    static const bool started = scene.Start();
    if (!started) std::fprintf(stderr, "no device: run with SDL_VIDEODRIVER=offscreen\n");
    return scene;
}

void DeviceFrame(Scene& s) {
    gfx::Device* d = s.device;
    // Each frame clears colour to opaque black and depth to 1, and sets the fixed state once
    // before the draw loop.
    d->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    d->SetRenderState(gfx::D3DRS_LIGHTING, FALSE);
    d->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
    d->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
    d->SetTransform(gfx::D3DTS_VIEW, reinterpret_cast<const gfx::Matrix*>(kViewProjection.data()));
    d->SetTransform(gfx::D3DTS_PROJECTION, reinterpret_cast<const gfx::Matrix*>(kViewProjection.data()));
    d->SetFVF(0x102);
    d->SetStreamSource(0, s.quad, 0, sizeof(Vertex));
    for (int i = 0; i < kDraws; ++i) {
        // The blend state switches at every eighth draw: draws 0 to 7 have it off ((0/8)&1 = 0),
        // draws 8 to 15 on, and so on, for 500 switches a frame.
        if (i % 8 == 0) d->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, (i / 8) & 1);
        d->SetTexture(0, s.textures[i % kTextures]);
        d->SetTransform(gfx::D3DTS_WORLD, reinterpret_cast<const gfx::Matrix*>(s.worlds[i].data()));
        // A failed draw aborts the run instead of timing a frame that drew nothing.
        if (FAILED(d->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2))) std::abort();
    }
}

// Relies on the raw context being current, with the program, vertex array and framebuffer from
// StartRaw still bound; nothing is rebound here.
void RawFrame(Scene& s) {
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int i = 0; i < kDraws; ++i) {
        if (i % 8 == 0) {
            if ((i / 8) & 1)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        glBindTexture(GL_TEXTURE_2D, s.rawTextures[i % kTextures]);
        // The product is stored row-major and uploaded without transpose, so GLSL reads its
        // transpose. worldViewProj * vec4 then equals the row vector times the matrix, the same
        // convention as the device's transforms.
        const Rows worldViewProj = Multiply(s.worlds[i], kViewProjection);
        glUniformMatrix4fv(s.worldViewProj, 1, GL_FALSE, worldViewProj.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
}

// Mesa builds its shader variants at the first draws of each state combination; that belongs to
// neither side's draw overhead.
void WarmUp(Scene& s) {
    // Shared by all three benchmarks, so the warm-up happens only in whichever runs first.
    static bool done = false;
    // With no raw context, neither side is warmed up.
    if (done || !s.raw) return;
    done = true;
    SDL_Window* sdl = os::GetSdlWindow(s.window);
    SDL_GLContext deviceContext = SDL_GL_GetCurrentContext();
    // Device frames run in the context current on entry, which is the device's. glFinish makes
    // each frame complete before the next starts.
    for (int i = 0; i < 3; ++i) DeviceFrame(s), glFinish();
    SDL_GL_MakeCurrent(sdl, s.raw);
    for (int i = 0; i < 3; ++i) RawFrame(s), glFinish();
    // Restores the device's context, which every caller expects to be current.
    SDL_GL_MakeCurrent(sdl, deviceContext);
}

void BM_DeviceDraws(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    WarmUp(s);
    // glFinish is inside the timed loop, so each iteration is a whole frame, from the first state
    // call to the end of rasterising.
    for (auto _ : state) DeviceFrame(s), glFinish();
    // Items are draws, so the rate reads as draws per second.
    state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_RawOpenGlDraws(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.raw) return state.SkipWithError("no context");
    WarmUp(s);
    SDL_Window* sdl = os::GetSdlWindow(s.window);
    SDL_GLContext deviceContext = SDL_GL_GetCurrentContext();
    // The raw context stays current for the whole timing loop and is switched back only
    // afterwards.
    SDL_GL_MakeCurrent(sdl, s.raw);
    for (auto _ : state) RawFrame(s), glFinish();
    state.SetItemsProcessed(state.iterations() * kDraws);
    SDL_GL_MakeCurrent(sdl, deviceContext);
}

// Frames of the two sides alternate, so a busy machine slows both alike; the counters give the
// median submission and frame times and their ratios (device / raw OpenGL).
void BM_DeviceOverRawOpenGl(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.device || !s.raw) return state.SkipWithError("no device");
    WarmUp(s);
    SDL_Window* sdl = os::GetSdlWindow(s.window);
    SDL_GLContext deviceContext = SDL_GL_GetCurrentContext();
    std::vector<double> device, raw, deviceSubmit, rawSubmit;
    using Clock = std::chrono::steady_clock;
    // Converts a steady_clock duration to fractional milliseconds.
    const auto milliseconds = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const auto timeFrame = [&](void (*frame)(Scene&), std::vector<double>& submit, std::vector<double>& whole) {
        const auto start = Clock::now();
        frame(s);
        // The time before glFinish is the submission cost alone; the time after it adds the GPU
        // work.
        const auto submitted = Clock::now();
        glFinish();
        submit.push_back(milliseconds(submitted - start));
        whole.push_back(milliseconds(Clock::now() - start));
    };
    for (auto _ : state) {
        timeFrame(DeviceFrame, deviceSubmit, device);
        // The context switches fall outside both timed spans, since each timeFrame measures only
        // its own frame.
        SDL_GL_MakeCurrent(sdl, s.raw);
        timeFrame(RawFrame, rawSubmit, raw);
        SDL_GL_MakeCurrent(sdl, deviceContext);
    }
    auto median = [](std::vector<double>& v) {
        // nth_element puts the middle value at index size/2 and reorders the vectors. With an even
        // count this gives the upper middle value: 10 samples give the sixth smallest.
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double deviceMs = median(device), rawMs = median(raw);
    const double deviceSubmitMs = median(deviceSubmit), rawSubmitMs = median(rawSubmit);
    state.counters["device_ms"] = deviceMs;
    state.counters["raw_ms"] = rawMs;
    // Above 1 means the device's frame took longer than raw OpenGL's.
    state.counters["ratio"] = deviceMs / rawMs;
    state.counters["device_submit_ms"] = deviceSubmitMs;
    state.counters["raw_submit_ms"] = rawSubmitMs;
    state.counters["submit_ratio"] = deviceSubmitMs / rawSubmitMs;
}

BENCHMARK(BM_DeviceDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOpenGlDraws)->Unit(benchmark::kMillisecond);
// Five seconds at least, so each side collects many frames to take the medians from.
BENCHMARK(BM_DeviceOverRawOpenGl)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
