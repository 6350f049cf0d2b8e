/*
 * Loads an effect file, builds GL pass programs from it, and runs them on the device through
 * Begin, Pass and End. Build lays each parsed parameter out as 32-bit words padded for upload,
 * assigns sampler units and uniform-buffer bindings, compiles every stage and links one program
 * per pass. Handles are pointers to the name fields of parameters and techniques, which only Build
 * sizes. Setters write words and stamp a new version; Begin saves the device states the passes
 * change, Pass applies one pass, and End restores what Begin saved.
 */
#include "platform/gfx/effect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/gfx/context.h"
#include "platform/gfx/device.h"
#include "platform/gfx/texture.h"
#include "platform/os/files.h"

namespace gfx {

namespace {

constexpr long kMaxFileSize = 4 * 1024 * 1024;
constexpr DWORD kSamplerUnits = 16;

// Words per element: a plain value packs its components, while an array element is padded to a
// 4-word row, or to 16 words when it has more than four components, e.g. a float3 array has stride
// 4.
int StrideOf(const fx::ParameterSource& source) {
    const int components = fx::ComponentCount(source.type);
    if (!source.elements) return components;
    return components > 4 ? 16 : 4;  // std140: every array element starts a 16-byte row
}

bool IsIntegral(fx::ValueType type) {
    return type == fx::ValueType::Int || type == fx::ValueType::Bool;
}

// An int parameter takes a float truncated toward zero, NaN as 0 and a value past the int range as
// its nearest end (the script language's rule for numbers, which this layer sits below): an effect
// file's default and a value the engine sets may be anything.
int32_t TruncateToInt(float value) {
    // e.g. 3.7 becomes 3, -3.7 becomes -3 and 1e10 becomes 2147483647; clamping in double keeps
    // both range ends exact before the cast.
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::clamp(static_cast<double>(value), -2147483648.0, 2147483647.0));
}

// Packs one value as its 32-bit word: a float keeps its own bits, while int and bool store the
// converted integer, a bool being 1 for any non-zero value.
uint32_t WordOf(fx::ValueType type, float value) {
    uint32_t word;
    if (IsIntegral(type)) {
        const int32_t number = type == fx::ValueType::Bool ? (value != 0.0f ? 1 : 0) : TruncateToInt(value);
        std::memcpy(&word, &number, sizeof word);
    } else {
        std::memcpy(&word, &value, sizeof word);
    }
    return word;
}

uint32_t WordOf(fx::ValueType type, int32_t value) {
    // An int written to a float parameter is stored as that float's bits.
    if (!IsIntegral(type)) return WordOf(type, static_cast<float>(value));
    const int32_t number = type == fx::ValueType::Bool ? (value != 0 ? 1 : 0) : value;
    uint32_t word;
    std::memcpy(&word, &number, sizeof word);
    return word;
}

// A null texture fits any sampler, which lets a parameter be cleared; otherwise the texture's kind
// must match the sampler type.
bool TextureFits(fx::ValueType type, BaseTexture* texture) {
    if (!texture) return true;
    switch (texture->GetType()) {
    case D3DRTYPE_TEXTURE: return type == fx::ValueType::Sampler2D;
    case D3DRTYPE_CUBETEXTURE: return type == fx::ValueType::SamplerCube;
    case D3DRTYPE_VOLUMETEXTURE: return type == fx::ValueType::Sampler3D;
    default: return false;
    }
}

// Reads the whole file in binary, up to kMaxFileSize bytes; a larger file, a failed seek or a
// short read fails, and an empty file succeeds with empty text.
bool ReadFile(const char* path, std::string* text) {
    FILE* file = os::OpenFile(path, "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && size <= kMaxFileSize && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        text->resize(static_cast<size_t>(size));
        ok = std::fread(text->data(), 1, text->size(), file) == text->size();
    }
    std::fclose(file);
    return ok;
}

}  // namespace

Effect::Effect(Device* device) : device_(device) {
    device_->AddRef();
}

// The GL objects can be deleted only with the device's context current; the device reference goes
// last because the context comes from it.
Effect::~Effect() {
    if (begun_) End();
    for (fx::ParameterValue& p : parameters_) SafeRelease(p.texture);
    {
        ContextScope scope(device_->GlContext());
        if (scope.Ok()) {
            arrays_.Release();
            techniques_.clear();  // deletes the pass programs
        }
    }
    device_->Release();
}

HRESULT Effect::Build(const fx::EffectSource& source, std::string* log) {
    GLint maxBindings = 0;
    glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &maxBindings);
    parameters_.resize(source.parameters.size());
    // Samplers that read a device stage keep that unit; the others take the free units in order.
    uint32_t usedUnits = 0;
    for (const fx::ParameterSource& s : source.parameters)
        if (s.stage >= 0) usedUnits |= 1u << s.stage;
    DWORD nextUnit = 0;
    GLuint bindings = 0;
    for (size_t i = 0; i < source.parameters.size(); ++i) {
        const fx::ParameterSource& s = source.parameters[i];
        fx::ParameterValue& p = parameters_[i];
        std::snprintf(p.name, sizeof p.name, "%s", s.name.c_str());
        p.type = s.type;
        p.components = fx::ComponentCount(s.type);
        p.elements = s.elements;
        p.stride = StrideOf(s);
        // Words start zeroed, so anything past the defaults reads as 0.
        p.words.assign(static_cast<size_t>(p.stride) * p.ElementCount(), 0);
        for (size_t k = 0; k < s.defaults.size(); ++k) {
            // Default k goes to its element's row: in a float3 array with stride 4, default 4 is
            // element 1, component 1, word 5.
            const size_t word = (k / static_cast<size_t>(p.components)) * static_cast<size_t>(p.stride) +
                                k % static_cast<size_t>(p.components);
            p.words[word] = WordOf(p.type, s.defaults[k]);
        }
        if (fx::IsSampler(s.type)) {
            if (s.stage >= 0) {
                p.unit = static_cast<DWORD>(s.stage);
                p.deviceStage = true;
            } else {
                while (nextUnit < kSamplerUnits && (usedUnits & (1u << nextUnit))) ++nextUnit;
                if (nextUnit == kSamplerUnits) {
                    *log = "too many samplers (at most 16)";
                    return E_FAIL;
                }
                p.unit = nextUnit++;
            }
            p.samplerStates = s.samplerStates;
        }
        // Each array parameter takes the next uniform-buffer binding, up to the context's limit.
        if (p.IsArray()) {
            if (static_cast<GLint>(bindings) >= maxBindings) {
                *log = "too many array parameters";
                return E_FAIL;
            }
            p.binding = bindings++;
        }
    }

    // Every stage compiles, used or not, so that a mistake anywhere in the file shows at load.
    struct Compiled {
        const std::string* name;
        GLuint shader;
    };
    std::vector<Compiled> vertex, fragment;
    auto release = [&]() {
        for (const Compiled& c : vertex) glDeleteShader(c.shader);
        for (const Compiled& c : fragment) glDeleteShader(c.shader);
    };
    auto compile = [&](GLenum kind, const std::vector<fx::StageSource>& stages,
                       std::vector<Compiled>* out) {
        for (const fx::StageSource& stage : stages) {
            std::string message;
            const GLuint shader =
                fx::CompileStage(kind, fx::StageText(kind, source, stage, parameters_), &message);
            if (!shader) {
                *log = std::string(kind == GL_VERTEX_SHADER ? "vertex " : "fragment ") +
                       stage.name + ":\n" + message;
                return false;
            }
            // The list keeps a pointer to the stage's name inside source, which outlives Build's
            // use of it.
            out->push_back({&stage.name, shader});
        }
        return true;
    };
    if (!compile(GL_VERTEX_SHADER, source.vertexStages, &vertex) ||
        !compile(GL_FRAGMENT_SHADER, source.fragmentStages, &fragment)) {
        release();
        return E_FAIL;
    }
    // A pass naming a stage not in the list gets shader 0.
    auto find = [](const std::vector<Compiled>& list, const std::string& name) {
        for (const Compiled& c : list)
            if (*c.name == name) return c.shader;
        return 0u;
    };

    techniques_.resize(source.techniques.size());
    for (size_t t = 0; t < source.techniques.size(); ++t) {
        const fx::TechniqueSource& s = source.techniques[t];
        Technique& technique = techniques_[t];
        std::snprintf(technique.name, sizeof technique.name, "%s", s.name.c_str());
        technique.valid = true;
        for (const fx::PassSource& pass : s.passes) {
            PassData data;
            data.name = pass.name;
            data.renderStates = pass.renderStates;
            data.program = std::make_unique<fx::PassProgram>(&parameters_, &arrays_);
            std::string message;
            // A link failure marks the technique invalid and adds to the log, but Build still
            // succeeds.
            if (!data.program->Link(find(vertex, pass.vertex), find(fragment, pass.fragment),
                                    &message)) {
                technique.valid = false;
                *log += "technique " + s.name + ", pass " + pass.name + ":\n" + message;
            }
            technique.passes.push_back(std::move(data));
        }
    }
    // The shaders are deleted only after every pass has linked; a linked GL program does not need
    // its shader objects.
    release();
    return D3D_OK;
}

// ---- handles ------------------------------------------------------------------------------------

const fx::ParameterValue* Effect::Find(D3DXHANDLE handle) const {
    // A handle is normally a name pointer a getter returned. The fast path checks that it points
    // at an element's name field, and anything else is compared as a string, so plain names work
    // as handles too.
    if (!handle || parameters_.empty()) return nullptr;
    const auto base = reinterpret_cast<uintptr_t>(parameters_.data());
    const auto at = reinterpret_cast<uintptr_t>(handle);
    if (at >= base && at < base + parameters_.size() * sizeof(fx::ParameterValue)) {
        const size_t index = (at - base) / sizeof(fx::ParameterValue);
        if (parameters_[index].name == handle) return &parameters_[index];
    }
    for (const fx::ParameterValue& p : parameters_)
        if (std::strcmp(p.name, handle) == 0) return &p;
    return nullptr;
}

fx::ParameterValue* Effect::Find(D3DXHANDLE handle) {
    return const_cast<fx::ParameterValue*>(static_cast<const Effect*>(this)->Find(handle));
}

Effect::Technique* Effect::FindTechnique(D3DXHANDLE handle) {
    // Pointer equality first, then string comparison, as for parameters.
    if (!handle) return nullptr;
    for (Technique& t : techniques_)
        if (t.name == handle) return &t;
    for (Technique& t : techniques_)
        if (std::strcmp(t.name, handle) == 0) return &t;
    return nullptr;
}

D3DXHANDLE Effect::GetParameterByName(D3DXHANDLE parent, const char* name) {
    // Only top-level lookups: a non-null parent gives null.
    if (parent || !name) return nullptr;
    const fx::ParameterValue* p = Find(name);
    return p ? p->name : nullptr;
}

D3DXHANDLE Effect::GetTechniqueByName(const char* name) {
    Technique* t = FindTechnique(name);
    return t ? t->name : nullptr;
}

// ---- techniques and passes ----------------------------------------------------------------------

HRESULT Effect::FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next) {
    if (!next) return D3DERR_INVALIDCALL;
    *next = nullptr;
    // A null technique starts the search at the first; otherwise it starts just after the given
    // one, and finding no valid technique gives E_FAIL.
    size_t start = 0;
    if (technique) {
        const Technique* after = FindTechnique(technique);
        if (!after) return D3DERR_INVALIDCALL;
        start = static_cast<size_t>(after - techniques_.data()) + 1;
    }
    for (size_t i = start; i < techniques_.size(); ++i) {
        if (techniques_[i].valid) {
            *next = techniques_[i].name;
            return D3D_OK;
        }
    }
    return E_FAIL;
}

HRESULT Effect::ValidateTechnique(D3DXHANDLE technique) {
    const Technique* t = FindTechnique(technique);
    if (!t) return D3DERR_INVALIDCALL;
    return t->valid ? D3D_OK : E_FAIL;
}

HRESULT Effect::SetTechnique(D3DXHANDLE technique) {
    Technique* t = FindTechnique(technique);
    // The technique cannot change between Begin and End.
    if (!t || begun_) return D3DERR_INVALIDCALL;
    current_ = t;
    return D3D_OK;
}

HRESULT Effect::Begin(UINT* passes, DWORD flags) {
    if (begun_ || techniques_.empty()) return D3DERR_INVALIDCALL;
    // With no technique set, the first one is used.
    if (!current_) current_ = &techniques_[0];
    if (passes) *passes = static_cast<UINT>(current_->passes.size());
    beginFlags_ = flags;
    savedStates_.clear();
    savedSamplers_.clear();
    savedTextures_.clear();
    // Each render state any pass sets is saved once with its value at Begin, even when several
    // passes set it.
    if (!(flags & D3DXFX_DONOTSAVESTATE)) {
        for (const PassData& pass : current_->passes) {
            for (const fx::StateSetting& s : pass.renderStates) {
                const bool seen = std::any_of(savedStates_.begin(), savedStates_.end(),
                                              [&](const SavedState& v) { return v.state == s.state; });
                DWORD value = 0;
                if (!seen && SUCCEEDED(device_->GetRenderState(s.state, &value)))
                    savedStates_.push_back({s.state, value});
            }
        }
    }
    if (!(flags & D3DXFX_DONOTSAVESAMPLERSTATE)) {
        for (const fx::ParameterValue& p : parameters_) {
            if (!fx::IsSampler(p.type)) continue;
            for (const fx::StateSetting& s : p.samplerStates) {
                DWORD value = 0;
                if (SUCCEEDED(device_->GetSamplerState(p.unit, s.state, &value)))
                    savedSamplers_.push_back({p.unit, s.state, value});
            }
            // One texture entry is pushed for every sampler parameter, null for device-stage ones,
            // so RestoreStates can pair them by walking the sampler parameters in the same order.
            BaseTexture* texture = nullptr;
            if (!p.deviceStage) device_->GetTexture(p.unit, &texture);
            savedTextures_.push_back(texture);
        }
    }
    // The draw program is recorded whatever the flags; End decides whether to put it back.
    savedProgram_ = device_->GetDrawProgram();
    begun_ = true;
    return D3D_OK;
}

HRESULT Effect::Pass(UINT pass) {
    // A technique with a pass that failed to link cannot be drawn with.
    if (!begun_ || pass >= current_->passes.size() || !current_->valid) return D3DERR_INVALIDCALL;
    const PassData& data = current_->passes[pass];
    for (const fx::StateSetting& s : data.renderStates) device_->SetRenderState(s.state, s.value);
    for (const fx::ParameterValue& p : parameters_) {
        if (!fx::IsSampler(p.type)) continue;
        // Device-stage samplers read whatever texture the device stage holds, so only their
        // sampler states are set here.
        if (!p.deviceStage) device_->SetTexture(p.unit, p.texture);
        for (const fx::StateSetting& s : p.samplerStates)
            device_->SetSamplerState(p.unit, s.state, s.value);
    }
    activeProgram_ = data.program.get();
    device_->SetDrawProgram(activeProgram_);
    return D3D_OK;
}

HRESULT Effect::End() {
    if (!begun_) return D3DERR_INVALIDCALL;
    // The saved program goes back only if the device still has this effect's program; with
    // D3DXFX_DONOTSAVESHADERSTATE the device is left with no draw program.
    if (activeProgram_ && device_->GetDrawProgram() == activeProgram_)
        device_->SetDrawProgram(beginFlags_ & D3DXFX_DONOTSAVESHADERSTATE ? nullptr : savedProgram_);
    RestoreStates();
    activeProgram_ = nullptr;
    savedProgram_ = nullptr;
    begun_ = false;
    return D3D_OK;
}

void Effect::RestoreStates() {
    for (const SavedState& s : savedStates_) device_->SetRenderState(s.state, s.value);
    for (const SavedSampler& s : savedSamplers_) device_->SetSamplerState(s.unit, s.type, s.value);
    size_t next = 0;
    for (const fx::ParameterValue& p : parameters_) {
        if (!fx::IsSampler(p.type) || next >= savedTextures_.size()) continue;
        if (!p.deviceStage) device_->SetTexture(p.unit, savedTextures_[next]);
        // Each saved texture entry is released once it has been restored.
        SafeRelease(savedTextures_[next]);
        ++next;
    }
    savedStates_.clear();
    savedSamplers_.clear();
    savedTextures_.clear();
}

// ---- parameter values ---------------------------------------------------------------------------

void Effect::Changed(fx::ParameterValue* p) {
    // Versions come from one counter for the whole effect, so each change carries a higher number
    // than any earlier change.
    p->version = nextVersion_++;
}

template <typename T>
HRESULT Effect::Write(D3DXHANDLE handle, const T* values, size_t count, int perElement) {
    fx::ParameterValue* p = Find(handle);
    if (!p || !values || fx::IsSampler(p->type)) return D3DERR_INVALIDCALL;
    const size_t per = static_cast<size_t>(perElement);
    // Values are split into elements of perElement each, capped at the parameter's element count,
    // and each element writes at most the parameter's component count: 7 floats into a float3
    // array of 4 write words 0-2, 4-6 and 8.
    const size_t elements = std::min<size_t>((count + per - 1) / per, p->ElementCount());
    const size_t components = std::min<size_t>(per, static_cast<size_t>(p->components));
    for (size_t e = 0; e < elements; ++e)
        for (size_t c = 0; c < components && e * per + c < count; ++c)
            p->words[e * static_cast<size_t>(p->stride) + c] = WordOf(p->type, values[e * per + c]);
    // The version changes only when something was written.
    if (elements) Changed(p);
    return D3D_OK;
}

HRESULT Effect::SetMatrix(D3DXHANDLE parameter, const Matrix* matrix) {
    const fx::ParameterValue* p = Find(parameter);
    if (!p || p->type != fx::ValueType::Mat4 || !matrix) return D3DERR_INVALIDCALL;
    // The type check sits here because Write accepts any non-sampler type.
    return Write<float>(parameter, &matrix->_11, 16, 16);
}

HRESULT Effect::SetMatrixArray(D3DXHANDLE parameter, const Matrix* matrices, UINT count) {
    const fx::ParameterValue* p = Find(parameter);
    if (!p || p->type != fx::ValueType::Mat4 || !matrices) return D3DERR_INVALIDCALL;
    if (count == 0) return D3D_OK;
    return Write<float>(parameter, &matrices->_11, static_cast<size_t>(count) * 16, 16);
}

HRESULT Effect::SetVector(D3DXHANDLE parameter, const Vector4* vector) {
    if (!vector) return D3DERR_INVALIDCALL;
    return Write<float>(parameter, &vector->x, 4, 4);
}

HRESULT Effect::SetVectorArray(D3DXHANDLE parameter, const Vector4* vectors, UINT count) {
    if (!vectors) return D3DERR_INVALIDCALL;
    // A zero count still reports an unknown parameter.
    if (count == 0) return Find(parameter) ? D3D_OK : D3DERR_INVALIDCALL;
    return Write<float>(parameter, &vectors->x, static_cast<size_t>(count) * 4, 4);
}

HRESULT Effect::SetFloat(D3DXHANDLE parameter, float value) {
    return Write<float>(parameter, &value, 1, 1);
}

HRESULT Effect::SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) {
    const fx::ParameterValue* p = Find(parameter);
    if (!p || !values) return D3DERR_INVALIDCALL;
    if (count == 0) return D3D_OK;
    return Write<float>(parameter, values, count, p->components);
}

HRESULT Effect::SetBool(D3DXHANDLE parameter, BOOL value) {
    const int32_t number = value ? 1 : 0;
    return Write<int32_t>(parameter, &number, 1, 1);
}

HRESULT Effect::SetInt(D3DXHANDLE parameter, INT value) {
    return Write<int32_t>(parameter, &value, 1, 1);
}

HRESULT Effect::SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) {
    fx::ParameterValue* p = Find(parameter);
    if (!p || !data || fx::IsSampler(p->type)) return D3DERR_INVALIDCALL;
    const size_t components = static_cast<size_t>(p->components);
    // Raw 32-bit words are copied with no conversion, bytes / 4 of them capped at the parameter's
    // size, and spread into its padded rows; trailing bytes short of a word are ignored.
    const size_t count = std::min<size_t>(bytes / 4, components * p->ElementCount());
    const auto* words = static_cast<const BYTE*>(data);
    for (size_t k = 0; k < count; ++k) {
        const size_t word = (k / components) * static_cast<size_t>(p->stride) + k % components;
        std::memcpy(&p->words[word], words + k * 4, 4);
    }
    if (count) Changed(p);
    return D3D_OK;
}

// Reverses SetValue: the padded rows are packed back into consecutive words.
HRESULT Effect::GetValue(D3DXHANDLE parameter, void* data, UINT bytes) const {
    const fx::ParameterValue* p = Find(parameter);
    if (!p || !data || fx::IsSampler(p->type)) return D3DERR_INVALIDCALL;
    const size_t components = static_cast<size_t>(p->components);
    const size_t count = std::min<size_t>(bytes / 4, components * p->ElementCount());
    auto* out = static_cast<BYTE*>(data);
    for (size_t k = 0; k < count; ++k)
        std::memcpy(out + k * 4, &p->words[(k / components) * static_cast<size_t>(p->stride) + k % components], 4);
    return D3D_OK;
}

HRESULT Effect::SetTexture(D3DXHANDLE parameter, BaseTexture* texture) {
    fx::ParameterValue* p = Find(parameter);
    // Device-stage samplers take no texture of their own.
    if (!p || !fx::IsSampler(p->type) || p->deviceStage || !TextureFits(p->type, texture))
        return D3DERR_INVALIDCALL;
    if (texture) texture->AddRef();
    SafeRelease(p->texture);
    p->texture = texture;
    // Between Pass and End the new texture is bound at once rather than at the next Pass.
    if (activeProgram_) device_->SetTexture(p->unit, texture);
    return D3D_OK;
}

HRESULT Effect::GetTexture(D3DXHANDLE parameter, BaseTexture** texture) const {
    const fx::ParameterValue* p = Find(parameter);
    if (!p || !texture || !fx::IsSampler(p->type)) return D3DERR_INVALIDCALL;
    *texture = p->texture;
    // The caller gets its own reference when the texture is not null.
    if (p->texture) p->texture->AddRef();
    return D3D_OK;
}

// ---- creation -----------------------------------------------------------------------------------

HRESULT CreateEffectFromFile(Device* device, const char* path, const void* defines, void* include,
                             DWORD /*flags*/, void* pool, Effect** effect, std::string* errors) {
    if (errors) errors->clear();
    // Defines, includes and pools are not supported and must be null; flags are ignored.
    if (!device || !path || !effect || defines || include || pool) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    std::string text;
    if (!ReadFile(path, &text)) {
        if (errors) *errors = std::string(path) + ": cannot read the file";
        return E_FAIL;
    }
    fx::EffectSource source;
    std::string log;
    // The parser is given the file name without its directory.
    const char* slash = std::strrchr(path, '/');
    if (!fx::ParseEffect(text, slash ? slash + 1 : path, &source, &log)) {
        if (errors) *errors = log;
        return E_FAIL;
    }
    // Build issues GL calls, so the device's context is made current first.
    ContextScope scope(device->GlContext());
    if (!scope.Ok()) return E_FAIL;
    auto* made = new Effect(device);
    const HRESULT result = made->Build(source, &log);
    // The log is returned even on success, where it can hold the link failures of invalid
    // techniques.
    if (errors) *errors = log;
    if (FAILED(result)) {
        made->Release();
        return result;
    }
    *effect = made;
    return D3D_OK;
}

}  // namespace gfx
