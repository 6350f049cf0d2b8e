/*
 * Wraps several kinds of 2D image behind one Surface: a face and level of a BaseTexture, an OpenGL
 * colour texture or depth-stencil renderbuffer of its own, or a zero-filled byte buffer in memory.
 * Each factory sets kind_, and kind_ then decides what the destructor frees, how LockRect and
 * UnlockRect behave and how Attach binds the surface to a framebuffer. Texture levels pass locks
 * on to BaseTexture::LockImage, plain surfaces hand out pointers into bytes_, and the other kinds
 * refuse locks. Surfaces with their own OpenGL objects hold a reference on their Context and make
 * it current through ContextScope to create and delete them.
 */
#include "platform/gfx/surface.h"

#include "platform/gfx/context.h"
#include "platform/gfx/gl_units.h"
#include "platform/gfx/texture.h"

namespace gfx {

// Size, format, pool and usage all come from the texture, and info_ points into it, so it stays
// valid while the reference taken here is held; face and level are not range-checked here, so the
// callers check them.
Surface* Surface::OfTexture(BaseTexture* texture, UINT face, UINT level) {
    auto* surface = new Surface;
    surface->kind_ = Kind::TextureLevel;
    surface->texture_ = texture;
    texture->AddRef();
    surface->face_ = face;
    surface->level_ = level;
    surface->info_ = &texture->Info();
    surface->width_ = texture->LevelWidth(level);
    surface->height_ = texture->LevelHeight(level);
    surface->pool_ = texture->Pool();
    surface->usage_ = texture->Usage();
    return surface;
}

Surface* Surface::CreateRenderTarget(Context* context, UINT width, UINT height,
                                     gfx::Format format) {
    // A render-target format goes through SubstituteFormat before lookup, while CreateDepthStencil
    // looks up the format exactly as given.
    const FormatInfo* info = FindFormat(SubstituteFormat(format));
    if (!context || !info || !info->renderTarget || !width || !height) return nullptr;
    ContextScope scope(context);
    if (!scope.Ok()) return nullptr;
    auto* surface = new Surface;
    surface->kind_ = Kind::Texture;
    surface->context_ = context;
    context->AddRef();
    surface->info_ = info;
    surface->width_ = width;
    surface->height_ = height;
    surface->usage_ = D3DUSAGE_RENDERTARGET;
    // Clears earlier OpenGL errors so that the check after glTexImage2D sees only errors from
    // these calls.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Selecting kWorkUnit first means the bind below changes only that unit's binding.
    glActiveTexture(GL_TEXTURE0 + kWorkUnit);
    glGenTextures(1, &surface->name_);
    glBindTexture(GL_TEXTURE_2D, surface->name_);
    // With only level 0 allowed, the single-level texture is complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Null data allocates storage without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(info->internalFormat),
                 static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, info->uploadFormat,
                 info->uploadType, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        // The half-made surface is released rather than deleted; its destructor deletes name_ with
        // the context current and drops the context reference.
        surface->Release();
        return nullptr;
    }
    return surface;
}

Surface* Surface::CreateDepthStencil(Context* context, UINT width, UINT height,
                                     gfx::Format format) {
    const FormatInfo* info = FindFormat(format);
    if (!context || !info || !info->depth || !width || !height) return nullptr;
    ContextScope scope(context);
    if (!scope.Ok()) return nullptr;
    auto* surface = new Surface;
    surface->kind_ = Kind::Renderbuffer;
    surface->context_ = context;
    context->AddRef();
    surface->info_ = info;
    surface->width_ = width;
    surface->height_ = height;
    surface->usage_ = D3DUSAGE_DEPTHSTENCIL;
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenRenderbuffers(1, &surface->name_);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->name_);
    glRenderbufferStorage(GL_RENDERBUFFER, info->internalFormat, static_cast<GLsizei>(width),
                          static_cast<GLsizei>(height));
    if (glGetError() != GL_NO_ERROR) {
        surface->Release();
        return nullptr;
    }
    return surface;
}

Surface* Surface::CreatePlain(UINT width, UINT height, gfx::Format format, D3DPOOL pool) {
    const FormatInfo* info = FindFormat(format);
    // Plain surfaces refuse depth formats, a zero size and sides over 16384.
    if (!info || info->depth || !width || !height || width > 16384 || height > 16384)
        return nullptr;
    auto* surface = new Surface;
    surface->kind_ = Kind::Plain;
    surface->info_ = info;
    surface->width_ = width;
    surface->height_ = height;
    surface->pool_ = pool;
    // The buffer is the reported pitch times LockedRows, the same pitch LockRect returns, so a
    // whole-surface lock spans exactly bytes_.
    surface->bytes_.assign(static_cast<size_t>(RowPitch(*info, width)) * LockedRows(*info, height),
                           0);
    return surface;
}

// The inner block ends the ContextScope before context_ is released, so the scope never outlives
// its context; name_ is deleted with the matching call for its kind.
Surface::~Surface() {
    if (texture_) texture_->Release();
    if (context_) {
        {
            ContextScope scope(context_);
            if (scope.Ok() && name_) {
                if (kind_ == Kind::Renderbuffer)
                    glDeleteRenderbuffers(1, &name_);
                else
                    glDeleteTextures(1, &name_);
            }
        }
        context_->Release();
    }
}

bool Surface::IsRenderTarget() const {
    // A depth format never counts as a render target, even if its usage has the render-target bit.
    return (usage_ & D3DUSAGE_RENDERTARGET) && !info_->depth;
}

UINT Surface::Pitch() const { return RowPitch(*info_, width_); }

HRESULT Surface::GetDesc(SurfaceDesc* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = info_->format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = width_;
    desc->Height = height_;
    return D3D_OK;
}

HRESULT Surface::LockRect(LockedRect* locked, const RECT* rect, DWORD flags) {
    if (!locked) return D3DERR_INVALIDCALL;
    if (kind_ == Kind::TextureLevel) {
        // A rectangle becomes a one-slice box (front 0, back 1); negative coordinates turn into
        // huge unsigned values, which the texture's range check rejects.
        LockedBox box{};
        Box area{};
        if (rect)
            area = {static_cast<UINT>(rect->left), static_cast<UINT>(rect->top),
                    static_cast<UINT>(rect->right), static_cast<UINT>(rect->bottom), 0, 1};
        const HRESULT hr = texture_->LockImage(face_, level_, rect ? &area : nullptr, flags, &box);
        if (FAILED(hr)) return hr;
        locked->Pitch = box.RowPitch;
        locked->pBits = box.pBits;
        return D3D_OK;
    }
    // Only plain surfaces lock here, and only one lock at a time; own-texture and renderbuffer
    // surfaces return D3DERR_INVALIDCALL.
    if (kind_ != Kind::Plain || locked_) return D3DERR_INVALIDCALL;
    RECT whole{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
    const RECT& r = rect ? *rect : whole;
    if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom ||
        r.right > static_cast<LONG>(width_) || r.bottom > static_cast<LONG>(height_))
        return D3DERR_INVALIDCALL;
    // A compressed lock must start on a 4-texel block corner: left 8, top 4 gives offset pitch + 2
    // * bytesPerBlock, while left 6 fails.
    if (info_->bytesPerBlock && (r.left % 4 || r.top % 4)) return D3DERR_INVALIDCALL;
    const UINT pitch = Pitch();
    // Uncompressed, top 2 and left 3 at pitch 256 with 4 bytes per pixel gives 2 * 256 + 3 * 4 =
    // 524.
    size_t offset = info_->bytesPerBlock
                        ? static_cast<size_t>(r.top / 4) * pitch +
                              static_cast<size_t>(r.left / 4) * info_->bytesPerBlock
                        : static_cast<size_t>(r.top) * pitch +
                              static_cast<size_t>(r.left) * info_->bytesPerPixel;
    // flags are not used for plain surfaces.
    locked_ = true;
    locked->Pitch = static_cast<INT>(pitch);
    locked->pBits = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    // Texture levels unlock through the texture, which then schedules the level's upload.
    if (kind_ == Kind::TextureLevel) return texture_->UnlockImage(face_, level_);
    if (kind_ != Kind::Plain || !locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

void Surface::Attach(GLenum framebufferTarget) {
    // The attachment follows the format: colour for non-depth formats, combined depth-stencil when
    // there is a stencil, otherwise depth only.
    const GLenum attachment = !info_->depth    ? GL_COLOR_ATTACHMENT0
                              : info_->stencil ? GL_DEPTH_STENCIL_ATTACHMENT
                                               : GL_DEPTH_ATTACHMENT;
    switch (kind_) {
    case Kind::TextureLevel: {
        const GLuint name = texture_->GlName();
        // A cube face is chosen as GL_TEXTURE_CUBE_MAP_POSITIVE_X plus face_.
        if (texture_->GlTarget() == GL_TEXTURE_CUBE_MAP)
            glFramebufferTexture2D(framebufferTarget, attachment,
                                   GL_TEXTURE_CUBE_MAP_POSITIVE_X + face_, name,
                                   static_cast<GLint>(level_));
        else
            glFramebufferTexture2D(framebufferTarget, attachment, GL_TEXTURE_2D, name,
                                   static_cast<GLint>(level_));
        break;
    }
    case Kind::Texture:
        glFramebufferTexture2D(framebufferTarget, attachment, GL_TEXTURE_2D, name_, 0);
        break;
    case Kind::Renderbuffer:
        glFramebufferRenderbuffer(framebufferTarget, attachment, GL_RENDERBUFFER, name_);
        break;
    // Plain surfaces have no OpenGL object, so nothing is attached.
    case Kind::Plain:
        break;
    }
}

}  // namespace gfx
