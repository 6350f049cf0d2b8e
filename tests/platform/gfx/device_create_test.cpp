// Device creation, capabilities, format checks, clear, scene and present, and lifetimes.
#include "device_test_support.h"

namespace {

using gfxtest::DeviceTest;

TEST_F(DeviceTest, ClearsPresentsAndReadsBackOpaqueBlack) {
    ASSERT_EQ(device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), gfx::D3D_OK);
    // The clear colour reads back exactly at an inner texel.
    EXPECT_EQ(Texel(ReadTarget(), 5, 5), 0xFF336699u);

    // Colour, depth and stencil cleared together, then an empty scene and a present, must leave
    // opaque black in both corners of the read-back target.
    ASSERT_EQ(device->Clear(0, nullptr,
                            gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER | gfx::D3DCLEAR_STENCIL,
                            0xFF000000, 1.0f, 0),
              gfx::D3D_OK);
    EXPECT_EQ(device->BeginScene(), gfx::D3D_OK);
    EXPECT_EQ(device->EndScene(), gfx::D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), gfx::D3D_OK);
    const std::vector<uint32_t> texels = ReadTarget();
    EXPECT_EQ(Texel(texels, 0, 0), 0xFF000000u);
    EXPECT_EQ(Texel(texels, gfxtest::kWidth - 1, gfxtest::kHeight - 1), 0xFF000000u);
}

TEST_F(DeviceTest, ClearHonoursRectanglesAndViewport) {
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const gfx::D3DRECT rect{10, 4, 20, 8};
    // D3DRECT right and bottom are exclusive: columns 10 to 19 and rows 4 to 7 turn red.
    ASSERT_EQ(device->Clear(1, &rect, gfx::D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), gfx::D3D_OK);
    gfx::Viewport viewport{40, 30, 8, 8, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&viewport), gfx::D3D_OK);
    // With no rectangles the clear covers only the viewport, 40 to 47 by 30 to 37, so (48, 38)
    // keeps the earlier black.
    ASSERT_EQ(device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), gfx::D3D_OK);
    const std::vector<uint32_t> texels = ReadTarget();
    EXPECT_EQ(Texel(texels, 10, 4), 0xFFFF0000u);   // top-left of the rectangle
    EXPECT_EQ(Texel(texels, 19, 7), 0xFFFF0000u);
    EXPECT_EQ(Texel(texels, 20, 7), 0xFF000000u);   // right edge is outside
    EXPECT_EQ(Texel(texels, 40, 30), 0xFF00FF00u);  // viewport
    EXPECT_EQ(Texel(texels, 48, 38), 0xFF000000u);
}

TEST_F(DeviceTest, ScenesDoNotNestAndBadCallsFail) {
    EXPECT_EQ(device->EndScene(), gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(device->BeginScene(), gfx::D3D_OK);
    // A second BeginScene while one is open fails rather than nesting.
    EXPECT_EQ(device->BeginScene(), gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), gfx::D3D_OK);
    // A rectangle count of 1 with no rectangles is refused, as is presenting to an override
    // window.
    EXPECT_EQ(device->Clear(1, nullptr, gfx::D3DCLEAR_TARGET, 0, 1.0f, 0), gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Present(nullptr, nullptr, window, nullptr), gfx::D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, CapsDescribeAHardwareDevice) {
    gfx::Caps caps{};
    ASSERT_EQ(direct3d->GetDeviceCaps(0, gfx::D3DDEVTYPE_HAL, &caps), gfx::D3D_OK);
    // Hardware transform and lighting, at least two texture stages, one render target and vertex
    // shader 3.0.
    EXPECT_TRUE(caps.DevCaps & gfx::D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_GE(caps.MaxSimultaneousTextures, 2u);
    EXPECT_EQ(caps.NumSimultaneousRTs, 1u);
    EXPECT_EQ(caps.VertexShaderVersion, gfx::D3DVS_VERSION(3, 0));
    gfx::Caps deviceCaps{};
    ASSERT_EQ(device->GetDeviceCaps(&deviceCaps), gfx::D3D_OK);
    EXPECT_GE(deviceCaps.MaxTextureWidth, 2048u);
}

// The render-target check of the engine: depth format D24S8, the target's format as adapter
// format, and D24S8 as the colour format, which is not a colour format.
TEST_F(DeviceTest, DepthFormatChecks) {
    // An adapter format and a depth format passed to CheckDeviceFormat, with the result expected.
    struct Case {
        gfx::Format adapter, depth;
        HRESULT expected;
    } cases[] = {
        {gfx::D3DFMT_A8R8G8B8, gfx::D3DFMT_D24S8, gfx::D3D_OK},
        {gfx::D3DFMT_X8R8G8B8, gfx::D3DFMT_D16, gfx::D3D_OK},
        {gfx::D3DFMT_A8R8G8B8, gfx::D3DFMT_A8R8G8B8, gfx::D3DERR_NOTAVAILABLE},
        {gfx::D3DFMT_P8, gfx::D3DFMT_D24S8, gfx::D3DERR_NOTAVAILABLE},
    };
    // Depth formats pass with either 32-bit adapter format; a colour format as depth, or P8 as the
    // adapter format, is not available.
    for (const Case& c : cases)
        EXPECT_EQ(direct3d->CheckDeviceFormat(0, gfx::D3DDEVTYPE_HAL, c.adapter,
                                              gfx::D3DUSAGE_DEPTHSTENCIL, gfx::D3DRTYPE_SURFACE,
                                              c.depth),
                  c.expected)
            << c.adapter << " " << c.depth;
    // The formats are adapter, render target and depth: D24S8 pairs with an A8R8G8B8 target but is
    // not accepted as the target itself.
    EXPECT_EQ(direct3d->CheckDepthStencilMatch(0, gfx::D3DDEVTYPE_HAL, gfx::D3DFMT_A8R8G8B8,
                                               gfx::D3DFMT_A8R8G8B8, gfx::D3DFMT_D24S8),
              gfx::D3D_OK);
    EXPECT_EQ(direct3d->CheckDepthStencilMatch(0, gfx::D3DDEVTYPE_HAL, gfx::D3DFMT_A8R8G8B8,
                                               gfx::D3DFMT_D24S8, gfx::D3DFMT_D24S8),
              gfx::D3DERR_NOTAVAILABLE);
    // R16F render-target textures are available.
    EXPECT_EQ(direct3d->CheckDeviceFormat(0, gfx::D3DDEVTYPE_HAL, gfx::D3DFMT_X8R8G8B8,
                                          gfx::D3DUSAGE_RENDERTARGET, gfx::D3DRTYPE_TEXTURE,
                                          gfx::D3DFMT_R16F),
              gfx::D3D_OK);
}

TEST_F(DeviceTest, ResourcesOutliveTheDevice) {
    gfx::Texture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED,
                                    &texture, nullptr),
              gfx::D3D_OK);
    gfx::VertexBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0x102, gfx::D3DPOOL_MANAGED, &buffer, nullptr),
              gfx::D3D_OK);
    // Both resources are bound; only the texture is unbound before the device goes.
    device->SetTexture(0, texture);
    device->SetStreamSource(0, buffer, 0, 20);

    // As the engine does at shutdown: unbind, evict, release; the managers go later.
    device->SetTexture(0, nullptr);
    EXPECT_EQ(device->EvictManagedResources(), gfx::D3D_OK);
    // Release reaches 0 while both resources are alive and the buffer is still bound, so neither
    // keeps the device's count above zero.
    EXPECT_EQ(device->Release(), 0u);
    // The fixture's pointer no longer names the released device.
    device = nullptr;

    gfx::LockedRect locked{};
    // Locking and unlocking still succeed with no device, and each resource's last Release returns
    // 0.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), gfx::D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), gfx::D3D_OK);
    void* bytes = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &bytes, 0), gfx::D3D_OK);
    EXPECT_EQ(buffer->Unlock(), gfx::D3D_OK);
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(buffer->Release(), 0u);

    // A second device on the same window works after the first one's context is gone.
    gfx::PresentParameters parameters = gfxtest::EngineParameters(window);
    // The new device takes the fixture's pointer, on the same window.
    ASSERT_EQ(direct3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, window, 0, &parameters, &device),
              gfx::D3D_OK);
    EXPECT_EQ(device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), gfx::D3D_OK);
}

TEST_F(DeviceTest, ResourcesReleasedAfterTheWindowIsGone) {
    gfx::Texture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED,
                                    &texture, nullptr),
              gfx::D3D_OK);
    // The window goes before the device and the texture, and both still release to 0.
    os::DestroyWindow(window);
    EXPECT_EQ(device->Release(), 0u);
    device = nullptr;
    EXPECT_EQ(texture->Release(), 0u);
}

TEST(DeviceCreation, RefusesWhatItCannotMake) {
    os::WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = gfxtest::TestWindowProc;
    windowClass.lpszClassName = "GfxRefuseClass";
    ASSERT_NE(os::RegisterClassEx(&windowClass), 0);
    os::HWND window = os::CreateWindowEx(0, "GfxRefuseClass", "", os::WS_OVERLAPPEDWINDOW, 0, 0,
                                         32, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    gfx::Direct3D* direct3d = gfx::Direct3DCreate9(gfx::D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    gfx::Device* device = nullptr;
    gfx::PresentParameters parameters = gfxtest::EngineParameters(nullptr);
    // No window in the parameters and no focus window make creation fail.
    EXPECT_EQ(direct3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, nullptr, 0, &parameters, &device),
              gfx::D3DERR_INVALIDCALL);
    // An L8 back buffer is refused, and the output pointer stays null through both failures.
    parameters.BackBufferFormat = gfx::D3DFMT_L8;
    EXPECT_EQ(direct3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, window, 0, &parameters, &device),
              gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(device, nullptr);
    // A zero back-buffer size takes the window's drawable size.
    parameters = gfxtest::EngineParameters(window);
    parameters.BackBufferWidth = parameters.BackBufferHeight = 0;
    ASSERT_EQ(direct3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, window, 0, &parameters, &device),
              gfx::D3D_OK);
    // The size taken from the window is written back into the parameters.
    EXPECT_EQ(parameters.BackBufferWidth, 32u);
    EXPECT_EQ(parameters.BackBufferHeight, 32u);
    device->Release();
    direct3d->Release();
    // Unregistering frees the class name for another registration in the same process.
    os::UnregisterClass("GfxRefuseClass", nullptr);
}

}  // namespace
