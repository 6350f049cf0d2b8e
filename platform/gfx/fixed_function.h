// The built-in program for draws without an effect: world, view and projection transforms or
// pre-transformed vertices, material and lights (ambient, directional, point and spot, with vertex
// colours as material sources), texture stages 0 and 1 with their colour and alpha operations,
// the texture factor, specular add, alpha test and fog. It keeps the transforms, the material and
// the lights, and sends to OpenGL only what changed since the last draw.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/gfx/types.h"
#include "platform/gfx/vertex_declaration.h"

namespace gfx {

class FixedFunction {
public:
    // Null when the program does not compile (logged to stderr).
    static std::unique_ptr<FixedFunction> Create();
    ~FixedFunction();
    FixedFunction(const FixedFunction&) = delete;
    FixedFunction& operator=(const FixedFunction&) = delete;

    // Transforms: D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0..7 and D3DTS_WORLD..WORLD3.
    bool SetTransform(D3DTRANSFORMSTATETYPE state, const float* matrix);
    bool GetTransform(D3DTRANSFORMSTATETYPE state, float* matrix) const;
    void SetMaterial(const Material& material);
    const Material& GetMaterial() const { return material_; }
    bool SetLight(DWORD index, const Light& light);
    bool GetLight(DWORD index, Light* light) const;
    bool LightEnable(DWORD index, BOOL enable);
    bool GetLightEnable(DWORD index, BOOL* enable) const;

    // Something the program reads changed: render states, texture-stage states, the viewport.
    void StatesChanged() { statesDirty_ = true; }
    void ViewportChanged() { viewportDirty_ = true; }

    // Makes the program current and sends what changed. stageTextures has bit s set when stage s
    // has a 2D texture bound.
    void Apply(const VertexLayout& layout, const DWORD* renderStates,
               const std::array<std::array<DWORD, 33>, 8>& stageStates, uint32_t stageTextures,
               const Viewport& viewport);
    // Another program was used; the next Apply makes this one current again.
    void ProgramChanged() { current_ = false; }

private:
    FixedFunction() = default;
    struct LightSlot {
        Light light{};
        bool set = false;
        bool enabled = false;
    };
    GLint Location(const char* name) const;
    void SendTransforms();
    void SendLights();
    void SendStates(const DWORD* renderStates,
                    const std::array<std::array<DWORD, 33>, 8>& stageStates);

    GLuint program_ = 0;
    bool current_ = false;
    std::array<float, 16> world_{}, view_{}, projection_{};
    std::array<std::array<float, 16>, 3> extraWorlds_{};
    std::array<std::array<float, 16>, 8> textureTransforms_{};
    Material material_{};
    std::vector<LightSlot> lights_;
    bool transformsDirty_ = true;
    bool lightsDirty_ = true;
    bool statesDirty_ = true;
    bool viewportDirty_ = true;
    int lastLayoutFlags_ = -1;
    uint32_t lastStageTextures_ = ~0u;

    struct Locations {
        GLint worldViewProj, worldView, pretransformed, viewport, vertexFlags;
        GLint lighting, ambient, materialDiffuse, materialAmbient, materialSpecular,
            materialEmissive, materialPower, materialSources, colorVertex, normalizeNormals,
            localViewer, specularEnable, lightCount;
        GLint lightType, lightDiffuse, lightSpecular, lightAmbient, lightPosition,
            lightDirection, lightRange, lightAttenuation, lightSpot;
        GLint stageColor, stageAlpha, stageTexCoord, stageTexture, textureFactor;
        GLint alphaTest, alphaFunc, alphaRef;
        GLint fogMode, fogColor, fogParams, rangeFog;
    } at_{};
};

}  // namespace gfx
