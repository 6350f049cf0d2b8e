// Textures: 2D, cube and volume, each a chain of levels. Lockable textures keep their texels in
// memory laid out as the locks show them (top row first, rows Pitch bytes apart); a lock and
// unlock may come from another thread, and the changed levels reach OpenGL on the main thread when
// the texture is next used. Render-target textures live only in OpenGL.
#pragma once

#include <epoxy/gl.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/gfx/formats.h"
#include "platform/gfx/types.h"
#include "platform/gfx/unknown.h"

namespace gfx {

class Context;
class Surface;

class BaseTexture : public Unknown {
public:
    DWORD GetLevelCount() const { return levels_; }
    D3DRESOURCETYPE GetType() const { return type_; }

    // For the device and its surfaces, main thread only.
    GLenum GlTarget() const { return target_; }
    GLuint GlName();  // after uploading levels changed through locks
    const FormatInfo& Info() const { return *info_; }
    DWORD Usage() const { return usage_; }
    D3DPOOL Pool() const { return pool_; }
    UINT LevelWidth(UINT level) const;
    UINT LevelHeight(UINT level) const;
    UINT LevelDepth(UINT level) const;
    bool Lockable() const { return !(usage_ & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)); }
    // Locks a rectangle (null: the whole level) of one face's level; the box form serves volumes.
    HRESULT LockImage(UINT face, UINT level, const Box* box, DWORD flags, LockedBox* out);
    HRESULT UnlockImage(UINT face, UINT level);

protected:
    // Creates the OpenGL texture with every level; Valid() tells whether that worked.
    BaseTexture(Context* context, D3DRESOURCETYPE type, GLenum target, const FormatInfo& info,
                UINT width, UINT height, UINT depth, UINT levels, UINT faces, DWORD usage,
                D3DPOOL pool);
    ~BaseTexture() override;

public:
    bool Valid() const { return name_ != 0; }
    // Level count of a full chain down to 1x1(x1), the count for a request of 0 levels.
    static UINT FullChain(UINT width, UINT height, UINT depth);

private:
    struct Image {
        std::vector<BYTE> bytes;
        bool locked = false;
        bool dirty = false;
    };
    Image* FindImage(UINT face, UINT level);
    void Upload(UINT face, UINT level, const Image& image);

    Context* context_;
    D3DRESOURCETYPE type_;
    GLenum target_;
    const FormatInfo* info_;
    UINT width_, height_, depth_;
    UINT levels_;
    UINT faces_;
    DWORD usage_;
    D3DPOOL pool_;
    GLuint name_ = 0;
    std::mutex mutex_;  // guards images_ between a locking thread and the uploading main thread
    std::vector<Image> images_;  // face * levels + level
    std::atomic<bool> anyDirty_{false};
};

class Texture : public BaseTexture {
public:
    // Null when the format has no storage here or OpenGL could not make the texture.
    static Texture* Create(Context* context, UINT width, UINT height, UINT levels, DWORD usage,
                           gfx::Format format, D3DPOOL pool);

    HRESULT GetLevelDesc(UINT level, SurfaceDesc* desc);
    HRESULT GetSurfaceLevel(UINT level, Surface** surface);
    HRESULT LockRect(UINT level, LockedRect* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);

private:
    using BaseTexture::BaseTexture;
};

class CubeTexture : public BaseTexture {
public:
    static CubeTexture* Create(Context* context, UINT edge, UINT levels, DWORD usage,
                               gfx::Format format, D3DPOOL pool);

    HRESULT GetLevelDesc(UINT level, SurfaceDesc* desc);
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, Surface** surface);
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, LockedRect* locked, const RECT* rect,
                     DWORD flags);
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level);

private:
    using BaseTexture::BaseTexture;
};

class VolumeTexture : public BaseTexture {
public:
    static VolumeTexture* Create(Context* context, UINT width, UINT height, UINT depth,
                                 UINT levels, DWORD usage, gfx::Format format, D3DPOOL pool);

    HRESULT GetLevelDesc(UINT level, VolumeDesc* desc);
    HRESULT LockBox(UINT level, LockedBox* locked, const Box* box, DWORD flags);
    HRESULT UnlockBox(UINT level);

private:
    using BaseTexture::BaseTexture;
};

}  // namespace gfx
