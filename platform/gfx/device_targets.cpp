// Render targets, the depth-stencil surface, the viewport and scissor, and copies between
// surfaces. Framebuffer rows count from the top (see the clip control in Init), so Direct3D's
// rectangles are OpenGL's window rectangles as they stand.
#include <algorithm>

#include "platform/gfx/context.h"
#include "platform/gfx/device.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/surface.h"

namespace gfx {

namespace {

// True only for a non-empty rectangle lying wholly within the surface, with right and bottom
// exclusive: on a 640x480 surface {0, 0, 640, 480} passes while {0, 0, 641, 480} or {10, 0, 10,
// 480} fails.
bool Inside(const RECT& r, const Surface& surface) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= static_cast<LONG>(surface.Width()) &&
           r.bottom <= static_cast<LONG>(surface.Height());
}

RECT Whole(const Surface& surface) {
    return {0, 0, static_cast<LONG>(surface.Width()), static_cast<LONG>(surface.Height())};
}

}  // namespace

// Runs only after a target change or a copy marked the bindings dirty. The depth-stencil
// attachment is cleared before the new one is attached, so a null depthStencil_ leaves the
// framebuffer without depth.
void Device::BindTargets() {
    if (!targetsDirty_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    renderTarget_->Attach(GL_DRAW_FRAMEBUFFER);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depthStencil_) depthStencil_->Attach(GL_DRAW_FRAMEBUFFER);
    targetsDirty_ = false;
}

void Device::ApplyViewport() {
    glViewport(static_cast<GLint>(viewport_.X), static_cast<GLint>(viewport_.Y),
               static_cast<GLsizei>(viewport_.Width), static_cast<GLsizei>(viewport_.Height));
    glDepthRange(viewport_.MinZ, viewport_.MaxZ);
    fixedFunction_->ViewportChanged();
    viewportDirty_ = false;
}

// AddRef comes before Release so setting the current target again cannot free it. A new target
// resets the viewport to the whole surface with depth 0 to 1, and the scissor to the whole
// surface.
HRESULT Device::SetRenderTarget(DWORD index, Surface* surface) {
    if (index != 0 || !surface || !surface->IsRenderTarget()) return D3DERR_INVALIDCALL;
    surface->AddRef();
    renderTarget_->Release();
    renderTarget_ = surface;
    targetsDirty_ = true;
    viewport_ = {0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
    viewportDirty_ = true;
    scissor_ = Whole(*surface);
    InvalidateClearStates();
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, Surface** surface) {
    if (index != 0 || !surface) return D3DERR_INVALIDCALL;
    *surface = renderTarget_;
    renderTarget_->AddRef();
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(Surface* surface) {
    if (surface && !surface->IsDepthStencil()) return D3DERR_INVALIDCALL;
    // Setting the current surface again changes nothing and leaves the bindings clean; null
    // detaches the depth-stencil surface.
    if (surface == depthStencil_) return D3D_OK;
    if (surface) surface->AddRef();
    SafeRelease(depthStencil_);
    depthStencil_ = surface;
    targetsDirty_ = true;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(Surface** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = depthStencil_;
    // With no depth-stencil surface the output is null and the call fails with D3DERR_NOTFOUND.
    if (!depthStencil_) return D3DERR_NOTFOUND;
    depthStencil_->AddRef();
    return D3D_OK;
}

HRESULT Device::StretchRect(Surface* source, const RECT* sourceRect, Surface* destination,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
    if (!source || !destination || source == destination || source->InMemory() ||
        source->IsDepthStencil() || !destination->IsRenderTarget())
        return D3DERR_INVALIDCALL;
    // A null rectangle means the whole surface; when the two sizes differ the blit scales, using
    // the filter chosen below.
    const RECT from = sourceRect ? *sourceRect : Whole(*source);
    const RECT to = destRect ? *destRect : Whole(*destination);
    if (!Inside(from, *source) || !Inside(to, *destination)) return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    if (!scope.Ok()) return D3DERR_INVALIDCALL;
    // The copy uses framebuffers of its own so the draw framebuffer's attachments are untouched;
    // the scissor test is turned off because it would clip the blit.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, copyReadFramebuffer_);
    source->Attach(GL_READ_FRAMEBUFFER);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyDrawFramebuffer_);
    destination->Attach(GL_DRAW_FRAMEBUFFER);
    glDisable(GL_SCISSOR_TEST);
    // The four smoothing filters blit linearly; point, none and any other value use nearest.
    const bool linear = filter == D3DTEXF_LINEAR || filter == D3DTEXF_ANISOTROPIC ||
                        filter == D3DTEXF_PYRAMIDALQUAD || filter == D3DTEXF_GAUSSIANQUAD;
    glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right,
                      to.bottom, GL_COLOR_BUFFER_BIT, linear ? GL_LINEAR : GL_NEAREST);
    // The draw framebuffer binding now points at the copy framebuffer, so the next BindTargets
    // must bind drawFramebuffer_ again.
    targetsDirty_ = true;
    InvalidateClearStates();
    return D3D_OK;
}

HRESULT Device::SetViewport(const Viewport* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    const Viewport& v = *viewport;
    // The viewport must be non-empty and inside the current target, e.g. on an 800x600 target X =
    // 100 with Width = 700 passes and Width = 701 fails; the depth check is a negation so a NaN
    // MinZ or MaxZ fails too.
    if (v.Width == 0 || v.Height == 0 || v.X + v.Width > renderTarget_->Width() ||
        v.Y + v.Height > renderTarget_->Height() || v.X > renderTarget_->Width() ||
        v.Y > renderTarget_->Height() || !(v.MinZ >= 0.0f && v.MaxZ <= 1.0f && v.MinZ <= v.MaxZ))
        return D3DERR_INVALIDCALL;
    viewport_ = v;
    viewportDirty_ = true;
    return D3D_OK;
}

HRESULT Device::GetViewport(Viewport* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect) {
    // Unlike the copy rectangles, an empty scissor is accepted, and its size is not checked
    // against the target.
    if (!rect || rect->left < 0 || rect->top < 0 || rect->right < rect->left ||
        rect->bottom < rect->top)
        return D3DERR_INVALIDCALL;
    scissor_ = *rect;
    InvalidateClearStates();
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect) {
    if (!rect) return D3DERR_INVALIDCALL;
    *rect = scissor_;
    return D3D_OK;
}

}  // namespace gfx
