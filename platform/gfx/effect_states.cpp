/*
 * Turns the state and value words of effect files into Direct3D numbers by a linear,
 * case-insensitive search of constant name tables. A state lookup tries the word as written, then
 * with its kind's prefix added. A value lookup tries a full name in the shared value table and
 * then the extra address and stencil names. For a short word, it then finds the prefix of the
 * group the state belongs to and tries that prefix plus the word. Nothing is cached or shared
 * between calls.
 */
#include "platform/gfx/effect_states.h"

#include <strings.h>

#include <iterator>

#include "platform/gfx/effect_state_names.h"
#include "platform/gfx/types.h"

namespace gfx::fx {

namespace {

// Values that the state-number table leaves to types.h.
constexpr StateName kExtraValueNames[] = {
    {"D3DTADDRESS_WRAP", D3DTADDRESS_WRAP},
    {"D3DTADDRESS_MIRROR", D3DTADDRESS_MIRROR},
    {"D3DTADDRESS_CLAMP", D3DTADDRESS_CLAMP},
    {"D3DTADDRESS_BORDER", D3DTADDRESS_BORDER},
    {"D3DTADDRESS_MIRRORONCE", D3DTADDRESS_MIRRORONCE},
    {"D3DSTENCILOP_KEEP", D3DSTENCILOP_KEEP},
    {"D3DSTENCILOP_ZERO", D3DSTENCILOP_ZERO},
    {"D3DSTENCILOP_REPLACE", D3DSTENCILOP_REPLACE},
    {"D3DSTENCILOP_INCRSAT", D3DSTENCILOP_INCRSAT},
    {"D3DSTENCILOP_DECRSAT", D3DSTENCILOP_DECRSAT},
    {"D3DSTENCILOP_INVERT", D3DSTENCILOP_INVERT},
    {"D3DSTENCILOP_INCR", D3DSTENCILOP_INCR},
    {"D3DSTENCILOP_DECR", D3DSTENCILOP_DECR},
};

// The group of short value names each state takes.
struct ValueGroup {
    // A full state name, turned into its number through the state table on each lookup, so a name
    // missing from that table makes its group unreachable.
    const char* state;
    // Put in front of a short value word, e.g. "D3DCULL_" + "CCW".
    const char* prefix;
};

constexpr ValueGroup kRenderGroups[] = {
    {"D3DRS_ZENABLE", "D3DZB_"},
    {"D3DRS_FILLMODE", "D3DFILL_"},
    {"D3DRS_SHADEMODE", "D3DSHADE_"},
    {"D3DRS_SRCBLEND", "D3DBLEND_"},
    {"D3DRS_DESTBLEND", "D3DBLEND_"},
    {"D3DRS_SRCBLENDALPHA", "D3DBLEND_"},
    {"D3DRS_DESTBLENDALPHA", "D3DBLEND_"},
    {"D3DRS_CULLMODE", "D3DCULL_"},
    {"D3DRS_ZFUNC", "D3DCMP_"},
    {"D3DRS_ALPHAFUNC", "D3DCMP_"},
    {"D3DRS_STENCILFUNC", "D3DCMP_"},
    {"D3DRS_CCW_STENCILFUNC", "D3DCMP_"},
    {"D3DRS_FOGTABLEMODE", "D3DFOG_"},
    {"D3DRS_FOGVERTEXMODE", "D3DFOG_"},
    {"D3DRS_STENCILFAIL", "D3DSTENCILOP_"},
    {"D3DRS_STENCILZFAIL", "D3DSTENCILOP_"},
    {"D3DRS_STENCILPASS", "D3DSTENCILOP_"},
    {"D3DRS_CCW_STENCILFAIL", "D3DSTENCILOP_"},
    {"D3DRS_CCW_STENCILZFAIL", "D3DSTENCILOP_"},
    {"D3DRS_CCW_STENCILPASS", "D3DSTENCILOP_"},
    {"D3DRS_BLENDOP", "D3DBLENDOP_"},
    {"D3DRS_BLENDOPALPHA", "D3DBLENDOP_"},
    {"D3DRS_DIFFUSEMATERIALSOURCE", "D3DMCS_"},
    {"D3DRS_SPECULARMATERIALSOURCE", "D3DMCS_"},
    {"D3DRS_AMBIENTMATERIALSOURCE", "D3DMCS_"},
    {"D3DRS_EMISSIVEMATERIALSOURCE", "D3DMCS_"},
    {"D3DRS_VERTEXBLEND", "D3DVBF_"},
};

constexpr ValueGroup kSamplerGroups[] = {
    {"D3DSAMP_ADDRESSU", "D3DTADDRESS_"},
    {"D3DSAMP_ADDRESSV", "D3DTADDRESS_"},
    {"D3DSAMP_ADDRESSW", "D3DTADDRESS_"},
    {"D3DSAMP_MAGFILTER", "D3DTEXF_"},
    {"D3DSAMP_MINFILTER", "D3DTEXF_"},
    {"D3DSAMP_MIPFILTER", "D3DTEXF_"},
};

// The first entry whose name matches, ignoring case, wins; on a miss the output is left untouched.
template <size_t N>
bool Find(const StateName (&names)[N], const std::string& name, DWORD* value) {
    for (const StateName& entry : names) {
        if (strcasecmp(entry.name, name.c_str()) == 0) {
            *value = entry.value;
            return true;
        }
    }
    return false;
}

// A name present in both tables takes its number from kStateValueNames, which is searched first.
bool FindValue(const std::string& name, DWORD* value) {
    return Find(kStateValueNames, name, value) || Find(kExtraValueNames, name, value);
}

template <size_t N>
bool FindState(const StateName (&names)[N], const char* prefix, const std::string& name,
               DWORD* state) {
    // The word as written is tried first so full names like "D3DRS_ZENABLE" match; "ZEnable" then
    // becomes "D3DRS_ZEnable", which matches the full name since case is ignored.
    return Find(names, name, state) || Find(names, prefix + name, state);
}

// The short-name prefix of a state's values, or null.
template <size_t N, size_t M>
const char* GroupOf(const ValueGroup (&groups)[N], const StateName (&names)[M], DWORD state) {
    // Several states share one prefix, so a state is matched by number rather than by name; a
    // state in no group yields null.
    for (const ValueGroup& group : groups) {
        DWORD number = 0;
        if (Find(names, group.state, &number) && number == state) return group.prefix;
    }
    return nullptr;
}

}  // namespace

bool FindRenderState(const std::string& name, DWORD* state) {
    return FindState(kRenderStateNames, "D3DRS_", name, state);
}

bool FindSamplerState(const std::string& name, DWORD* state) {
    return FindState(kSamplerStateNames, "D3DSAMP_", name, state);
}

bool FindStateValue(DWORD state, bool sampler, const std::string& word, DWORD* value) {
    // Full names win even over the state's own group. For CULLMODE and "CCW", the direct search
    // fails, GroupOf gives "D3DCULL_", and "D3DCULL_CCW" is searched.
    if (FindValue(word, value)) return true;
    const char* prefix = sampler ? GroupOf(kSamplerGroups, kSamplerStateNames, state)
                                 : GroupOf(kRenderGroups, kRenderStateNames, state);
    return prefix && FindValue(prefix + word, value);
}

}  // namespace gfx::fx
