// The rendering device: Direct3D 9's device calls over an OpenGL 3.3 core context.
//
// Conventions kept for the engine: images and framebuffers are stored top row first, clip-space
// depth runs 0..1 with the window origin at the top left, clockwise triangles face the viewer, and
// matrices are row-vector matrices. The back buffer is an off-screen framebuffer that Present
// scales onto the window. Draws without an effect go through the built-in fixed-function program
// (fixed_function.h). The device and everything made on it share one OpenGL context, which lives
// until the last of them is released. Calls come from the main thread; texture locks may come from
// another thread (texture.h).
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/types.h"
#include "platform/gfx/unknown.h"
#include "platform/gfx/vertex_declaration.h"

namespace gfx {

struct Matrix;  // math.h: 16 floats, row-major
class BaseTexture;
class Context;
class CubeTexture;
class Direct3D;
class DrawProgram;
class FixedFunction;
class IndexBuffer;
class Query;
class Surface;
class Texture;
class VertexBuffer;
class VolumeTexture;

constexpr DWORD kRenderStateCount = 256;
constexpr DWORD kSamplerStateCount = 14;
constexpr DWORD kTextureStageCount = 8;
constexpr DWORD kTextureStageStateCount = 33;

class Device : public Unknown {
public:
    // ---- device --------------------------------------------------------------------------------
    HRESULT GetDirect3D(Direct3D** direct3d);
    HRESULT GetDeviceCaps(Caps* caps);
    // Managed resources keep their bytes in memory already; nothing to drop.
    HRESULT EvictManagedResources() { return D3D_OK; }
    HRESULT BeginScene();
    HRESULT EndScene();
    // Clears the viewport (intersected with the rectangles when count > 0) of the render target,
    // depth and stencil named by flags; render states do not mask it.
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil);
    // Shows the back buffer on the window, scaled to fit its drawable with the aspect kept.
    // The rectangles, the override window and the dirty region are not supported and must be null.
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, os::HWND overrideWindow,
                    const void* dirtyRegion);
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, Surface** surface);
    // Copies a render target into a plain surface in memory of the same size and format.
    HRESULT GetRenderTargetData(Surface* renderTarget, Surface* destination);

    // ---- resources -----------------------------------------------------------------------------
    // Levels 0 makes a full chain. D3DFMT_P8 is made as A8R8G8B8 (GetLevelDesc tells).
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, gfx::Format format,
                          D3DPOOL pool, Texture** texture, void* sharedHandle);
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, gfx::Format format,
                              D3DPOOL pool, CubeTexture** texture, void* sharedHandle);
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                gfx::Format format, D3DPOOL pool, VolumeTexture** texture,
                                void* sharedHandle);
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               VertexBuffer** buffer, void* sharedHandle);
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, gfx::Format format, D3DPOOL pool,
                              IndexBuffer** buffer, void* sharedHandle);
    HRESULT CreateRenderTarget(UINT width, UINT height, gfx::Format format,
                               D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL lockable,
                               Surface** surface, void* sharedHandle);
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, gfx::Format format,
                                      D3DMULTISAMPLE_TYPE multiSample, DWORD quality,
                                      BOOL discard, Surface** surface, void* sharedHandle);
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, gfx::Format format,
                                        D3DPOOL pool, Surface** surface, void* sharedHandle);
    HRESULT CreateVertexDeclaration(const VertexElement* elements,
                                    VertexDeclaration** declaration);
    // With a null query pointer, tells whether the type exists.
    HRESULT CreateQuery(D3DQUERYTYPE type, Query** query);

    // ---- render targets and viewport -----------------------------------------------------------
    // Index 0 only; setting a target resets the viewport to the whole target.
    HRESULT SetRenderTarget(DWORD index, Surface* surface);
    HRESULT GetRenderTarget(DWORD index, Surface** surface);
    HRESULT SetDepthStencilSurface(Surface* surface);
    HRESULT GetDepthStencilSurface(Surface** surface);
    // Copies between colour surfaces (render targets, texture levels, the back buffer), scaling
    // with D3DTEXF_POINT or D3DTEXF_LINEAR (D3DTEXF_NONE acts as point). Null rectangles mean the
    // whole surface.
    HRESULT StretchRect(Surface* source, const RECT* sourceRect, Surface* destination,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter);
    HRESULT SetViewport(const Viewport* viewport);
    HRESULT GetViewport(Viewport* viewport);
    HRESULT SetScissorRect(const RECT* rect);
    HRESULT GetScissorRect(RECT* rect);

    // ---- states (numbers and defaults as Direct3D's) -------------------------------------------
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
    // Stages 0 to 15; the device holds a reference to a bound texture.
    HRESULT SetTexture(DWORD stage, BaseTexture* texture);
    HRESULT GetTexture(DWORD stage, BaseTexture** texture);

    // ---- fixed-function transforms, material and lights ----------------------------------------
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const Matrix* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, Matrix* matrix);
    HRESULT SetMaterial(const Material* material);
    HRESULT GetMaterial(Material* material);
    // Light indices up to kLightIndexLimit; at most Caps::MaxActiveLights lights light a draw.
    HRESULT SetLight(DWORD index, const Light* light);
    HRESULT GetLight(DWORD index, Light* light);
    HRESULT LightEnable(DWORD index, BOOL enable);
    HRESULT GetLightEnable(DWORD index, BOOL* enable);
    static constexpr DWORD kLightIndexLimit = 4096;

    // ---- geometry and draws --------------------------------------------------------------------
    HRESULT SetFVF(DWORD fvf);
    HRESULT GetFVF(DWORD* fvf);
    HRESULT SetVertexDeclaration(VertexDeclaration* declaration);
    HRESULT GetVertexDeclaration(VertexDeclaration** declaration);
    HRESULT SetStreamSource(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride);
    HRESULT GetStreamSource(UINT stream, VertexBuffer** buffer, UINT* offset, UINT* stride);
    HRESULT SetIndices(IndexBuffer* buffer);
    HRESULT GetIndices(IndexBuffer** buffer);
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex,
                                 UINT vertexCount, UINT startIndex, UINT primitiveCount);
    // Draws from memory; stream 0 (and for the indexed form the index buffer) is unset afterwards.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                            UINT stride);
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                   UINT primitiveCount, const void* indices,
                                   gfx::Format indexFormat, const void* vertices, UINT stride);

    // ---- draw counts ---------------------------------------------------------------------------
    // The draws that reached OpenGL and their primitives since the last reset, for measuring what
    // a frame costs (not a Direct3D call).
    struct DrawCounts {
        uint64_t draws = 0;
        uint64_t primitives = 0;
    };
    DrawCounts GetDrawCounts() const { return drawCounts_; }
    void ResetDrawCounts() { drawCounts_ = {}; }

    // ---- effect programs -----------------------------------------------------------------------
    // While a program is set, draws run it instead of the fixed-function program (draw_program.h).
    void SetDrawProgram(DrawProgram* program) { drawProgram_ = program; }
    DrawProgram* GetDrawProgram() const { return drawProgram_; }
    // The shared OpenGL context, for objects that keep OpenGL resources of their own.
    Context* GlContext() const { return context_; }

    // ---- hardware cursor -----------------------------------------------------------------------
    // The cursor image from an A8R8G8B8 surface in memory (a level of a lockable texture or a
    // plain surface) of at most 256 x 256 texels, with its hot spot.
    HRESULT SetCursorProperties(UINT hotSpotX, UINT hotSpotY, Surface* image);
    void SetCursorPosition(int x, int y, DWORD flags);
    // Returns whether the cursor was shown before.
    BOOL ShowCursor(BOOL show);

private:
    friend class Direct3D;
    Device();
    ~Device() override;
    HRESULT Init(Direct3D* direct3d, os::HWND window, const PresentParameters& parameters);

    // device_states.cpp
    void ResetStates();
    void ApplyRenderStates();
    void ApplySamplers();
    void InvalidateClearStates();  // Clear and Present changed masks and scissor
    // device_targets.cpp
    void BindTargets();
    void ApplyViewport();
    // device_draw.cpp
    bool PrepareDraw();
    void BindVertexInputs(const VertexLayout& layout, bool fromUserBuffer, UINT userStride);
    // Whether every vertex from first to last lies inside the bound streams.
    bool StreamsHold(const VertexLayout& layout, int64_t first, int64_t last) const;
    const VertexLayout* CurrentLayout() const;

    Context* context_ = nullptr;
    Direct3D* direct3d_ = nullptr;
    PresentParameters parameters_{};
    Caps caps_{};

    // targets
    Surface* backBuffer_ = nullptr;
    Surface* renderTarget_ = nullptr;
    Surface* depthStencil_ = nullptr;
    GLuint drawFramebuffer_ = 0;      // the current render target and depth-stencil
    GLuint presentFramebuffer_ = 0;   // the back buffer, read by Present
    GLuint copyReadFramebuffer_ = 0;  // sources and destinations of copies
    GLuint copyDrawFramebuffer_ = 0;
    bool targetsDirty_ = true;
    Viewport viewport_{};
    RECT scissor_{};
    bool viewportDirty_ = true;
    bool inScene_ = false;

    // states
    std::array<DWORD, kRenderStateCount> renderStates_{};
    std::array<std::array<DWORD, kSamplerStateCount>, 16> samplerStates_{};
    std::array<std::array<DWORD, kTextureStageStateCount>, kTextureStageCount> stageStates_{};
    std::array<BaseTexture*, 16> textures_{};
    std::array<GLuint, 16> samplers_{};
    std::array<GLenum, 16> boundTargets_{};  // the OpenGL target each unit has a texture on
    uint32_t samplersDirty_ = 0xFFFF;        // one bit per sampler
    bool anisotropy_ = false;                // the context filters anisotropically
    uint32_t texturesDirty_ = 0xFFFF;
    uint64_t renderGroupsDirty_ = ~0ull;     // one bit per group of render states

    // geometry
    struct Stream {
        VertexBuffer* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
    };
    std::array<Stream, kStreamCount> streams_{};
    IndexBuffer* indices_ = nullptr;
    DWORD fvf_ = 0;
    VertexLayout fvfLayout_;
    VertexDeclaration* declaration_ = nullptr;
    GLuint vertexArray_ = 0;
    GLuint userVertices_ = 0;  // buffers for the draws from memory
    GLuint userIndices_ = 0;
    bool inputsDirty_ = true;
    uint32_t enabledAttributes_ = 0;
    GLuint boundIndices_ = 0;  // the vertex array's index buffer

    DrawCounts drawCounts_;
    void CountDraw(UINT primitives) {
        ++drawCounts_.draws;
        drawCounts_.primitives += primitives;
    }

    // fixed function
    std::unique_ptr<FixedFunction> fixedFunction_;
    DrawProgram* drawProgram_ = nullptr;

    // cursor
    struct CursorDeleter {
        void operator()(void* cursor) const;
    };
    std::unique_ptr<void, CursorDeleter> cursor_;
};

}  // namespace gfx
