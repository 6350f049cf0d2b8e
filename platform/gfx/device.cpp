/*
 * Sets up and tears down the device's OpenGL state and carries out its scene, clear, present,
 * back-buffer readback and resource-creation calls. Init checks the present parameters, creates
 * the shared context, then makes the framebuffers, vertex array, memory-draw buffers, samplers,
 * fixed-function program, back buffer and optional depth-stencil, and finally clears to black.
 * Later calls that touch OpenGL first make the context current through a ContextScope. Clear and
 * Present change masks, scissor and framebuffer bindings directly, so they mark that state for the
 * next draw to apply again. Resource creators clear the out pointer first and hand the new object
 * back through Hand.
 */
#include "platform/gfx/device.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/gfx/buffers.h"
#include "platform/gfx/context.h"
#include "platform/gfx/direct3d.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/query.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"

namespace gfx {

namespace {

// Only these three colour formats can be back buffers; Init maps D3DFMT_UNKNOWN to A8R8G8B8 before
// this check.
bool BackBufferFormat(gfx::Format format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5;
}

// Stores the created object, even a null one, and turns null into D3DERR_NOTAVAILABLE, so each
// creator reports a failure without a separate check.
template <typename T>
HRESULT Hand(T* object, T** out) {
    *out = object;
    return object ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Render targets and depth-stencils must use the default pool. Other usages accept any pool value
// up to D3DPOOL_SCRATCH, which relies on the pool enumeration's numbering.
bool PoolFits(DWORD usage, D3DPOOL pool) {
    if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) return pool == D3DPOOL_DEFAULT;
    return pool <= D3DPOOL_SCRATCH;
}

}  // namespace

Device::Device() = default;

HRESULT Device::Init(Direct3D* direct3d, os::HWND window, const PresentParameters& parameters) {
    // A window handle with no SDL window behind it cannot host a context.
    SDL_Window* sdlWindow = os::GetSdlWindow(window);
    if (!sdlWindow) return D3DERR_INVALIDCALL;
    parameters_ = parameters;
    if (parameters_.BackBufferFormat == D3DFMT_UNKNOWN)
        parameters_.BackBufferFormat = D3DFMT_A8R8G8B8;
    // Everything is checked before any OpenGL object exists. A size of 0 passes here and is filled
    // in from the drawable below.
    if (!BackBufferFormat(parameters_.BackBufferFormat) ||
        parameters_.BackBufferWidth > 16384 || parameters_.BackBufferHeight > 16384)
        return D3DERR_INVALIDCALL;
    // The requested auto depth format must be a known format with depth bits.
    if (parameters_.EnableAutoDepthStencil) {
        const FormatInfo* depth = FindFormat(parameters_.AutoDepthStencilFormat);
        if (!depth || !depth->depth) return D3DERR_INVALIDCALL;
    }

    context_ = Context::Create(sdlWindow);
    if (!context_) return D3DERR_NOTAVAILABLE;
    // A zero width or height takes the drawable's size, at least 1. A request of 1280 x 0 on a
    // 1280 x 720 drawable becomes 1280 x 720.
    if (parameters_.BackBufferWidth == 0 || parameters_.BackBufferHeight == 0) {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(sdlWindow, &width, &height);
        if (parameters_.BackBufferWidth == 0) parameters_.BackBufferWidth = static_cast<UINT>(std::max(width, 1));
        if (parameters_.BackBufferHeight == 0) parameters_.BackBufferHeight = static_cast<UINT>(std::max(height, 1));
    }
    parameters_.BackBufferCount = std::max(parameters_.BackBufferCount, 1u);
    // Immediate presentation turns vsync off; every other interval swaps once per refresh.
    SDL_GL_SetSwapInterval(parameters_.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);

    // Every OpenGL call below needs the context current. If that fails, Init returns before any
    // OpenGL object is made.
    ContextScope scope(context_);
    if (!scope.Ok()) return D3DERR_NOTAVAILABLE;
    // Upper-left origin and 0..1 depth match Direct3D's clip space, which Clear's scissor rows and
    // Present's flipped blit depend on.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Alignment 1 lets rows of any byte width be uploaded and read back without padding, such as
    // an odd-width L8 level.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // Either extension name counts as support for anisotropic filtering.
    anisotropy_ = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                  epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    glGenFramebuffers(1, &drawFramebuffer_);
    glGenFramebuffers(1, &presentFramebuffer_);
    glGenFramebuffers(1, &copyReadFramebuffer_);
    glGenFramebuffers(1, &copyDrawFramebuffer_);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &userVertices_);
    glGenBuffers(1, &userIndices_);
    // Each of the 16 texture units gets its own sampler object, bound here.
    glGenSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
    for (GLuint unit = 0; unit < samplers_.size(); ++unit) glBindSampler(unit, samplers_[unit]);
    // What a vertex without these inputs reads: white diffuse, no specular, no normal.
    glVertexAttrib4f(kDiffuseLocation, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib4f(kSpecularLocation, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(kNormalLocation, 0.0f, 0.0f, 0.0f, 0.0f);

    // The fixed-function program is made only now, with the context current and the vertex array
    // bound.
    fixedFunction_ = FixedFunction::Create();
    if (!fixedFunction_) return D3DERR_NOTAVAILABLE;
    backBuffer_ = Surface::CreateRenderTarget(context_, parameters_.BackBufferWidth,
                                              parameters_.BackBufferHeight,
                                              parameters_.BackBufferFormat);
    if (!backBuffer_) return D3DERR_OUTOFVIDEOMEMORY;
    // presentFramebuffer_ keeps the back buffer attached as its read target, so Present only has
    // to bind it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer_);
    backBuffer_->Attach(GL_READ_FRAMEBUFFER);
    if (parameters_.EnableAutoDepthStencil) {
        depthStencil_ = Surface::CreateDepthStencil(context_, parameters_.BackBufferWidth,
                                                    parameters_.BackBufferHeight,
                                                    parameters_.AutoDepthStencilFormat);
        if (!depthStencil_) return D3DERR_OUTOFVIDEOMEMORY;
    }
    // The render target starts as the back buffer and holds its own reference, which the
    // destructor releases separately from backBuffer_.
    renderTarget_ = backBuffer_;
    renderTarget_->AddRef();

    Direct3D* owner = direct3d;
    // Caps come from the default HAL adapter. Both texture-size limits are then set to the smaller
    // of the width cap and the context's limit, for example 8192 when the caps say 8192 and OpenGL
    // allows 16384.
    owner->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps_);
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    caps_.MaxTextureWidth = caps_.MaxTextureHeight =
        std::min<DWORD>(caps_.MaxTextureWidth, static_cast<DWORD>(largest));
    // direct3d_ is set only after every failure point above, so a failed Init leaves nothing for
    // the destructor to release here.
    direct3d_ = owner;
    direct3d_->AddRef();

    ResetStates();
    // The viewport and scissor start as the whole back buffer, and Clear below depends on that
    // viewport.
    viewport_ = {0, 0, parameters_.BackBufferWidth, parameters_.BackBufferHeight, 0.0f, 1.0f};
    scissor_ = {0, 0, static_cast<LONG>(parameters_.BackBufferWidth),
                static_cast<LONG>(parameters_.BackBufferHeight)};
    // The back buffer starts black rather than with whatever the memory held.
    Clear(0, nullptr, D3DCLEAR_TARGET | (depthStencil_ ? D3DCLEAR_ZBUFFER : 0), 0xFF000000, 1.0f, 0);
    return D3D_OK;
}

Device::~Device() {
    // Bound resources are released while the context is made current, but only if Init got as far
    // as creating a context.
    if (context_) {
        ContextScope scope(context_);
        for (BaseTexture*& texture : textures_) SafeRelease(texture);
        for (Stream& stream : streams_) SafeRelease(stream.buffer);
        SafeRelease(indices_);
        SafeRelease(declaration_);
        SafeRelease(renderTarget_);
        SafeRelease(depthStencil_);
        SafeRelease(backBuffer_);
        // The device's own OpenGL objects are deleted only when the context actually became
        // current.
        if (scope.Ok()) {
            fixedFunction_.reset();
            const GLuint framebuffers[] = {drawFramebuffer_, presentFramebuffer_,
                                           copyReadFramebuffer_, copyDrawFramebuffer_};
            glDeleteFramebuffers(4, framebuffers);
            glDeleteVertexArrays(1, &vertexArray_);
            glDeleteBuffers(1, &userVertices_);
            glDeleteBuffers(1, &userIndices_);
            glDeleteSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
        } else {
            fixedFunction_.release();  // no context to delete it in; the process is ending
        }
    }
    // The cursor and the context are released before the Direct3D object, after every device
    // resource that used the context.
    cursor_.reset();
    if (context_) context_->Release();
    if (direct3d_) direct3d_->Release();
}

HRESULT Device::GetDirect3D(Direct3D** direct3d) {
    if (!direct3d) return D3DERR_INVALIDCALL;
    *direct3d = direct3d_;
    // The caller receives its own reference and must release it.
    direct3d_->AddRef();
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(Caps* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = caps_;
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    // BeginScene and EndScene only track nesting. A second BeginScene, or an EndScene without one,
    // fails.
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD stencil) {
    // A count without rectangles, or flags naming nothing to clear, is invalid. Depth clears need
    // a depth-stencil, and stencil clears need one with stencil bits.
    if ((count > 0 && !rects) || !(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_ZBUFFER) && !depthStencil_) return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) && (!depthStencil_ || !depthStencil_->Info().stencil))
        return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    if (!scope.Ok()) return D3DERR_INVALIDCALL;
    BindTargets();
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        bits |= GL_COLOR_BUFFER_BIT;
        // Masks are opened so render states cannot limit the clear; InvalidateClearStates has them
        // restored before the next draw.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // D3DCOLOR is 0xAARRGGBB. For example, 0xFF804000 gives red 128/255 ≈ 0.502, green 64/255
        // ≈ 0.251, blue 0 and alpha 1.
        glClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(color & 0xFF) / 255.0f,
                     static_cast<float>(color >> 24) / 255.0f);
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        bits |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        // A depth outside 0..1 is clamped, so 1.5 clears to 1.
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
    }
    if (flags & D3DCLEAR_STENCIL) {
        bits |= GL_STENCIL_BUFFER_BIT;
        glStencilMask(0xFF);
        // Only the low 8 bits are used; 0x1FF clears to 0xFF.
        glClearStencil(static_cast<GLint>(stencil & 0xFF));
    }
    // The scissor keeps every clear inside the viewport, even with no rectangles given.
    glEnable(GL_SCISSOR_TEST);
    const LONG left = static_cast<LONG>(viewport_.X), top = static_cast<LONG>(viewport_.Y);
    const LONG right = left + static_cast<LONG>(viewport_.Width);
    const LONG bottom = top + static_cast<LONG>(viewport_.Height);
    // Each rectangle is cut to the viewport, and empty results are skipped. With a 640 x 480
    // viewport at 0,0, the rectangle (600,400)-(700,500) clears 40 x 80 texels.
    auto clearArea = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        x1 = std::max(x1, left), y1 = std::max(y1, top);
        x2 = std::min(x2, right), y2 = std::min(y2, bottom);
        if (x1 >= x2 || y1 >= y2) return;
        glScissor(x1, y1, x2 - x1, y2 - y1);  // rows count from the top: see the clip control
        glClear(bits);
    };
    if (count == 0)
        clearArea(left, top, right, bottom);
    else
        for (DWORD i = 0; i < count; ++i) clearArea(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    InvalidateClearStates();
    return D3D_OK;
}

HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, os::HWND overrideWindow,
                        const void* dirtyRegion) {
    if (sourceRect || destRect || overrideWindow || dirtyRegion) return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    SDL_Window* window = context_->Window();
    // A context that cannot be made current, or one without a window, is reported as a lost
    // device.
    if (!scope.Ok() || !window) return D3DERR_DEVICELOST;
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    const auto width = static_cast<int>(backBuffer_->Width());
    const auto height = static_cast<int>(backBuffer_->Height());
    // The largest rectangle of the back buffer's shape that fits, centred.
    int shownWidth = drawableWidth, shownHeight = drawableHeight;
    // Aspect ratios are compared by cross-multiplying in 64 bits. For a 1920 x 1080 drawable and
    // an 800 x 600 back buffer, 1920·600 > 1080·800, so the shown width becomes 1080·800/600 =
    // 1440 and x = 240.
    if (static_cast<long long>(drawableWidth) * height > static_cast<long long>(drawableHeight) * width)
        shownWidth = static_cast<int>(static_cast<long long>(drawableHeight) * width / height);
    else
        shownHeight = static_cast<int>(static_cast<long long>(drawableWidth) * height / width);
    const int x = (drawableWidth - shownWidth) / 2;
    const int y = (drawableHeight - shownHeight) / 2;

    // The whole window is cleared black first, so the bars beside the centred image are black.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer_);
    // The back buffer is stored top row first and the window shows its last row at the top.
    const bool sameSize = shownWidth == width && shownHeight == height;
    // Nearest filtering is used only when nothing is scaled; otherwise the image is filtered
    // linearly.
    glBlitFramebuffer(0, 0, width, height, x, y + shownHeight, x + shownWidth, y,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window);
    // Present bound the window's framebuffer, so targets are bound again before the next draw.
    targetsDirty_ = true;
    InvalidateClearStates();
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE /*type*/,
                              Surface** surface) {
    // Only swap chain 0, back buffer 0 exists. The caller receives an added reference.
    if (!surface || swapChain != 0 || index != 0) return D3DERR_INVALIDCALL;
    *surface = backBuffer_;
    backBuffer_->AddRef();
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(Surface* renderTarget, Surface* destination) {
    // The destination must be an in-memory surface matching the render target's width, height and
    // format, so the read fills exactly its bytes.
    if (!renderTarget || !destination || !renderTarget->IsRenderTarget() ||
        !destination->InMemory() || renderTarget->Width() != destination->Width() ||
        renderTarget->Height() != destination->Height() ||
        renderTarget->Info().format != destination->Info().format)
        return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    if (!scope.Ok()) return D3DERR_INVALIDCALL;
    const FormatInfo& info = renderTarget->Info();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, copyReadFramebuffer_);
    renderTarget->Attach(GL_READ_FRAMEBUFFER);
    // The whole target is read in the format's upload format and type straight into the
    // destination's bytes, using the dedicated copy-read framebuffer so the draw bindings stay as
    // they were.
    glReadPixels(0, 0, static_cast<GLsizei>(renderTarget->Width()),
                 static_cast<GLsizei>(renderTarget->Height()), info.uploadFormat, info.uploadType,
                 destination->Bytes());
    return D3D_OK;
}

// ---- resources ------------------------------------------------------------------------------------

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                              gfx::Format format, D3DPOOL pool, Texture** texture,
                              void* /*sharedHandle*/) {
    // The out pointer is cleared before the other checks, so every later failure leaves it null;
    // the other creators do the same.
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Zero sizes are rejected here, and a levels value of 0 is passed on.
    if (!PoolFits(usage, pool) || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    if (!scope.Ok()) return D3DERR_INVALIDCALL;
    return Hand(Texture::Create(context_, width, height, levels, usage, format, pool), texture);
}

HRESULT Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, gfx::Format format,
                                  D3DPOOL pool, CubeTexture** texture, void* /*sharedHandle*/) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!PoolFits(usage, pool) || edge == 0) return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    if (!scope.Ok()) return D3DERR_INVALIDCALL;
    return Hand(CubeTexture::Create(context_, edge, levels, usage, format, pool), texture);
}

HRESULT Device::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels,
                                    DWORD usage, gfx::Format format, D3DPOOL pool,
                                    VolumeTexture** texture, void* /*sharedHandle*/) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!PoolFits(usage, pool) || width == 0 || height == 0 || depth == 0)
        return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    if (!scope.Ok()) return D3DERR_INVALIDCALL;
    return Hand(VolumeTexture::Create(context_, width, height, depth, levels, usage, format, pool),
                texture);
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   VertexBuffer** buffer, void* /*sharedHandle*/) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || !PoolFits(usage, pool)) return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    if (!scope.Ok()) return D3DERR_INVALIDCALL;
    return Hand(VertexBuffer::Create(context_, length, usage, fvf, pool), buffer);
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, gfx::Format format, D3DPOOL pool,
                                  IndexBuffer** buffer, void* /*sharedHandle*/) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || !PoolFits(usage, pool) ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    if (!scope.Ok()) return D3DERR_INVALIDCALL;
    return Hand(IndexBuffer::Create(context_, length, usage, format, pool), buffer);
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, gfx::Format format,
                                   D3DMULTISAMPLE_TYPE /*multiSample*/, DWORD /*quality*/,
                                   BOOL /*lockable*/, Surface** surface, void* /*sharedHandle*/) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // These limits are the caps that Init lowered to the context's largest texture size.
    if (width == 0 || height == 0 || width > caps_.MaxTextureWidth ||
        height > caps_.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    return Hand(Surface::CreateRenderTarget(context_, width, height, format), surface);
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, gfx::Format format,
                                          D3DMULTISAMPLE_TYPE /*multiSample*/, DWORD /*quality*/,
                                          BOOL /*discard*/, Surface** surface,
                                          void* /*sharedHandle*/) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (width == 0 || height == 0 || width > caps_.MaxTextureWidth ||
        height > caps_.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    return Hand(Surface::CreateDepthStencil(context_, width, height, format), surface);
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, gfx::Format format,
                                            D3DPOOL pool, Surface** surface,
                                            void* /*sharedHandle*/) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Plain surfaces cannot be managed; they are made without a context scope.
    if (width == 0 || height == 0 || pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    return Hand(Surface::CreatePlain(width, height, format, pool), surface);
}

HRESULT Device::CreateVertexDeclaration(const VertexElement* elements,
                                        VertexDeclaration** declaration) {
    if (!elements || !declaration) return D3DERR_INVALIDCALL;
    *declaration = VertexDeclaration::Create(elements);
    return *declaration ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::CreateQuery(D3DQUERYTYPE type, Query** query) {
    // Only occlusion and event queries exist; any other type is not available.
    if (type != D3DQUERYTYPE_OCCLUSION && type != D3DQUERYTYPE_EVENT) return D3DERR_NOTAVAILABLE;
    // A null query pointer is only a support check, so D3D_OK is returned without creating a
    // query.
    if (!query) return D3D_OK;
    return Hand(Query::Create(context_, type), query);
}

}  // namespace gfx
