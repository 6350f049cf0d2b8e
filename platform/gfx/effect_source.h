// The text of an effect file read into plain records: parameters with their defaults and sampler
// states, shared GLSL, named vertex and fragment stages, and techniques of passes with their
// render states. docs/effect-format.md describes the format.
#pragma once

#include <string>
#include <vector>

#include "platform/os/types.h"

namespace gfx::fx {

enum class ValueType { Float, Vec2, Vec3, Vec4, Mat4, Int, Bool, Sampler2D, SamplerCube, Sampler3D };

// Floats in one element of a value type (1 for int, bool and samplers).
int ComponentCount(ValueType type);
bool IsSampler(ValueType type);

constexpr size_t kMaxNameLength = 63;
constexpr UINT kMaxArrayElements = 1024;

struct StateSetting {
    DWORD state;
    DWORD value;
};

struct ParameterSource {
    std::string name;
    ValueType type = ValueType::Float;
    UINT elements = 0;                       // 0: not an array
    std::vector<float> defaults;             // in element order; ints and bools as numbers
    std::vector<StateSetting> samplerStates; // samplers only
    int stage = -1;  // samplers: the device texture stage it reads, which the effect leaves alone
    int line = 0;
};

struct StageSource {
    std::string name;
    std::string code;
    int line = 0;  // of the first line of code
};

struct PassSource {
    std::string name;
    std::string vertex;    // stage names
    std::string fragment;
    std::vector<StateSetting> renderStates;
    int line = 0;
};

struct TechniqueSource {
    std::string name;
    std::vector<PassSource> passes;
};

struct EffectSource {
    std::vector<ParameterSource> parameters;
    std::vector<StageSource> shared;
    std::vector<StageSource> vertexStages;
    std::vector<StageSource> fragmentStages;
    std::vector<TechniqueSource> techniques;
};

// Reads an effect file's text. On a mistake returns false with "fileName(line): what" in error.
bool ParseEffect(const std::string& text, const std::string& fileName, EffectSource* out,
                 std::string* error);

}  // namespace gfx::fx
