// The highest shader profile a device's capabilities allow, by name.
#include "platform/gfx/d3dx.h"

namespace gfx {
namespace {

struct Profile {
    DWORD version;
    const char* name;
};

// Highest first.
constexpr Profile kVertexProfiles[] = {
    {D3DVS_VERSION(3, 0), "vs_3_0"},
    {D3DVS_VERSION(2, 0), "vs_2_0"},
    {D3DVS_VERSION(1, 1), "vs_1_1"},
};
constexpr Profile kPixelProfiles[] = {
    {D3DPS_VERSION(3, 0), "ps_3_0"},
    {D3DPS_VERSION(2, 0), "ps_2_0"},
    {D3DPS_VERSION(1, 4), "ps_1_4"},
    {D3DPS_VERSION(1, 3), "ps_1_3"},
    {D3DPS_VERSION(1, 2), "ps_1_2"},
    {D3DPS_VERSION(1, 1), "ps_1_1"},
};

// Versions compare in their low word (major << 8 | minor); the high word only names the kind.
template <size_t N>
const char* HighestProfile(const Profile (&profiles)[N], DWORD version) {
    for (const Profile& profile : profiles)
        if ((version & 0xFFFFu) >= (profile.version & 0xFFFFu)) return profile.name;
    return nullptr;
}

}  // namespace

const char* GetVertexShaderProfile(Device* device) {
    Caps caps{};
    if (!device || FAILED(device->GetDeviceCaps(&caps))) return nullptr;
    return HighestProfile(kVertexProfiles, caps.VertexShaderVersion);
}

const char* GetPixelShaderProfile(Device* device) {
    Caps caps{};
    if (!device || FAILED(device->GetDeviceCaps(&caps))) return nullptr;
    return HighestProfile(kPixelProfiles, caps.PixelShaderVersion);
}

}  // namespace gfx
