// Surfaces: one level (and face) of a texture, the back buffer, a depth-stencil buffer, a
// stand-alone render target, or a plain surface in memory that render targets are copied into.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/gfx/formats.h"
#include "platform/gfx/types.h"
#include "platform/gfx/unknown.h"

namespace gfx {

class BaseTexture;
class Context;

class Surface : public Unknown {
public:
    // A level of a texture (face 0 for 2D textures); holds a reference to the texture.
    static Surface* OfTexture(BaseTexture* texture, UINT face, UINT level);
    // An OpenGL colour texture or depth-stencil renderbuffer of its own; null on failure.
    static Surface* CreateRenderTarget(Context* context, UINT width, UINT height,
                                       gfx::Format format);
    static Surface* CreateDepthStencil(Context* context, UINT width, UINT height,
                                       gfx::Format format);
    // Texels in memory only, lockable; the target of GetRenderTargetData.
    static Surface* CreatePlain(UINT width, UINT height, gfx::Format format, D3DPOOL pool);

    HRESULT GetDesc(SurfaceDesc* desc);
    HRESULT LockRect(LockedRect* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect();

    // For the device, main thread only.
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }
    const FormatInfo& Info() const { return *info_; }
    bool IsDepthStencil() const { return info_->depth; }
    bool IsRenderTarget() const;
    bool InMemory() const { return kind_ == Kind::Plain; }
    // Attaches the surface to the bound framebuffer (colour attachment 0 or depth-stencil).
    void Attach(GLenum framebufferTarget);
    // Texels of a surface in memory: the bytes and the row pitch.
    BYTE* Bytes() { return bytes_.data(); }
    UINT Pitch() const;

private:
    enum class Kind { TextureLevel, Texture, Renderbuffer, Plain };
    Surface() = default;
    ~Surface() override;

    Kind kind_ = Kind::Plain;
    Context* context_ = nullptr;   // own OpenGL objects only
    BaseTexture* texture_ = nullptr;
    UINT face_ = 0;
    UINT level_ = 0;
    GLuint name_ = 0;
    const FormatInfo* info_ = nullptr;
    UINT width_ = 0;
    UINT height_ = 0;
    D3DPOOL pool_ = D3DPOOL_DEFAULT;
    DWORD usage_ = 0;
    std::vector<BYTE> bytes_;
    bool locked_ = false;
};

}  // namespace gfx
