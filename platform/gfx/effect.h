// Effects: techniques of passes over GLSL, parameters by name, Begin/Pass/End, read from our own
// effect-file format (docs/effect-format.md).
//
// - Handles (D3DXHANDLE) are the addresses of parameter and technique names inside the effect;
//   every call that takes a handle also takes the name itself. A name the effect lacks gives a
//   null handle, and a set through a null or unknown handle fails quietly (D3DERR_INVALIDCALL).
// - Values reach the draws at each draw: a value set after Pass(n) applies to the next draw.
// - Arrays take at most their declared number of elements; longer input is cut there.
// - Begin(flags 0) saves the device states that the technique's passes set (render states,
//   sampler states and textures of its samplers) and the draw program; End restores them.
//   D3DXFX_DONOTSAVESTATE skips the render states, D3DXFX_DONOTSAVESAMPLERSTATE the samplers.
// - The effect holds a reference to its device and to the textures set on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/effect_program.h"
#include "platform/gfx/math.h"
#include "platform/gfx/types.h"
#include "platform/gfx/unknown.h"

namespace gfx {

class BaseTexture;
class Device;

using D3DXHANDLE = const char*;

constexpr DWORD D3DXFX_DONOTSAVESTATE = 1u << 0;
constexpr DWORD D3DXFX_DONOTSAVESHADERSTATE = 1u << 1;
constexpr DWORD D3DXFX_DONOTSAVESAMPLERSTATE = 1u << 2;
constexpr DWORD D3DXSHADER_DEBUG = 1u << 0;

class Effect : public Unknown {
public:
    // ---- techniques ----------------------------------------------------------------------------
    D3DXHANDLE GetTechniqueByName(const char* name);
    // The first technique after the given one (null: from the first) whose passes all run on this
    // device; E_FAIL and a null handle when there is none.
    HRESULT FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next);
    HRESULT ValidateTechnique(D3DXHANDLE technique);
    HRESULT SetTechnique(D3DXHANDLE technique);
    D3DXHANDLE GetCurrentTechnique() const { return current_ ? current_->name : nullptr; }

    // ---- passes --------------------------------------------------------------------------------
    HRESULT Begin(UINT* passes, DWORD flags);
    HRESULT Pass(UINT pass);
    HRESULT End();

    // ---- parameters ----------------------------------------------------------------------------
    // Parameters have no members, so parent must be null.
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name);
    HRESULT SetMatrix(D3DXHANDLE parameter, const Matrix* matrix);
    HRESULT SetMatrixArray(D3DXHANDLE parameter, const Matrix* matrices, UINT count);
    HRESULT SetVector(D3DXHANDLE parameter, const Vector4* vector);
    HRESULT SetVectorArray(D3DXHANDLE parameter, const Vector4* vectors, UINT count);
    HRESULT SetFloat(D3DXHANDLE parameter, float value);
    HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count);
    HRESULT SetBool(D3DXHANDLE parameter, BOOL value);
    HRESULT SetInt(D3DXHANDLE parameter, INT value);
    // A 2D texture for a sampler2D, a cube texture for a samplerCube, a volume for a sampler3D;
    // null unbinds. A sampler that reads a device stage takes no texture here.
    HRESULT SetTexture(D3DXHANDLE parameter, BaseTexture* texture);
    // Raw 32-bit values in element order (floats, or int32 for int and bool parameters).
    HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes);
    HRESULT GetValue(D3DXHANDLE parameter, void* data, UINT bytes) const;
    // The texture set on a sampler, with a reference added (null when none).
    HRESULT GetTexture(D3DXHANDLE parameter, BaseTexture** texture) const;

private:
    friend HRESULT CreateEffectFromFile(Device*, const char*, const void*, void*, DWORD, void*,
                                        Effect**, std::string*);
    struct PassData {
        std::string name;
        std::unique_ptr<fx::PassProgram> program;
        std::vector<fx::StateSetting> renderStates;
    };
    struct Technique {
        char name[fx::kMaxNameLength + 1] = {};  // first member: a technique handle points here
        std::vector<PassData> passes;
        bool valid = false;
    };
    struct SavedState {
        DWORD state;
        DWORD value;
    };
    struct SavedSampler {
        DWORD unit;
        DWORD type;
        DWORD value;
    };

    explicit Effect(Device* device);
    ~Effect() override;
    HRESULT Build(const fx::EffectSource& source, std::string* log);

    fx::ParameterValue* Find(D3DXHANDLE handle);
    const fx::ParameterValue* Find(D3DXHANDLE handle) const;
    Technique* FindTechnique(D3DXHANDLE handle);
    // Writes count values, each either a float or an int32, into consecutive components.
    template <typename T>
    HRESULT Write(D3DXHANDLE handle, const T* values, size_t count, int perElement);
    void Changed(fx::ParameterValue* parameter);
    void RestoreStates();

    Device* device_;
    std::vector<fx::ParameterValue> parameters_;
    fx::UniformRing arrays_;  // the array parameters' values, as the draws read them
    std::vector<Technique> techniques_;
    Technique* current_ = nullptr;
    uint64_t nextVersion_ = 2;
    // Between Begin and End.
    bool begun_ = false;
    DWORD beginFlags_ = 0;
    std::vector<SavedState> savedStates_;
    std::vector<SavedSampler> savedSamplers_;
    std::vector<BaseTexture*> savedTextures_;  // one per sampler parameter, references held
    DrawProgram* savedProgram_ = nullptr;
    DrawProgram* activeProgram_ = nullptr;
};

// Reads and builds an effect file. Macros, include handlers and pools are not supported and must
// be null; flags are accepted and ignored. On failure the reader's or the GLSL compiler's message
// is in errors; on success errors holds the linker's message for techniques that cannot run here.
HRESULT CreateEffectFromFile(Device* device, const char* path, const void* defines, void* include,
                             DWORD flags, void* pool, Effect** effect, std::string* errors);

}  // namespace gfx
