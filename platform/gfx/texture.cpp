/*
 * Creates OpenGL textures with every level of every face allocated at once and, for lockable
 * usages, keeps a zero-filled byte copy of each face and level. LockImage hands out pointers into
 * these copies under mutex_ and marks written images dirty. UnlockImage raises anyDirty_, and
 * GlName, called on the main thread when the texture is used, uploads each dirty image that is not
 * locked before returning the name. Texture, CubeTexture and VolumeTexture add factories that
 * check format and size, plus per-type wrappers that map their faces and levels onto LockImage and
 * UnlockImage. Keep discards any object whose constructor could not make the OpenGL texture.
 */
#include "platform/gfx/texture.h"

#include <algorithm>

#include "platform/gfx/context.h"
#include "platform/gfx/gl_units.h"
#include "platform/gfx/surface.h"

namespace gfx {

namespace {

// Halves per level with a floor of 1: size 5 gives 2 at level 1, 1 at level 2, and 5 >> 3 = 0
// clamped to 1 at level 3.
UINT Shrink(UINT size, UINT level) { return std::max(1u, size >> level); }

GLenum FaceTarget(GLenum target, UINT face) {
    // Each cube face has its own target; other targets ignore face.
    return target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target;
}

}  // namespace

// Counts halvings of the largest side down to 1: for 256x64x1 that is 256, 128, …, 1, so 9 levels;
// 1x1x1 gives 1.
UINT BaseTexture::FullChain(UINT width, UINT height, UINT depth) {
    UINT largest = std::max({width, height, depth});
    UINT levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

BaseTexture::BaseTexture(Context* context, D3DRESOURCETYPE type, GLenum target,
                         const FormatInfo& info, UINT width, UINT height, UINT depth, UINT levels,
                         UINT faces, DWORD usage, D3DPOOL pool)
    : context_(context), type_(type), target_(target), info_(&info), width_(width),
      height_(height), depth_(depth), faces_(faces), usage_(usage), pool_(pool) {
    const UINT full = FullChain(width, height, depth);
    // A request of 0 levels, or more than a full chain, becomes the full chain: 256x64 asking for
    // 12 gets 9.
    levels_ = (levels == 0 || levels > full) ? full : levels;
    // The reference is taken before the scope check, so the destructor's Release balances it even
    // when creation stops early.
    context_->AddRef();
    ContextScope scope(context_);
    if (!scope.Ok()) return;

    glActiveTexture(GL_TEXTURE0 + kWorkUnit);
    glGenTextures(1, &name_);
    glBindTexture(target_, name_);
    // The base and max levels limit sampling to the allocated levels, so a short chain is still
    // complete.
    glTexParameteri(target_, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(target_, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels_ - 1));
    glTexParameteriv(target_, GL_TEXTURE_SWIZZLE_RGBA, info.swizzle);
    // Clears earlier errors so the single check after the loop sees only errors from allocating
    // these levels.
    while (glGetError() != GL_NO_ERROR) {
    }
    for (UINT face = 0; face < faces_; ++face) {
        for (UINT level = 0; level < levels_; ++level) {
            const GLsizei w = static_cast<GLsizei>(LevelWidth(level));
            const GLsizei h = static_cast<GLsizei>(LevelHeight(level));
            const GLsizei d = static_cast<GLsizei>(LevelDepth(level));
            const GLenum faceTarget = FaceTarget(target_, face);
            if (info.bytesPerBlock) {
                // Compressed storage needs an explicit byte size: the pitch times LockedRows, the
                // same size the lock copy of that level gets.
                const GLsizei size = static_cast<GLsizei>(
                    RowPitch(info, static_cast<UINT>(w)) * LockedRows(info, static_cast<UINT>(h)));
                glCompressedTexImage2D(faceTarget, static_cast<GLint>(level), info.internalFormat,
                                       w, h, 0, size, nullptr);
            } else if (target_ == GL_TEXTURE_3D) {
                glTexImage3D(faceTarget, static_cast<GLint>(level),
                             static_cast<GLint>(info.internalFormat), w, h, d, 0,
                             info.uploadFormat, info.uploadType, nullptr);
            } else {
                glTexImage2D(faceTarget, static_cast<GLint>(level),
                             static_cast<GLint>(info.internalFormat), w, h, 0, info.uploadFormat,
                             info.uploadType, nullptr);
            }
        }
    }
    // An error in any face or level discards the whole texture; name_ 0 makes Valid() false, so
    // Keep releases the object.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name_);
        name_ = 0;
        return;
    }
    // Render-target and depth-stencil textures get no images_, so FindImage returns null and every
    // lock on them fails.
    if (Lockable()) {
        images_.resize(static_cast<size_t>(faces_) * levels_);
        for (UINT face = 0; face < faces_; ++face)
            for (UINT level = 0; level < levels_; ++level)
                images_[face * levels_ + level].bytes.assign(
                    static_cast<size_t>(RowPitch(info, LevelWidth(level))) *
                        LockedRows(info, LevelHeight(level)) * LevelDepth(level),
                    0);
    }
}

// The scope ends before context_->Release, so the texture is deleted while its context is still
// current and still referenced.
BaseTexture::~BaseTexture() {
    {
        ContextScope scope(context_);
        if (scope.Ok() && name_) glDeleteTextures(1, &name_);
    }
    context_->Release();
}

UINT BaseTexture::LevelWidth(UINT level) const { return Shrink(width_, level); }
UINT BaseTexture::LevelHeight(UINT level) const { return Shrink(height_, level); }
UINT BaseTexture::LevelDepth(UINT level) const { return Shrink(depth_, level); }

BaseTexture::Image* BaseTexture::FindImage(UINT face, UINT level) {
    // Null for an out-of-range face or level and for textures without lock copies.
    if (face >= faces_ || level >= levels_ || images_.empty()) return nullptr;
    return &images_[face * levels_ + level];
}

HRESULT BaseTexture::LockImage(UINT face, UINT level, const Box* box, DWORD flags,
                               LockedBox* out) {
    if (!out) return D3DERR_INVALIDCALL;
    // Locks may come from another thread, so images_ is guarded against GlName uploading on the
    // main thread.
    std::lock_guard<std::mutex> guard(mutex_);
    Image* image = FindImage(face, level);
    // A second lock on the same image is refused until it is unlocked.
    if (!image || image->locked) return D3DERR_INVALIDCALL;
    const UINT w = LevelWidth(level), h = LevelHeight(level), d = LevelDepth(level);
    Box whole{0, 0, w, h, 0, d};
    const Box& b = box ? *box : whole;
    // Boxes are half-open and non-empty: Left < Right <= w, Top < Bottom <= h, Front < Back <= d.
    if (b.Left >= b.Right || b.Right > w || b.Top >= b.Bottom || b.Bottom > h ||
        b.Front >= b.Back || b.Back > d)
        return D3DERR_INVALIDCALL;
    const UINT rowPitch = RowPitch(*info_, w);
    const UINT slicePitch = rowPitch * LockedRows(*info_, h);
    // The offset is Front slices, then Top rows and Left texels; compressed formats count rows and
    // columns in 4x4 blocks.
    size_t offset = static_cast<size_t>(b.Front) * slicePitch;
    if (info_->bytesPerBlock) {
        if (b.Left % 4 || b.Top % 4) return D3DERR_INVALIDCALL;
        offset += static_cast<size_t>(b.Top / 4) * rowPitch + (b.Left / 4) * info_->bytesPerBlock;
    } else {
        offset += static_cast<size_t>(b.Top) * rowPitch + b.Left * info_->bytesPerPixel;
    }
    image->locked = true;
    // Read-only locks leave dirty as it was, so they cause no upload by themselves.
    if (!(flags & D3DLOCK_READONLY)) image->dirty = true;
    // The pitches describe the whole level, not the box; only pBits moves to the box's first
    // texel.
    out->RowPitch = static_cast<INT>(rowPitch);
    out->SlicePitch = static_cast<INT>(slicePitch);
    out->pBits = image->bytes.data() + offset;
    return D3D_OK;
}

HRESULT BaseTexture::UnlockImage(UINT face, UINT level) {
    std::lock_guard<std::mutex> guard(mutex_);
    Image* image = FindImage(face, level);
    if (!image || !image->locked) return D3DERR_INVALIDCALL;
    image->locked = false;
    // anyDirty_ is raised only at unlock, so GlName's fast path does not start uploads for images
    // still being written.
    if (image->dirty) anyDirty_ = true;
    return D3D_OK;
}

GLuint BaseTexture::GlName() {
    // The unlocked read of the atomic flag keeps the common case of nothing to upload free of the
    // mutex.
    if (!anyDirty_) return name_;
    std::lock_guard<std::mutex> guard(mutex_);
    bool pending = false;
    // The texture is left bound on kWorkUnit after uploads.
    glActiveTexture(GL_TEXTURE0 + kWorkUnit);
    glBindTexture(target_, name_);
    for (UINT face = 0; face < faces_; ++face) {
        for (UINT level = 0; level < levels_; ++level) {
            Image& image = images_[face * levels_ + level];
            if (!image.dirty) continue;
            if (image.locked) {
                pending = true;  // still being written; sent on a later use
                continue;
            }
            Upload(face, level, image);
            // A dirty image is sent whole, even if only part of it was locked.
            image.dirty = false;
        }
    }
    // The flag stays raised if any dirty image was still locked, so a later GlName retries it.
    anyDirty_ = pending;
    return name_;
}

// Sends a whole face and level from the lock copy, starting at offset 0.
void BaseTexture::Upload(UINT face, UINT level, const Image& image) {
    const auto w = static_cast<GLsizei>(LevelWidth(level));
    const auto h = static_cast<GLsizei>(LevelHeight(level));
    const auto d = static_cast<GLsizei>(LevelDepth(level));
    const GLenum faceTarget = FaceTarget(target_, face);
    const auto mip = static_cast<GLint>(level);
    if (info_->bytesPerBlock) {
        glCompressedTexSubImage2D(faceTarget, mip, 0, 0, w, h, info_->internalFormat,
                                  static_cast<GLsizei>(image.bytes.size()), image.bytes.data());
    } else if (target_ == GL_TEXTURE_3D) {
        glTexSubImage3D(faceTarget, mip, 0, 0, 0, w, h, d, info_->uploadFormat, info_->uploadType,
                        image.bytes.data());
    } else {
        glTexSubImage2D(faceTarget, mip, 0, 0, w, h, info_->uploadFormat, info_->uploadType,
                        image.bytes.data());
    }
}

// ---- 2D -----------------------------------------------------------------------------------------

namespace {

const FormatInfo* TextureFormat(gfx::Format format, DWORD usage) {
    // The format is substituted before lookup; render-target or depth-stencil usage needs a format
    // that supports it, and compressed formats need the S3TC extension.
    const FormatInfo* info = FindFormat(SubstituteFormat(format));
    if (!info) return nullptr;
    if ((usage & D3DUSAGE_RENDERTARGET) && !info->renderTarget) return nullptr;
    if ((usage & D3DUSAGE_DEPTHSTENCIL) && !info->depth) return nullptr;
    if (info->bytesPerBlock && !epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"))
        return nullptr;
    return info;
}

bool SizeOk(UINT width, UINT height, UINT depth) {
    constexpr UINT kLargest = 16384;
    // Each side must be 1 to 16384 and the texel count at most 2^30; the 64-bit product keeps
    // 16384^3 from overflowing.
    return width && height && depth && width <= kLargest && height <= kLargest &&
           depth <= kLargest && static_cast<uint64_t>(width) * height * depth <= (1ull << 30);
}

template <typename T>
T* Keep(T* texture) {
    // A texture whose constructor failed is released here, so callers get null instead of a
    // half-made object.
    if (texture->Valid()) return texture;
    texture->Release();
    return nullptr;
}

void FillDesc(const BaseTexture& texture, UINT level, SurfaceDesc* desc) {
    desc->Format = texture.Info().format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = texture.Usage();
    desc->Pool = texture.Pool();
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = texture.LevelWidth(level);
    desc->Height = texture.LevelHeight(level);
}

Box RectBox(const RECT* rect) {
    // A negative coordinate becomes a huge one and so fails the range check.
    return {static_cast<UINT>(rect->left), static_cast<UINT>(rect->top),
            static_cast<UINT>(rect->right), static_cast<UINT>(rect->bottom), 0, 1};
}

HRESULT LockAsRect(BaseTexture& texture, UINT face, UINT level, LockedRect* locked,
                   const RECT* rect, DWORD flags) {
    if (!locked) return D3DERR_INVALIDCALL;
    LockedBox box{};
    Box area{};
    if (rect) area = RectBox(rect);
    const HRESULT hr = texture.LockImage(face, level, rect ? &area : nullptr, flags, &box);
    if (FAILED(hr)) return hr;
    locked->Pitch = box.RowPitch;
    locked->pBits = box.pBits;
    return D3D_OK;
}

}  // namespace

Texture* Texture::Create(Context* context, UINT width, UINT height, UINT levels, DWORD usage,
                         gfx::Format format, D3DPOOL pool) {
    const FormatInfo* info = TextureFormat(format, usage);
    if (!context || !info || !SizeOk(width, height, 1)) return nullptr;
    return Keep(new Texture(context, D3DRTYPE_TEXTURE, GL_TEXTURE_2D, *info, width, height, 1,
                            levels, 1, usage, pool));
}

HRESULT Texture::GetLevelDesc(UINT level, SurfaceDesc* desc) {
    if (!desc || level >= GetLevelCount()) return D3DERR_INVALIDCALL;
    FillDesc(*this, level, desc);
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, Surface** surface) {
    if (!surface || level >= GetLevelCount()) return D3DERR_INVALIDCALL;
    *surface = Surface::OfTexture(this, 0, level);
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, LockedRect* locked, const RECT* rect, DWORD flags) {
    return LockAsRect(*this, 0, level, locked, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level) { return UnlockImage(0, level); }

// ---- cube -----------------------------------------------------------------------------------------

CubeTexture* CubeTexture::Create(Context* context, UINT edge, UINT levels, DWORD usage,
                                 gfx::Format format, D3DPOOL pool) {
    const FormatInfo* info = TextureFormat(format, usage);
    if (!context || !info || !SizeOk(edge, edge, 6)) return nullptr;
    return Keep(new CubeTexture(context, D3DRTYPE_CUBETEXTURE, GL_TEXTURE_CUBE_MAP, *info, edge,
                                edge, 1, levels, 6, usage, pool));
}

HRESULT CubeTexture::GetLevelDesc(UINT level, SurfaceDesc* desc) {
    if (!desc || level >= GetLevelCount()) return D3DERR_INVALIDCALL;
    FillDesc(*this, level, desc);
    return D3D_OK;
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, Surface** surface) {
    // The face value is used both to index images_ and to pick POSITIVE_X + face, so values past
    // NEGATIVE_Z are refused.
    if (!surface || face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= GetLevelCount())
        return D3DERR_INVALIDCALL;
    *surface = Surface::OfTexture(this, face, level);
    return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, LockedRect* locked,
                              const RECT* rect, DWORD flags) {
    return LockAsRect(*this, face, level, locked, rect, flags);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
    return UnlockImage(face, level);
}

// ---- volume ---------------------------------------------------------------------------------------

VolumeTexture* VolumeTexture::Create(Context* context, UINT width, UINT height, UINT depth,
                                     UINT levels, DWORD usage, gfx::Format format,
                                     D3DPOOL pool) {
    const FormatInfo* info = TextureFormat(format, usage);
    // Volumes are sampled only; compressed and depth volumes have no storage here.
    if (!context || !info || info->bytesPerBlock || info->depth ||
        (usage & D3DUSAGE_RENDERTARGET) || !SizeOk(width, height, depth))
        return nullptr;
    // Volumes have a single face; depth goes to BaseTexture so levels shrink in all three
    // dimensions.
    return Keep(new VolumeTexture(context, D3DRTYPE_VOLUMETEXTURE, GL_TEXTURE_3D, *info, width,
                                  height, depth, levels, 1, usage, pool));
}

HRESULT VolumeTexture::GetLevelDesc(UINT level, VolumeDesc* desc) {
    if (!desc || level >= GetLevelCount()) return D3DERR_INVALIDCALL;
    desc->Format = Info().format;
    desc->Type = D3DRTYPE_VOLUME;
    desc->Usage = Usage();
    desc->Pool = Pool();
    desc->Width = LevelWidth(level);
    desc->Height = LevelHeight(level);
    desc->Depth = LevelDepth(level);
    return D3D_OK;
}

HRESULT VolumeTexture::LockBox(UINT level, LockedBox* locked, const Box* box, DWORD flags) {
    // The box goes to LockImage unchanged, including Front and Back.
    return LockImage(0, level, box, flags, locked);
}

HRESULT VolumeTexture::UnlockBox(UINT level) { return UnlockImage(0, level); }

}  // namespace gfx
