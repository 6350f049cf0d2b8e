// The level's sky: a cube of six textured faces kept around the camera and drawn first each frame
// with the sky effect, and the cube texture made of the same six images that the water and the
// world objects use as their environment (published as the scene input skyTexture).
//
// A sky that never loaded (no "SKYBOX#", no sky effect, a failed load) draws nothing. Loading
// again releases what the previous load made; deleting the sky clears the scene input it wrote.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/effect.h"
#include "platform/gfx/gfx.h"
#include "world/sky/SkyFaces.h"

class Effect;
class FaultCount;
class RenderResources;
class TextureLoader;

class SkyBoxManager {
public:
    SkyBoxManager(RenderResources& resources, TextureLoader& textures);
    virtual ~SkyBoxManager();
    SkyBoxManager(const SkyBoxManager&) = delete;
    SkyBoxManager& operator=(const SkyBoxManager&) = delete;

    // The six "SKYBOX#" names (files in textures/): a1 top, a2 -x, a3 +x, a4 +z, a5 -z, a6 bottom.
    // 0 on success, also without a sky effect (then nothing is drawn); a negative result when a
    // face cannot be loaded (logged with its name) or the device cannot make the sky. With
    // failures given, a failure is counted there and logged only while it is among its first few.
    HRESULT Load(const char* a1, const char* a2, const char* a3, const char* a4, const char* a5,
                 const char* a6, FaultCount* failures = nullptr);
    // Draws the cube around the camera: raised by 2 in every camera mode but the look-at one
    // (mode 1), whose eye is the camera's own. Returns 0.
    HRESULT Render(int cameraMode);
    gfx::CubeTexture* GetCubeTexture() const { return cubeTexture; }
    // Where the last frame put the cube: the camera's position, raised or not.
    const gfx::Matrix& GetWorld() const { return world; }

    // A sky dome instead of the box: "sky2.bmp" and "clouds.bmp" through the texture loader and
    // models/skydome.x, drawn around the camera with the sky effect, clouds drifting with time.
    bool LoadDome();
    void RenderDome();

private:
    HRESULT LoadCube(const char* a1, const char* a2, const char* a3, const char* a4, const char* a5,
                     const char* a6);
    void Release();
    HRESULT BuildVertexBuffer();
    HRESULT LoadFaces(const char* const (&names)[kSkyFaceCount]);
    HRESULT BuildCubeMap(const SkyCube& cube);
    gfx::Matrix CameraPlace(float raise) const;
    // Keeps the failure's log lines (message, name, reason) for Load, releases, returns result.
    HRESULT Fail(const char* message, const char* name, const char* reason, HRESULT result);

    RenderResources& resources;
    TextureLoader& textureLoader;
    gfx::Matrix world;
    Effect* effect = nullptr;
    gfx::D3DXHANDLE worldViewProjHandle = nullptr;
    gfx::CubeTexture* cubeTexture = nullptr;
    gfx::Texture* faces[kSkyFaceCount] = {};
    gfx::VertexBuffer* vertexBuffer = nullptr;
    std::vector<std::string> failure;  // the last load's failure lines

    // The dome.
    enum DomeHandle {
        kDomeWorldViewProj, kDomeFogStart, kDomeFogColour, kDomeSkyTexture, kDomeCloudTexture,
        kDomeSkyColour, kDomeSunColour, kDomeSunExposure, kDomeOffsetU, kDomeOffsetV, kDomeTileScale,
        kDomeHandleCount
    };
    gfx::Mesh* domeMesh = nullptr;
    int domeSkyTexture = -1;
    int domeCloudTexture = -1;
    gfx::D3DXHANDLE domeHandles[kDomeHandleCount] = {};
    float cloudOffset = 0.0f;
};
