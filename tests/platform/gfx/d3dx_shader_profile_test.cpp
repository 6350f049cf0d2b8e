// Shader profile names on the real device (Mesa, offscreen).
#include <gtest/gtest.h>

#include "device_test_support.h"
#include "platform/gfx/d3dx.h"

namespace gfx {
namespace {

using D3dxShaderProfileTest = gfxtest::DeviceTest;

TEST_F(D3dxShaderProfileTest, NamesTheDevicesShaderModel) {
    EXPECT_STREQ(GetVertexShaderProfile(device), "vs_3_0");
    EXPECT_STREQ(GetPixelShaderProfile(device), "ps_3_0");
    EXPECT_EQ(GetVertexShaderProfile(nullptr), nullptr);
    EXPECT_EQ(GetPixelShaderProfile(nullptr), nullptr);
}

}  // namespace
}  // namespace gfx
