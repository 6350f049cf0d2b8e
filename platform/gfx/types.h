// Records, enumerations and constants of the graphics device: formats, pools, usages, vertex
// formats, primitive types, lights, materials, viewports, capabilities and result codes. State
// numbers (render, texture-stage and sampler states and their values) are in state_values.h.
#pragma once

#include "platform/gfx/state_values.h"
#include "platform/os/os.h"
#include "platform/os/types.h"

namespace gfx {

// ---- results ------------------------------------------------------------------------------------
constexpr HRESULT MakeD3dResult(unsigned code) {
    // The code is or-ed under the 0x8876 prefix with the sign bit set, so FAILED reports each
    // result; code 2156 gives 0x8876086C.
    return static_cast<HRESULT>(0x88760000u | code);
}
// D3D_OK is S_OK, so SUCCEEDED and FAILED treat it like any system success.
constexpr HRESULT D3D_OK = S_OK;
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeD3dResult(2072);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = MakeD3dResult(2073);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MakeD3dResult(2087);
constexpr HRESULT D3DERR_NOTFOUND = MakeD3dResult(2150);
constexpr HRESULT D3DERR_MOREDATA = MakeD3dResult(2151);
constexpr HRESULT D3DERR_DEVICELOST = MakeD3dResult(2152);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeD3dResult(2154);
// The codes need not be in order, since each is only or-ed into the low 16 bits; 380 yields
// 0x8876017C.
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeD3dResult(380);
constexpr HRESULT D3DERR_INVALIDCALL = MakeD3dResult(2156);
constexpr HRESULT D3DERR_WASSTILLDRAWING = MakeD3dResult(540);

constexpr UINT D3D_SDK_VERSION = 32;
constexpr UINT D3DADAPTER_DEFAULT = 0;

// ---- colours ------------------------------------------------------------------------------------
using D3DCOLOR = uint32_t;  // 0xAARRGGBB

constexpr D3DCOLOR D3DCOLOR_ARGB(unsigned a, unsigned r, unsigned g, unsigned b) {
    // Each channel is masked to eight bits before the shift, so (255, 16, 32, 64) gives
    // 0xFF102040, and an out-of-range 0x1FF still adds only 0xFF.
    return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}
constexpr D3DCOLOR D3DCOLOR_RGBA(unsigned r, unsigned g, unsigned b, unsigned a) {
    // It takes alpha last but builds the same value, so D3DCOLOR_RGBA(1, 2, 3, 4) equals
    // D3DCOLOR_ARGB(4, 1, 2, 3).
    return D3DCOLOR_ARGB(a, r, g, b);
}
constexpr D3DCOLOR D3DCOLOR_XRGB(unsigned r, unsigned g, unsigned b) {
    // Alpha is fixed at 0xFF.
    return D3DCOLOR_ARGB(0xFF, r, g, b);
}

// Float channels, used by Light and Material below.
struct ColorValue {
    float r, g, b, a;
};

struct Vector {
    float x, y, z;
};

// ---- formats ------------------------------------------------------------------------------------
constexpr DWORD MakeFourCc(char a, char b, char c, char d) {
    // The first character lands in the lowest byte: 'D','X','T','1' packs to 0x31545844, far above
    // the small numbered formats, so the two kinds do not collide.
    return static_cast<DWORD>(static_cast<unsigned char>(a)) |
           (static_cast<DWORD>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<DWORD>(static_cast<unsigned char>(c)) << 16) |
           (static_cast<DWORD>(static_cast<unsigned char>(d)) << 24);
}

// Of these, ImageFormatOf maps only A8R8G8B8, X8R8G8B8 and L8, and LoadSurfaceFromMemory also
// reads A32B32G32R32F; the texture-file functions reject the rest.
enum Format : DWORD {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_A8 = 28,
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_X8B8G8R8 = 33,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_G16R16 = 34,
    D3DFMT_A16B16G16R16 = 36,
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_V8U8 = 60,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_L16 = 81,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_R16F = 111,
    D3DFMT_G16R16F = 112,
    D3DFMT_A16B16G16R16F = 113,
    D3DFMT_R32F = 114,
    D3DFMT_G32R32F = 115,
    D3DFMT_A32B32G32R32F = 116,
    D3DFMT_DXT1 = MakeFourCc('D', 'X', 'T', '1'),
    D3DFMT_DXT2 = MakeFourCc('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = MakeFourCc('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = MakeFourCc('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = MakeFourCc('D', 'X', 'T', '5'),
    D3DFMT_FORCE_DWORD = 0x7FFFFFFF,
};

// Each descriptor's Pool holds one of these; the values are plain indices, not bits.
enum D3DPOOL : DWORD {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
};

// The Type in each descriptor; SaveTextureToFile compares a texture's GetType against
// D3DRTYPE_VOLUMETEXTURE.
enum D3DRESOURCETYPE : DWORD {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

enum D3DMULTISAMPLE_TYPE : DWORD {
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_NONMASKABLE = 1,
};

// Each usage value is a single bit, so several can be or-ed into a descriptor's Usage.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x00000002;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x00000010;
constexpr DWORD D3DUSAGE_DONOTCLIP = 0x00000020;
constexpr DWORD D3DUSAGE_POINTS = 0x00000040;
constexpr DWORD D3DUSAGE_NPATCHES = 0x00000100;
constexpr DWORD D3DUSAGE_DYNAMIC = 0x00000200;
constexpr DWORD D3DUSAGE_AUTOGENMIPMAP = 0x00000400;

// These are bits for LockRect's last argument; ReadSurface passes D3DLOCK_READONLY and
// WriteSurface passes 0.
constexpr DWORD D3DLOCK_READONLY = 0x00000010;
constexpr DWORD D3DLOCK_DISCARD = 0x00002000;
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x00001000;
constexpr DWORD D3DLOCK_NOSYSLOCK = 0x00000800;
constexpr DWORD D3DLOCK_NO_DIRTY_UPDATE = 0x00008000;

// Faces are numbered 0 to 5 in the order +X, -X, +Y, -Y, +Z, -Z, so a face can index a six-entry
// array.
enum D3DCUBEMAP_FACES : DWORD {
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

// Sampler filters are state values (D3DTEXF_* in state_values.h); the type names the argument.
using D3DTEXTUREFILTERTYPE = DWORD;

// Texture addressing (D3DSAMP_ADDRESSU/V/W values).
constexpr DWORD D3DTADDRESS_WRAP = 1;
constexpr DWORD D3DTADDRESS_MIRROR = 2;
constexpr DWORD D3DTADDRESS_CLAMP = 3;
constexpr DWORD D3DTADDRESS_BORDER = 4;
constexpr DWORD D3DTADDRESS_MIRRORONCE = 5;

// Stencil operations (D3DRS_STENCILFAIL/ZFAIL/PASS values).
constexpr DWORD D3DSTENCILOP_KEEP = 1;
constexpr DWORD D3DSTENCILOP_ZERO = 2;
constexpr DWORD D3DSTENCILOP_REPLACE = 3;
constexpr DWORD D3DSTENCILOP_INCRSAT = 4;
constexpr DWORD D3DSTENCILOP_DECRSAT = 5;
constexpr DWORD D3DSTENCILOP_INVERT = 6;
constexpr DWORD D3DSTENCILOP_INCR = 7;
constexpr DWORD D3DSTENCILOP_DECR = 8;

// D3DRS_COLORWRITEENABLE bits.
constexpr DWORD D3DCOLORWRITEENABLE_RED = 1;
constexpr DWORD D3DCOLORWRITEENABLE_GREEN = 2;
constexpr DWORD D3DCOLORWRITEENABLE_BLUE = 4;
constexpr DWORD D3DCOLORWRITEENABLE_ALPHA = 8;

// Texture-argument modifiers, or-ed onto a D3DTA_* value.
constexpr DWORD D3DTA_COMPLEMENT = 0x00000010;
constexpr DWORD D3DTA_ALPHAREPLICATE = 0x00000020;

using D3DRENDERSTATETYPE = DWORD;
using D3DTEXTURESTAGESTATETYPE = DWORD;
using D3DSAMPLERSTATETYPE = DWORD;

// ---- records of resources -----------------------------------------------------------------------
struct SurfaceDesc {
    // Width and Height are in texels; the texture-file functions check rectangles against them and
    // map Format through ImageFormatOf.
    gfx::Format Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

struct VolumeDesc {
    gfx::Format Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Width;
    UINT Height;
    UINT Depth;
};

struct VertexBufferDesc {
    gfx::Format Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
};

struct IndexBufferDesc {
    gfx::Format Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
};

// Pitch is the byte step from one row to the next and can exceed width times texel size.
// ReadSurface and WriteSurface advance by it one row at a time and treat pBits as the locked
// rectangle's top-left texel.
struct LockedRect {
    INT Pitch;
    void* pBits;
};

// RowPitch steps between rows and SlicePitch between the depth slices of a locked volume.
struct LockedBox {
    INT RowPitch;
    INT SlicePitch;
    void* pBits;
};

// Unsigned bounds in three dimensions; Front and Back bound the depth range.
struct Box {
    UINT Left, Top, Right, Bottom, Front, Back;
};

struct D3DRECT {
    LONG x1, y1, x2, y2;
};

// ---- vertex formats -----------------------------------------------------------------------------
constexpr DWORD D3DFVF_RESERVED0 = 0x001;
// The mask covers every position code from XYZ to XYZB5, plus bit 14, the bit that turns XYZ
// (0x002) into XYZW (0x4002).
constexpr DWORD D3DFVF_POSITION_MASK = 0x400E;
constexpr DWORD D3DFVF_XYZ = 0x002;
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_XYZB1 = 0x006;
constexpr DWORD D3DFVF_XYZB2 = 0x008;
constexpr DWORD D3DFVF_XYZB3 = 0x00A;
constexpr DWORD D3DFVF_XYZB4 = 0x00C;
constexpr DWORD D3DFVF_XYZB5 = 0x00E;
constexpr DWORD D3DFVF_XYZW = 0x4002;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_PSIZE = 0x020;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
// The coordinate-set count sits in bits 8 to 11: D3DFVF_TEX2 is 2 << 8, and (fvf & mask) >> shift
// gets the count back.
constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;
constexpr DWORD D3DFVF_TEX0 = 0x000;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DFVF_TEX2 = 0x200;
constexpr DWORD D3DFVF_TEX3 = 0x300;
constexpr DWORD D3DFVF_TEX4 = 0x400;
constexpr DWORD D3DFVF_TEX5 = 0x500;
constexpr DWORD D3DFVF_TEX6 = 0x600;
constexpr DWORD D3DFVF_TEX7 = 0x700;
constexpr DWORD D3DFVF_TEX8 = 0x800;
constexpr DWORD D3DFVF_LASTBETA_UBYTE4 = 0x1000;
constexpr DWORD D3DFVF_LASTBETA_D3DCOLOR = 0x8000;

// Texture-coordinate set sizes: two bits per set above bit 16 (0 means two floats).
constexpr DWORD D3DFVF_TEXTUREFORMAT2 = 0;
constexpr DWORD D3DFVF_TEXTUREFORMAT1 = 3;
constexpr DWORD D3DFVF_TEXTUREFORMAT3 = 1;
constexpr DWORD D3DFVF_TEXTUREFORMAT4 = 2;
// Set 1 with one float gives 3 << 18 = 0xC0000; sets are two bits apart from bit 16, so sets 0 to
// 7 use bits 16 to 31.
constexpr DWORD D3DFVF_TEXCOORDSIZE1(unsigned set) { return D3DFVF_TEXTUREFORMAT1 << (set * 2 + 16); }
// It returns 0 for every set, so or-ing it into a vertex format changes nothing and the set keeps
// the two-float default.
constexpr DWORD D3DFVF_TEXCOORDSIZE2(unsigned) { return D3DFVF_TEXTUREFORMAT2; }
constexpr DWORD D3DFVF_TEXCOORDSIZE3(unsigned set) { return D3DFVF_TEXTUREFORMAT3 << (set * 2 + 16); }
constexpr DWORD D3DFVF_TEXCOORDSIZE4(unsigned set) { return D3DFVF_TEXTUREFORMAT4 << (set * 2 + 16); }

// Element types for a VertexElement's Type byte; UNUSED (17) marks the terminator.
enum D3DDECLTYPE : BYTE {
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_SHORT2 = 6,
    D3DDECLTYPE_SHORT4 = 7,
    D3DDECLTYPE_UBYTE4N = 8,
    D3DDECLTYPE_SHORT2N = 9,
    D3DDECLTYPE_SHORT4N = 10,
    D3DDECLTYPE_USHORT2N = 11,
    D3DDECLTYPE_USHORT4N = 12,
    D3DDECLTYPE_UDEC3 = 13,
    D3DDECLTYPE_DEC3N = 14,
    D3DDECLTYPE_FLOAT16_2 = 15,
    D3DDECLTYPE_FLOAT16_4 = 16,
    D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLMETHOD : BYTE {
    D3DDECLMETHOD_DEFAULT = 0,
};

enum D3DDECLUSAGE : BYTE {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_PSIZE = 4,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    D3DDECLUSAGE_TESSFACTOR = 8,
    D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10,
    D3DDECLUSAGE_FOG = 11,
    D3DDECLUSAGE_DEPTH = 12,
    D3DDECLUSAGE_SAMPLE = 13,
};

// Offset is the byte offset inside a vertex of stream Stream. Type, Method and Usage store the
// enumerations above as bytes, and UsageIndex tells apart elements of the same usage, such as
// TEXCOORD 0 and 1.
struct VertexElement {
    WORD Stream;
    WORD Offset;
    BYTE Type;
    BYTE Method;
    BYTE Usage;
    BYTE UsageIndex;
};

// A declaration array ends with this element, which is known by its stream 0xFF and type UNUSED.
constexpr VertexElement D3DDECL_END() { return {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}; }
constexpr UINT MAXD3DDECLLENGTH = 64;

// ---- drawing --------------------------------------------------------------------------------------
enum D3DPRIMITIVETYPE : DWORD {
    // The values start at 1; 0 is not a primitive type.
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// Clear flags are bits, so target, depth and stencil can be cleared in one call by or-ing them.
constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
constexpr DWORD D3DCLEAR_STENCIL = 0x4;

enum D3DTRANSFORMSTATETYPE : DWORD {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_TEXTURE1 = 17,
    D3DTS_TEXTURE2 = 18,
    D3DTS_TEXTURE3 = 19,
    D3DTS_TEXTURE4 = 20,
    D3DTS_TEXTURE5 = 21,
    D3DTS_TEXTURE6 = 22,
    D3DTS_TEXTURE7 = 23,
    D3DTS_WORLD = 256,
    D3DTS_WORLD1 = 257,
    D3DTS_WORLD2 = 258,
    D3DTS_WORLD3 = 259,
};
// World matrices start at 256, so D3DTS_WORLDMATRIX(3) gives 259, the same as D3DTS_WORLD3.
constexpr D3DTRANSFORMSTATETYPE D3DTS_WORLDMATRIX(unsigned index) {
    return static_cast<D3DTRANSFORMSTATETYPE>(index + 256);
}

// X, Y, Width and Height are in pixels of the render target; MinZ and MaxZ bound the depth range.
struct Viewport {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

enum D3DLIGHTTYPE : DWORD {
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
};

// Which members matter depends on Type. Position, Range and the attenuations apply to point and
// spot lights, Direction to spot and directional lights, and Falloff, Theta and Phi to spot lights
// only.
struct Light {
    D3DLIGHTTYPE Type;
    ColorValue Diffuse;
    ColorValue Specular;
    ColorValue Ambient;
    Vector Position;
    Vector Direction;
    float Range;
    float Falloff;
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta;
    float Phi;
};

// Power is the specular exponent.
struct Material {
    ColorValue Diffuse;
    ColorValue Ambient;
    ColorValue Specular;
    ColorValue Emissive;
    float Power;
};

// ---- queries -------------------------------------------------------------------------------------
enum D3DQUERYTYPE : DWORD {
    D3DQUERYTYPE_EVENT = 8,
    D3DQUERYTYPE_OCCLUSION = 9,
};
// Issue flags are bits: an occlusion query is bracketed by BEGIN and END, while an event query
// takes END only.
constexpr DWORD D3DISSUE_END = 1 << 0;
constexpr DWORD D3DISSUE_BEGIN = 1 << 1;
constexpr DWORD D3DGETDATA_FLUSH = 1 << 0;

// ---- device creation -----------------------------------------------------------------------------
enum D3DDEVTYPE : DWORD {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_NULLREF = 4,
};

// Creation flags are or-ed into one value, and each of the three vertex-processing flags is its
// own bit.
constexpr DWORD D3DCREATE_FPU_PRESERVE = 0x00000002;
constexpr DWORD D3DCREATE_MULTITHREADED = 0x00000004;
constexpr DWORD D3DCREATE_PUREDEVICE = 0x00000010;
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;
constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x00000080;

enum D3DSWAPEFFECT : DWORD {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
};

enum D3DBACKBUFFER_TYPE : DWORD {
    D3DBACKBUFFER_TYPE_MONO = 0,
};

// Bits for PresentParameters::Flags.
constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;
constexpr DWORD D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL = 0x00000002;
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x00000001;
// IMMEDIATE is the top bit, set apart from the small interval counts DEFAULT and ONE.
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

// Flags holds D3DPRESENTFLAG_* bits, and PresentationInterval holds one D3DPRESENT_INTERVAL_*
// value.
struct PresentParameters {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    Format BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    os::HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    Format AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct DisplayMode {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    gfx::Format Format;
};

// ---- capabilities --------------------------------------------------------------------------------
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
constexpr DWORD D3DDEVCAPS_HWRASTERIZATION = 0x00080000;
constexpr DWORD D3DDEVCAPS_PUREDEVICE = 0x00100000;

// The high half marks a vertex-shader version: D3DVS_VERSION(2, 0) gives 0xFFFE0200. Minor is not
// masked, so it must stay below 256 to keep out of the major's byte.
constexpr DWORD D3DVS_VERSION(unsigned major, unsigned minor) {
    return 0xFFFE0000u | (major << 8) | minor;
}
// Same layout with the prefix 0xFFFF, so D3DPS_VERSION(1, 4) gives 0xFFFF0104, which is distinct
// from the vertex values for small majors.
constexpr DWORD D3DPS_VERSION(unsigned major, unsigned minor) {
    return 0xFFFF0000u | (major << 8) | minor;
}

// The members the engine and the layer read; the values describe what this device does.
struct Caps {
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    // Holds the D3DDEVCAPS_* bits defined above.
    DWORD DevCaps;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxVolumeExtent;
    DWORD MaxAnisotropy;
    DWORD MaxTextureBlendStages;
    DWORD MaxSimultaneousTextures;
    DWORD MaxActiveLights;
    DWORD MaxUserClipPlanes;
    DWORD MaxVertexBlendMatrices;
    float MaxPointSize;
    DWORD MaxPrimitiveCount;
    DWORD MaxVertexIndex;
    DWORD MaxStreams;
    DWORD MaxStreamStride;
    // VertexShaderVersion and PixelShaderVersion hold values built by D3DVS_VERSION and
    // D3DPS_VERSION.
    DWORD VertexShaderVersion;
    DWORD MaxVertexShaderConst;
    DWORD PixelShaderVersion;
    DWORD NumSimultaneousRTs;
};

}  // namespace gfx
