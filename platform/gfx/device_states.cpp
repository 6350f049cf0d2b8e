// Render, sampler and texture-stage states: Direct3D's defaults, and their OpenGL form applied at
// the next draw, group by group, only where something changed.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/device.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/texture.h"

namespace gfx {

namespace {

// Groups of render states that map onto one piece of OpenGL state.
enum Group : uint64_t {
    // Each group is one bit of renderGroupsDirty_. ApplyRenderStates issues GL calls for the
    // groups through kPointGroup.
    kDepthGroup = 1u << 0,
    kBlendGroup = 1u << 1,
    kCullGroup = 1u << 2,
    kFillGroup = 1u << 3,
    kStencilGroup = 1u << 4,
    kColorMaskGroup = 1u << 5,
    kScissorGroup = 1u << 6,
    kDepthBiasGroup = 1u << 7,
    kPointGroup = 1u << 8,
    // ApplyRenderStates never reads this bit. SetRenderState notifies the fixed-function program
    // directly for these states.
    kFixedFunctionGroup = 1u << 9,  // read by the built-in program
};

// States that are not listed return 0. They are stored and can be read back, but no GL state
// follows from them.
uint64_t GroupOf(DWORD state) {
    switch (state) {
    case D3DRS_ZENABLE: case D3DRS_ZWRITEENABLE: case D3DRS_ZFUNC: return kDepthGroup;
    case D3DRS_ALPHABLENDENABLE: case D3DRS_SRCBLEND: case D3DRS_DESTBLEND: case D3DRS_BLENDOP:
    case D3DRS_SEPARATEALPHABLENDENABLE: case D3DRS_SRCBLENDALPHA: case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA: case D3DRS_BLENDFACTOR: return kBlendGroup;
    case D3DRS_CULLMODE: return kCullGroup;
    case D3DRS_FILLMODE: return kFillGroup;
    case D3DRS_STENCILENABLE: case D3DRS_STENCILFAIL: case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS: case D3DRS_STENCILFUNC: case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK: case D3DRS_STENCILWRITEMASK: case D3DRS_TWOSIDEDSTENCILMODE:
    case D3DRS_CCW_STENCILFAIL: case D3DRS_CCW_STENCILZFAIL: case D3DRS_CCW_STENCILPASS:
    case D3DRS_CCW_STENCILFUNC: return kStencilGroup;
    case D3DRS_COLORWRITEENABLE: return kColorMaskGroup;
    case D3DRS_SCISSORTESTENABLE: return kScissorGroup;
    case D3DRS_DEPTHBIAS: case D3DRS_SLOPESCALEDEPTHBIAS: return kDepthBiasGroup;
    case D3DRS_POINTSIZE: return kPointGroup;
    case D3DRS_LIGHTING: case D3DRS_AMBIENT: case D3DRS_COLORVERTEX: case D3DRS_LOCALVIEWER:
    case D3DRS_NORMALIZENORMALS: case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE: case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE: case D3DRS_SPECULARENABLE: case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAREF: case D3DRS_ALPHAFUNC: case D3DRS_TEXTUREFACTOR: case D3DRS_FOGENABLE:
    case D3DRS_FOGCOLOR: case D3DRS_FOGTABLEMODE: case D3DRS_FOGVERTEXMODE: case D3DRS_FOGSTART:
    case D3DRS_FOGEND: case D3DRS_FOGDENSITY: case D3DRS_RANGEFOGENABLE:
        return kFixedFunctionGroup;
    default: return 0;
    }
}

// Float-valued render and sampler states are stored as their bit pattern in a DWORD. memcpy copies
// the bits without aliasing problems.
DWORD FloatBits(float f) {
    DWORD bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

float BitsFloat(DWORD bits) {
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// The Direct3D comparisons and GL_NEVER through GL_ALWAYS list the same eight functions in the
// same order, so the offset from NEVER carries over. For example, D3DCMP_NEVER + 3 (LESSEQUAL)
// gives GL_LEQUAL. Any value out of range compares as always.
GLenum Compare(DWORD func) {
    return (func >= D3DCMP_NEVER && func <= D3DCMP_ALWAYS) ? GL_NEVER + (func - D3DCMP_NEVER)
                                                           : GL_ALWAYS;
}

// Unknown factors fall back to GL_ONE.
GLenum BlendFactor(DWORD blend) {
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

// The two "both" factors set the source and imply the destination.
void BlendPair(DWORD source, DWORD destination, GLenum* src, GLenum* dst) {
    // In both "both" cases the destination argument is ignored.
    if (source == D3DBLEND_BOTHSRCALPHA) {
        *src = GL_SRC_ALPHA;
        *dst = GL_ONE_MINUS_SRC_ALPHA;
    } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
        *src = GL_ONE_MINUS_SRC_ALPHA;
        *dst = GL_SRC_ALPHA;
    } else {
        *src = BlendFactor(source);
        *dst = BlendFactor(destination);
    }
}

GLenum BlendOp(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// The saturating Direct3D ops map to GL's clamping INCR and DECR, and the plain ones map to the
// wrapping forms.
GLenum StencilOp(DWORD op) {
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// Mirror-once is drawn as a full mirrored repeat, and wrap or any unknown mode becomes GL_REPEAT.
GLenum Address(DWORD mode) {
    switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

// Anisotropic counts as linear. A mip filter of none selects a filter that ignores mipmaps. For
// example, min LINEAR with mip POINT gives GL_LINEAR_MIPMAP_NEAREST.
GLenum MinFilter(DWORD min, DWORD mip) {
    const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
    if (mip == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip == D3DTEXF_LINEAR || mip == D3DTEXF_ANISOTROPIC)
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    return linear ? GL_LINEAR : GL_NEAREST;
}

}  // namespace

// Zeroes every render, sampler and stage state, then writes the non-zero defaults. The depth test
// defaults on only when a depth-stencil surface exists.
void Device::ResetStates() {
    DWORD* rs = renderStates_.data();
    renderStates_.fill(0);
    rs[D3DRS_ZENABLE] = depthStencil_ ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGSTART] = FloatBits(0.0f);
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_POSITIONDEGREE] = D3DDEGREE_CUBIC;
    rs[D3DRS_NORMALDEGREE] = D3DDEGREE_LINEAR;
    rs[D3DRS_MINTESSELLATIONLEVEL] = FloatBits(1.0f);
    rs[D3DRS_MAXTESSELLATIONLEVEL] = FloatBits(1.0f);
    rs[D3DRS_ADAPTIVETESS_Z] = FloatBits(1.0f);
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_COLORWRITEENABLE1] = 0xF;
    rs[D3DRS_COLORWRITEENABLE2] = 0xF;
    rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    for (auto& sampler : samplerStates_) {
        sampler.fill(0);
        sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sampler[D3DSAMP_MAXANISOTROPY] = 1;
    }
    for (DWORD stage = 0; stage < kTextureStageCount; ++stage) {
        auto& s = stageStates_[stage];
        s.fill(0);
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        s[D3DTSS_TEXCOORDINDEX] = stage;
        s[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    // Every group and all 16 sampler bits are marked dirty, so the next PrepareDraw reissues all
    // GL state. fixedFunction_ is tested, because it can be null here.
    renderGroupsDirty_ = ~0ull;
    samplersDirty_ = 0xFFFF;
    if (fixedFunction_) fixedFunction_->StatesChanged();
}

// Setting a state to its current value does nothing. A state outside every group is stored but
// marks nothing dirty.
HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
    if (renderStates_[state] == value) return D3D_OK;
    renderStates_[state] = value;
    const uint64_t group = GroupOf(state);
    renderGroupsDirty_ |= group;
    if (group == kFixedFunctionGroup) fixedFunction_->StatesChanged();
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state >= kRenderStateCount || !value) return D3DERR_INVALIDCALL;
    *value = renderStates_[state];
    return D3D_OK;
}

// Each sampler has one dirty bit, and a changed value reapplies all of that sampler's parameters
// at the next draw.
HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (sampler >= samplerStates_.size() || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    if (samplerStates_[sampler][type] == value) return D3D_OK;
    samplerStates_[sampler][type] = value;
    samplersDirty_ |= 1u << sampler;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (sampler >= samplerStates_.size() || type >= kSamplerStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = samplerStates_[sampler][type];
    return D3D_OK;
}

// Stage states have no dirty bits. Every change notifies the fixed-function program, which reads
// them at the next draw.
HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= kTextureStageCount || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
    if (stageStates_[stage][type] == value) return D3D_OK;
    stageStates_[stage][type] = value;
    fixedFunction_->StatesChanged();
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (stage >= kTextureStageCount || type >= kTextureStageStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = stageStates_[stage][type];
    return D3D_OK;
}

// The device holds one reference per bound texture. The unit's dirty bit makes PrepareDraw rebind
// it.
HRESULT Device::SetTexture(DWORD stage, BaseTexture* texture) {
    if (stage >= textures_.size()) return D3DERR_INVALIDCALL;
    if (textures_[stage] == texture) return D3D_OK;
    if (texture) texture->AddRef();
    if (textures_[stage]) textures_[stage]->Release();
    textures_[stage] = texture;
    texturesDirty_ |= 1u << stage;
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, BaseTexture** texture) {
    if (stage >= textures_.size() || !texture) return D3DERR_INVALIDCALL;
    *texture = textures_[stage];
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

// Marks four groups dirty so that the next draw reissues the color mask, depth, stencil and
// scissor state from renderStates_.
void Device::InvalidateClearStates() {
    renderGroupsDirty_ |= kColorMaskGroup | kDepthGroup | kStencilGroup | kScissorGroup;
}

void Device::ApplyRenderStates() {
    // The flags are read and cleared before any GL call, so each group is applied once per pass.
    const uint64_t dirty = renderGroupsDirty_;
    renderGroupsDirty_ = 0;
    const DWORD* rs = renderStates_.data();
    if (dirty & kDepthGroup) {
        if (rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(Compare(rs[D3DRS_ZFUNC]));
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        // The depth write mask is applied even when the depth test is off.
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    }
    if (dirty & kBlendGroup) {
        if (rs[D3DRS_ALPHABLENDENABLE]) {
            glEnable(GL_BLEND);
            GLenum src, dst, srcAlpha, dstAlpha;
            BlendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], &src, &dst);
            GLenum op = BlendOp(rs[D3DRS_BLENDOP]), opAlpha = op;
            if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
                BlendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], &srcAlpha, &dstAlpha);
                opAlpha = BlendOp(rs[D3DRS_BLENDOPALPHA]);
            } else {
                srcAlpha = src;
                dstAlpha = dst;
            }
            glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
            glBlendEquationSeparate(op, opAlpha);
            const DWORD f = rs[D3DRS_BLENDFACTOR];
            // The blend factor is unpacked as A8R8G8B8. For example, 0x80FF0000 gives (1, 0, 0,
            // about 0.502).
            glBlendColor(static_cast<float>((f >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((f >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(f & 0xFF) / 255.0f, static_cast<float>(f >> 24) / 255.0f);
        } else {
            glDisable(GL_BLEND);
        }
    }
    if (dirty & kCullGroup) {
        // Clip control's upper-left origin keeps the facing of clip space, where a triangle
        // clockwise on the screen is clockwise too.
        const DWORD cull = rs[D3DRS_CULLMODE];
        if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CW);
            // With clockwise as front, D3DCULL_CCW culls counterclockwise triangles, which GL sees
            // as back faces.
            glCullFace(cull == D3DCULL_CCW ? GL_BACK : GL_FRONT);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }
    if (dirty & kFillGroup) {
        const DWORD fill = rs[D3DRS_FILLMODE];
        glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                         : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                     : GL_FILL);
    }
    if (dirty & kStencilGroup) {
        if (rs[D3DRS_STENCILENABLE]) {
            glEnable(GL_STENCIL_TEST);
            // Only the low 8 bits of the reference value are used.
            const GLint ref = static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF);
            const GLuint mask = rs[D3DRS_STENCILMASK];
            // Clockwise faces are OpenGL's front faces here (see the cull group).
            glStencilFuncSeparate(GL_FRONT, Compare(rs[D3DRS_STENCILFUNC]), ref, mask);
            glStencilOpSeparate(GL_FRONT, StencilOp(rs[D3DRS_STENCILFAIL]),
                                StencilOp(rs[D3DRS_STENCILZFAIL]), StencilOp(rs[D3DRS_STENCILPASS]));
            const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
            // Without two-sided mode, back faces use the same function and ops as front faces.
            glStencilFuncSeparate(GL_BACK,
                                  Compare(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]),
                                  ref, mask);
            glStencilOpSeparate(
                GL_BACK, StencilOp(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                StencilOp(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                StencilOp(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
            // The stencil write mask is set only while the stencil test is enabled.
            glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
    }
    if (dirty & kColorMaskGroup) {
        const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
        glColorMask((mask & D3DCOLORWRITEENABLE_RED) ? GL_TRUE : GL_FALSE,
                    (mask & D3DCOLORWRITEENABLE_GREEN) ? GL_TRUE : GL_FALSE,
                    (mask & D3DCOLORWRITEENABLE_BLUE) ? GL_TRUE : GL_FALSE,
                    (mask & D3DCOLORWRITEENABLE_ALPHA) ? GL_TRUE : GL_FALSE);
    }
    if (dirty & kScissorGroup) {
        if (rs[D3DRS_SCISSORTESTENABLE]) {
            glEnable(GL_SCISSOR_TEST);
            // An inverted rectangle gives a width or height of 0. For example, left 10 and right 5
            // give width 0.
            glScissor(scissor_.left, scissor_.top, std::max(0, scissor_.right - scissor_.left),
                      std::max(0, scissor_.bottom - scissor_.top));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    }
    if (dirty & kDepthBiasGroup) {
        const float bias = BitsFloat(rs[D3DRS_DEPTHBIAS]);
        const float slope = BitsFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
        // For example, a bias of 0.0001 becomes an offset of about 1678 units.
        if (bias != 0.0f || slope != 0.0f) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            // The bias is in depth units; OpenGL counts steps of a 24-bit depth buffer.
            glPolygonOffset(slope, bias * 16777216.0f);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
    }
    // Point sizes below 1 are raised to 1.
    if (dirty & kPointGroup) glPointSize(std::max(1.0f, BitsFloat(rs[D3DRS_POINTSIZE])));
}

void Device::ApplySamplers() {
    uint32_t dirty = samplersDirty_;
    samplersDirty_ = 0;
    // The loop walks the dirty bits from lowest to highest and reapplies every parameter of each
    // sampler found.
    while (dirty) {
        const unsigned unit = static_cast<unsigned>(__builtin_ctz(dirty));
        dirty &= dirty - 1;
        const auto& s = samplerStates_[unit];
        const GLuint sampler = samplers_[unit];
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(Address(s[D3DSAMP_ADDRESSU])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(Address(s[D3DSAMP_ADDRESSV])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(Address(s[D3DSAMP_ADDRESSW])));
        const DWORD border = s[D3DSAMP_BORDERCOLOR];
        // The border color is unpacked as A8R8G8B8, in the same way as the blend factor.
        const float color[4] = {static_cast<float>((border >> 16) & 0xFF) / 255.0f,
                                static_cast<float>((border >> 8) & 0xFF) / 255.0f,
                                static_cast<float>(border & 0xFF) / 255.0f,
                                static_cast<float>(border >> 24) / 255.0f};
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, color);
        const DWORD mag = s[D3DSAMP_MAGFILTER];
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                            (mag == D3DTEXF_LINEAR || mag == D3DTEXF_ANISOTROPIC) ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                            static_cast<GLint>(MinFilter(s[D3DSAMP_MINFILTER], s[D3DSAMP_MIPFILTER])));
        // The LOD bias is stored as float bits. The maximum mip level becomes GL's minimum LOD.
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, BitsFloat(s[D3DSAMP_MIPMAPLODBIAS]));
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(s[D3DSAMP_MAXMIPLEVEL]));
        // Anisotropy is set only when anisotropy_ is set. Non-anisotropic filters get 1, and
        // anisotropic ones get the state's value, raised to at least 1.
        if (anisotropy_) {
            const bool anisotropic = s[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC ||
                                     mag == D3DTEXF_ANISOTROPIC;
            glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                anisotropic ? static_cast<float>(std::max<DWORD>(s[D3DSAMP_MAXANISOTROPY], 1)) : 1.0f);
        }
    }
}

}  // namespace gfx
