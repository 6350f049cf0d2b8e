// The built-in program for draws without an effect: world, view and projection transforms or
// pre-transformed vertices, material and lights (ambient, directional, point and spot, with vertex
// colours as material sources), texture stages 0 and 1 with their colour and alpha operations,
// the texture factor, specular add, alpha test and fog. It keeps the transforms, the material and
// the lights, and sends to OpenGL only what changed since the last draw.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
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
    struct Locations {
        GLint worldViewProj, worldView, viewport, vertexFlags;
        GLint ambient, materialDiffuse, materialAmbient, materialSpecular, materialEmissive,
            materialPower, materialSources, normalizeNormals, localViewer, lightCount;
        GLint lightType, lightDiffuse, lightSpecular, lightAmbient, lightPosition,
            lightDirection, lightRange, lightAttenuation, lightSpot;
        GLint textureFactor;
        GLint alphaFunc, alphaRef;
        GLint fogMode, fogColor, fogParams, rangeFog;
    };
    // One compiled combination of features (see VariantKey in the source).
    struct Variant {
        GLuint program = 0;
        Locations at{};
    };
    struct LightSlot {
        Light light{};
        bool set = false;
        bool enabled = false;
    };
    FixedFunction() = default;
    static constexpr size_t kRenderStateSlots = 256;
    static std::string PlainKey();  // no lighting, no stages: the variant that always compiles
    Variant* Find(const std::string& key);  // compiles a variant on first use; null on failure
    void SendTransforms();
    void SendLights();
    void SendStates(const DWORD* renderStates);

    std::unordered_map<std::string, Variant> variants_;
    Variant* active_ = nullptr;
    std::string activeKey_;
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
};

}  // namespace gfx
