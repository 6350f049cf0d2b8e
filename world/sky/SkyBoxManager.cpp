/*
 * Builds and draws the level's sky box: a 24-vertex buffer, six face textures for drawing, and one
 * cube texture made from the same six files; a separate sky dome is handled as well. Load clears
 * the last failure lines and calls LoadCube, which releases the old sky, finds the sky effect and
 * fills the vertex buffer. LoadCube then has LoadFaces read each file and make its face texture,
 * and hand the six byte buffers to BuildSkyCube and BuildCubeMap. Failures there go through Fail,
 * which keeps the log lines and releases what was made. Render and RenderDome each run their own
 * single effect pass around the camera.
 */
#include "world/sky/SkyBoxManager.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/FaultCount.h"
#include "engine/core/Services.h"
#include "engine/render/Effect.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderResources.h"
#include "platform/gfx/texture_files.h"
#include "platform/os/files.h"
#include "world/textures/Texture.h"
#include "world/textures/TextureLoader.h"

namespace {

constexpr DWORD kSkyFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1;  // 258
// Unit cube corners at ±1 become ±10 in the vertex buffer.
constexpr float kCubeScale = 10.0f;
constexpr float kEyeRaise = 2.0f;
// 64 << 20 is 67,108,864 bytes, the most ReadWholeFile may read for one face file.
constexpr size_t kMaxFaceBytes = size_t{64} << 20;

struct SkyVertex {
    float x, y, z, u, v;
};
// The stream stride and the buffer size both rest on this: 24 vertices of 20 bytes make 480 bytes.
static_assert(sizeof(SkyVertex) == 20);

// Four vertices a face, each face a two-triangle strip: +x, -x, +y, -y, +z, -z. The -z face starts
// at its bottom corner, so its image is turned half a turn against the other side faces.
constexpr SkyVertex kCube[24] = {
    {1, 1, 1, 0, 0},    {1, 1, -1, 1, 0},   {1, -1, 1, 0, 1},   {1, -1, -1, 1, 1},
    {-1, 1, -1, 0, 0},  {-1, 1, 1, 1, 0},   {-1, -1, -1, 0, 1}, {-1, -1, 1, 1, 1},
    {-1, 1, -1, 0, 0},  {1, 1, -1, 1, 0},   {-1, 1, 1, 0, 1},   {1, 1, 1, 1, 1},
    {-1, -1, 1, 0, 0},  {1, -1, 1, 1, 0},   {-1, -1, -1, 0, 1}, {1, -1, -1, 1, 1},
    {-1, 1, 1, 0, 0},   {1, 1, 1, 1, 0},    {-1, -1, 1, 0, 1},  {1, -1, 1, 1, 1},
    {-1, -1, -1, 0, 0}, {1, -1, -1, 1, 0},  {-1, 1, -1, 0, 1},  {1, 1, -1, 1, 1},
};

gfx::Device* Device() { return GraphicsDevice::Instance()->GetDevice(); }

}  // namespace

SkyBoxManager::SkyBoxManager(RenderResources& renderResources, TextureLoader& textures)
    : resources(renderResources), textureLoader(textures) {
    gfx::MatrixIdentity(&world);
}

SkyBoxManager::~SkyBoxManager() {
    Release();
    // Release leaves the dome mesh alone, so only the destructor and LoadDome free it; the dome's
    // textures are indices into the texture loader.
    gfx::SafeRelease(domeMesh);
}

void SkyBoxManager::Release() {
    // Only a skyTexture that still points at this cube is cleared, so a texture published by
    // something else later is left in place.
    if (cubeTexture && resources.effectInputs.skyTexture == cubeTexture) resources.effectInputs.skyTexture = nullptr;
    gfx::SafeRelease(cubeTexture);
    for (gfx::Texture*& face : faces) gfx::SafeRelease(face);
    gfx::SafeRelease(vertexBuffer);
    // With effect null, Render returns at once until a later load succeeds.
    effect = nullptr;
    worldViewProjHandle = nullptr;
}

HRESULT SkyBoxManager::Fail(const char* message, const char* name, const char* reason, HRESULT result) {
    failure = {message, name ? name : ""};
    if (reason) failure.emplace_back(reason);
    // Releasing here means a load that fails part-way keeps none of the resources it had made.
    Release();
    return result;
}

HRESULT SkyBoxManager::Load(const char* a1, const char* a2, const char* a3, const char* a4, const char* a5,
                            const char* a6, FaultCount* failures) {
    // Cleared first so that lines from an earlier failure are never logged for this load.
    failure.clear();
    const HRESULT result = LoadCube(a1, a2, a3, a4, a5, a6);
    if (FAILED(result) && (!failures || failures->Add()))
        for (const std::string& line : failure) LogEngineError(line.c_str());
    return result;
}

HRESULT SkyBoxManager::LoadCube(const char* a1, const char* a2, const char* a3, const char* a4, const char* a5,
                                const char* a6) {
    Release();
    effect = resources.GetEffect(resources.skyBoxEffect);
    if (!effect || !effect->GetEffect()) {
        effect = nullptr;
        return gfx::D3D_OK;  // no sky effect: an empty sky, and a successful load
    }
    worldViewProjHandle = effect->GetEffect()->GetParameterByName(nullptr, "matWorldViewProj");
    HRESULT result = BuildVertexBuffer();
    if (FAILED(result)) return Fail("Could Not Create Sky Vertex Buffer.", "", nullptr, result);
    // Files are read in the order top, +x, -x, +z, -z, bottom; the faces keep cube order.
    const char* const names[kSkyFaceCount] = {a3, a2, a1, a6, a4, a5};
    // names is indexed by SkyFace: names[kSkyTop] is a1, names[kSkyPositiveX] is a3 and
    // names[kSkyBottom] is a6.
    result = LoadFaces(names);
    if (FAILED(result)) return result;
    // Published only once every step has succeeded.
    resources.effectInputs.skyTexture = cubeTexture;
    return gfx::D3D_OK;
}

HRESULT SkyBoxManager::BuildVertexBuffer() {
    gfx::Device* device = Device();
    if (!device) return gfx::D3DERR_INVALIDCALL;
    HRESULT result = device->CreateVertexBuffer(sizeof kCube, gfx::D3DUSAGE_WRITEONLY, kSkyFvf, gfx::D3DPOOL_DEFAULT,
                                                &vertexBuffer, nullptr);
    if (FAILED(result)) {
        // Kept null so that Release does not touch a buffer that was never made.
        vertexBuffer = nullptr;
        return result;
    }
    void* bytes = nullptr;
    result = vertexBuffer->Lock(0, 0, &bytes, 0);
    // A failed lock returns here, and LoadCube's Fail then releases the buffer.
    if (FAILED(result)) return result;
    auto* vertices = static_cast<SkyVertex*>(bytes);
    // Only positions are scaled; texture coordinates stay in 0..1 so each face image spans its
    // whole quad.
    for (size_t i = 0; i < 24; ++i) {
        vertices[i] = kCube[i];
        vertices[i].x *= kCubeScale;
        vertices[i].y *= kCubeScale;
        vertices[i].z *= kCubeScale;
    }
    return vertexBuffer->Unlock();
}

// Every face must load: a sky with a hole shows whatever the frame held before.
HRESULT SkyBoxManager::LoadFaces(const char* const (&names)[kSkyFaceCount]) {
    EngineServices* services = Services();
    if (!services) return gfx::D3DERR_INVALIDCALL;
    // The first face in this order that fails stops the load and is the one reported; the bytes
    // are still stored by face index.
    static constexpr int kReadOrder[kSkyFaceCount] = {kSkyTop, kSkyPositiveX, kSkyNegativeX, kSkyPositiveZ,
                                                      kSkyNegativeZ, kSkyBottom};
    std::vector<unsigned char> files[kSkyFaceCount];
    for (const int face : kReadOrder) {
        const char* path = services->ContentPath(folder::kTextures, names[face]);
        // This text stands when ContentPath gives no path; ReadWholeFile is given it to describe
        // its own failure.
        std::string reason = "the name leaves the textures folder or does not fit";
        if (!path || !os::ReadWholeFile(path, kMaxFaceBytes, &files[face], &reason))
            return Fail("Could Not Load Sky Face:", names[face], reason.c_str(), gfx::D3DERR_INVALIDCALL);
        // Each face also becomes its own texture, which Render draws; its bytes stay in files for
        // the cube.
        const HRESULT result = gfx::CreateTextureFromFileInMemory(
            Device(), files[face].data(), static_cast<UINT>(files[face].size()), &faces[face]);
        if (FAILED(result)) {
            faces[face] = nullptr;
            return Fail("Could Not Load Sky Face:", names[face], "the image cannot be read", result);
        }
    }
    // Kept in face index order, so the failing index that BuildSkyCube reports selects the right
    // name.
    const gfx::ImageBytes bytes[kSkyFaceCount] = {files[0], files[1], files[2], files[3], files[4], files[5]};
    SkyCube cube;
    int failed = 0;
    std::string reason;
    if (!BuildSkyCube(bytes, &cube, &failed, &reason))
        return Fail("Could Not Load Sky Face:", names[failed], reason.c_str(), gfx::D3DERR_INVALIDCALL);
    const HRESULT result = BuildCubeMap(cube);
    if (FAILED(result)) return Fail("Could Not Create Sky Cube Texture.", "", nullptr, result);
    return gfx::D3D_OK;
}

HRESULT SkyBoxManager::BuildCubeMap(const SkyCube& cube) {
    HRESULT result = gfx::CreateCubeTexture(Device(), cube.edge, 1, 0, gfx::DeviceFormatOf(cube.format),
                                            gfx::D3DPOOL_MANAGED, &cubeTexture);
    if (FAILED(result)) {
        cubeTexture = nullptr;
        return result;
    }
    const RECT whole{0, 0, static_cast<LONG>(cube.edge), static_cast<LONG>(cube.edge)};
    // Rows are packed without padding: an edge of 512 with 4-byte texels gives a pitch of 2048.
    const UINT pitch = cube.edge * gfx::BytesPerTexel(cube.format);
    // Face i goes to cube face i, because SkyFace follows the Direct3D cube face order +x, -x, +y,
    // -y, +z, -z; the loop stops at the first failure.
    for (int i = 0; i < kSkyFaceCount && SUCCEEDED(result); ++i) {
        gfx::Surface* surface = nullptr;
        result = cubeTexture->GetCubeMapSurface(static_cast<gfx::D3DCUBEMAP_FACES>(i), 0, &surface);
        if (FAILED(result)) break;
        result = gfx::LoadSurfaceFromMemory(surface, nullptr, nullptr, cube.faces[i].pixels.data(),
                                            gfx::DeviceFormatOf(cube.format), pitch, nullptr, &whole,
                                            gfx::D3DX_FILTER_NONE, 0);
        surface->Release();
    }
    // A failed upload leaves cubeTexture set, and LoadFaces's Fail then releases it.
    return result;
}

gfx::Matrix SkyBoxManager::CameraPlace(float raise) const {
    const gfx::Vector3& eye = resources.effectInputs.eye;
    gfx::Matrix place;
    // With eye (10, 5, 0) and a raise of 2, the translation is (-10, -3, 0).
    gfx::MatrixTranslation(&place, -eye.x, -eye.y + raise, -eye.z);
    return place;
}

HRESULT SkyBoxManager::Render(int cameraMode) {
    // A sky that never loaded draws nothing and still reports success.
    if (!vertexBuffer || !cubeTexture || !effect) return gfx::D3D_OK;
    gfx::Device* device = Device();
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(SkyVertex));
    device->SetFVF(kSkyFvf);
    world = CameraPlace(cameraMode == 1 ? 0.0f : kEyeRaise);
    const EffectInputs& in = resources.effectInputs;
    // Row-vector order: world first, then view, then projection.
    const gfx::Matrix combined = world * in.view * in.projection;
    gfx::Effect* fx = effect->GetEffect();
    UINT passes = 0;
    fx->SetTechnique(effect->GetTechnique());
    // Only pass 0 is drawn, whatever count Begin reports.
    fx->Begin(&passes, 0);
    fx->Pass(0);
    fx->SetMatrix(worldViewProjHandle, &combined);
    for (int i = 0; i < kSkyFaceCount; ++i) {
        device->SetTexture(0, faces[i]);
        // Face i is the two-triangle strip starting at vertex 4 * i, so the top face (index 2)
        // starts at vertex 8; each face is drawn with its own face texture, not with the cube.
        device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, static_cast<UINT>(4 * i), 2);
    }
    fx->End();
    return gfx::D3D_OK;
}

bool SkyBoxManager::LoadDome() {
    EngineServices* services = Services();
    Effect* skyEffect = resources.GetEffect(resources.skyBoxEffect);
    if (!services || !skyEffect || !skyEffect->GetEffect()) return false;
    // Both textures are requested before the mesh, so they stay loaded even if the mesh then
    // fails.
    domeSkyTexture = textureLoader.LoadTexture("sky2.bmp");
    domeCloudTexture = textureLoader.LoadTexture("clouds.bmp");
    gfx::SafeRelease(domeMesh);
    const char* path = services->ContentPath(folder::kModels, "skydome.x");
    gfx::DataBuffer* materials = nullptr;
    if (!path || FAILED(gfx::LoadMeshFromX(path, gfx::D3DXMESH_MANAGED, Device(), nullptr, &materials, nullptr,
                                           nullptr, &domeMesh))) {
        domeMesh = nullptr;
        return false;
    }
    gfx::SafeRelease(materials);
    // Listed in DomeHandle order, so domeHandles[kDomeSkyColour] holds the handle of "skyColor".
    static constexpr const char* kNames[kDomeHandleCount] = {
        "matWorldViewProj", "fogStart", "fogColor", "skyTexture", "cloudTexture", "skyColor",
        "sunColor", "sunExposure", "offsetU", "offsetV", "tileScale"};
    for (int i = 0; i < kDomeHandleCount; ++i)
        domeHandles[i] = skyEffect->GetEffect()->GetParameterByName(nullptr, kNames[i]);
    // True only when the mesh loaded and neither texture load returned -1.
    return domeSkyTexture != -1 && domeCloudTexture != -1;
}

void SkyBoxManager::RenderDome() {
    Effect* skyEffect = resources.GetEffect(resources.skyBoxEffect);
    if (!domeMesh || !skyEffect || !skyEffect->GetEffect()) return;
    const EffectInputs& in = resources.effectInputs;
    gfx::Effect* fx = skyEffect->GetEffect();
    const gfx::Matrix combined = CameraPlace(0.0f) * in.view * in.projection;
    // The clouds drift by the average tick times 0.01 per call: an average tick of 16 adds 0.16 to
    // the U offset and 0.08 to the V offset.
    if (EngineServices* services = Services()) cloudOffset += static_cast<float>(services->clock.averageTick) * 0.01f;
    const gfx::Vector4 fogColour(in.fogColour);
    const gfx::Vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const Texture* sky = textureLoader.GetTextureEntry(domeSkyTexture);
    const Texture* clouds = textureLoader.GetTextureEntry(domeCloudTexture);
    UINT passes = 0;
    fx->SetTechnique(skyEffect->GetTechnique());
    fx->Begin(&passes, 0);
    fx->Pass(0);
    fx->SetMatrix(domeHandles[kDomeWorldViewProj], &combined);
    fx->SetFloat(domeHandles[kDomeFogStart], in.fogStart);
    fx->SetVector(domeHandles[kDomeFogColour], &fogColour);
    fx->SetVector(domeHandles[kDomeSkyColour], &fogColour);
    fx->SetVector(domeHandles[kDomeSunColour], &white);
    fx->SetFloat(domeHandles[kDomeSunExposure], in.exposure);
    fx->SetFloat(domeHandles[kDomeOffsetU], cloudOffset);
    fx->SetFloat(domeHandles[kDomeOffsetV], cloudOffset * 0.5f);
    fx->SetFloat(domeHandles[kDomeTileScale], 1.0f);
    // A texture that is not loaded binds null both in the effect and on stage 0.
    gfx::BaseTexture* skyImage = sky ? sky->textures->texture : nullptr;
    fx->SetTexture(domeHandles[kDomeSkyTexture], skyImage);
    fx->SetTexture(domeHandles[kDomeCloudTexture], clouds ? clouds->textures->texture : nullptr);
    // The box's effect samples stage 0: the dome shows its sky image there.
    Device()->SetTexture(0, skyImage);
    domeMesh->DrawSubset(0);
    fx->End();
}
