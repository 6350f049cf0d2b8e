/*
 * Reads an effect file's text into an EffectSource. Parse takes top-level words (uniform, shared,
 * vertex, fragment, technique) and hands each to its reader; GLSL bodies are copied whole, while
 * state names and their values are resolved through the render and sampler state tables. Every
 * reader advances the shared pos_ and line_ and stops at the first error, which Fail writes
 * prefixed with the file name and line. The checks that need the whole file run last: that a
 * technique exists and that every pass names stages that exist, so stages may be declared after
 * the techniques that use them.
 */
#include "platform/gfx/effect_source.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/effect_states.h"

namespace gfx::fx {

// Components per element: a mat4 has 16, scalars and samplers have 1.
int ComponentCount(ValueType type) {
    switch (type) {
    case ValueType::Vec2: return 2;
    case ValueType::Vec3: return 3;
    case ValueType::Vec4: return 4;
    case ValueType::Mat4: return 16;
    default: return 1;
    }
}

bool IsSampler(ValueType type) {
    return type == ValueType::Sampler2D || type == ValueType::SamplerCube ||
           type == ValueType::Sampler3D;
}

namespace {

struct TypeName {
    const char* name;
    ValueType type;
};

// These ten spellings are the only parameter types accepted.
constexpr TypeName kTypes[] = {
    {"float", ValueType::Float},         {"vec2", ValueType::Vec2},
    {"vec3", ValueType::Vec3},           {"vec4", ValueType::Vec4},
    {"mat4", ValueType::Mat4},           {"int", ValueType::Int},
    {"bool", ValueType::Bool},           {"sampler2D", ValueType::Sampler2D},
    {"samplerCube", ValueType::SamplerCube}, {"sampler3D", ValueType::Sampler3D},
};

bool IsIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads the effect text token by token; GLSL bodies are taken whole by RawBlock.
class Parser {
public:
    Parser(const std::string& text, const std::string& fileName, std::string* error)
        : text_(text), fileName_(fileName), error_(error) {}

    bool Parse(EffectSource* out);

private:
    // Example message: "water.fx(12): expected ';'". Returning false lets callers write `return
    // Fail(...)`.
    bool Fail(const std::string& what) {
        if (error_) *error_ = fileName_ + "(" + std::to_string(line_) + "): " + what;
        return false;
    }

    void SkipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (text_.compare(pos_, 2, "//") == 0) {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (text_.compare(pos_, 2, "/*") == 0) {
                const size_t end = text_.find("*/", pos_ + 2);
                const size_t stop = end == std::string::npos ? text_.size() : end + 2;
                for (; pos_ < stop; ++pos_)
                    if (text_[pos_] == '\n') ++line_;
            } else {
                return;
            }
        }
    }

    bool AtEnd() {
        SkipSpace();
        return pos_ >= text_.size();
    }

    bool Peek(char c) {
        SkipSpace();
        return pos_ < text_.size() && text_[pos_] == c;
    }

    bool Accept(char c) {
        if (!Peek(c)) return false;
        ++pos_;
        return true;
    }

    bool Expect(char c) {
        if (Accept(c)) return true;
        return Fail(std::string("expected '") + c + "'");
    }

    bool Identifier(std::string* out) {
        SkipSpace();
        if (pos_ >= text_.size() || !IsIdentifierStart(text_[pos_])) return Fail("expected a name");
        const size_t start = pos_;
        while (pos_ < text_.size() && IsIdentifierChar(text_[pos_])) ++pos_;
        *out = text_.substr(start, pos_ - start);
        // Names are copied into fixed arrays of kMaxNameLength + 1 characters, so a longer name
        // fails here.
        if (out->size() > kMaxNameLength) return Fail("name too long: " + *out);
        return true;
    }

    // A number as written: decimal, float or 0x hexadecimal, with an optional sign.
    bool Number(double* out, bool* isInteger) {
        SkipSpace();
        const char* start = text_.c_str() + pos_;
        char* end = nullptr;
        errno = 0;
        const bool hex = (start[0] == '0' && (start[1] == 'x' || start[1] == 'X'));
        if (hex) {
            const unsigned long long value = std::strtoull(start, &end, 16);
            // end == start + 2 means "0x" with no digits; hexadecimal values must fit in 32 bits.
            if (end == start + 2 || errno != 0 || value > 0xFFFFFFFFull)
                return Fail("bad number");
            *out = static_cast<double>(value);
            *isInteger = true;
        } else {
            *out = std::strtod(start, &end);
            if (end == start || errno != 0 || !std::isfinite(*out)) return Fail("expected a number");
            *isInteger = std::strcspn(start, ".eE") >= static_cast<size_t>(end - start);
        }
        // A number run into a name character or a second dot fails ("4x", "1.2.3"); a single
        // trailing 'f' is allowed and skipped.
        if (end < text_.c_str() + text_.size() && (IsIdentifierChar(*end) || *end == '.') &&
            *end != 'f')
            return Fail("bad number");
        pos_ = static_cast<size_t>(end - text_.c_str());
        if (pos_ < text_.size() && text_[pos_] == 'f') ++pos_;  // 1.0f as in C
        return true;
    }

    bool PeekNumber() {
        SkipSpace();
        if (pos_ >= text_.size()) return false;
        const char c = text_[pos_];
        // A sign or a leading dot also starts a number, so after '=' anything else is read as a
        // name.
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }

    // GLSL between braces, kept as written; braces in comments do not count.
    bool RawBlock(std::string* code, int* firstLine) {
        if (!Expect('{')) return false;
        *firstLine = line_;
        const size_t start = pos_;
        int depth = 1;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (text_.compare(pos_, 2, "//") == 0) {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
                continue;
            }
            if (text_.compare(pos_, 2, "/*") == 0) {
                const size_t end = text_.find("*/", pos_ + 2);
                const size_t stop = end == std::string::npos ? text_.size() : end + 2;
                for (; pos_ < stop; ++pos_)
                    if (text_[pos_] == '\n') ++line_;
                continue;
            }
            if (c == '\n') ++line_;
            if (c == '{') ++depth;
            if (c == '}' && --depth == 0) {
                *code = text_.substr(start, pos_ - start);
                ++pos_;
                return true;
            }
            ++pos_;
        }
        // The line goes back to the opening brace so that the message points at the block that is
        // never closed.
        line_ = *firstLine;
        return Fail("GLSL block not closed");
    }

    bool Parameter(EffectSource* out);
    bool Defaults(ParameterSource* parameter);
    bool StateList(bool sampler, std::vector<StateSetting>* states, PassSource* pass,
                   int* stage = nullptr);
    bool Stage(std::vector<StageSource>* stages, bool named);
    bool Technique(EffectSource* out);

    const std::string& text_;
    const std::string& fileName_;
    std::string* error_;
    size_t pos_ = 0;
    int line_ = 1;
};

bool Parser::Parse(EffectSource* out) {
    while (!AtEnd()) {
        std::string word;
        if (!Identifier(&word)) return false;
        bool ok = false;
        if (word == "uniform") ok = Parameter(out);
        else if (word == "shared") ok = Stage(&out->shared, false);
        else if (word == "vertex") ok = Stage(&out->vertexStages, true);
        else if (word == "fragment") ok = Stage(&out->fragmentStages, true);
        else if (word == "technique") ok = Technique(out);
        else return Fail("unknown word: " + word);
        if (!ok) return false;
    }
    if (out->techniques.empty()) return Fail("no technique");
    // Every pass names stages that exist.
    auto has = [](const std::vector<StageSource>& stages, const std::string& name) {
        for (const StageSource& stage : stages)
            if (stage.name == name) return true;
        return false;
    };
    for (const TechniqueSource& technique : out->techniques) {
        for (const PassSource& pass : technique.passes) {
            // The error then names the pass's own line rather than the end of the file.
            line_ = pass.line;
            if (!has(out->vertexStages, pass.vertex))
                return Fail("pass " + pass.name + ": no vertex stage '" + pass.vertex + "'");
            if (!has(out->fragmentStages, pass.fragment))
                return Fail("pass " + pass.name + ": no fragment stage '" + pass.fragment + "'");
        }
    }
    return true;
}

bool Parser::Parameter(EffectSource* out) {
    ParameterSource parameter;
    parameter.line = line_;
    std::string typeName;
    if (!Identifier(&typeName)) return false;
    bool known = false;
    for (const TypeName& type : kTypes) {
        if (typeName == type.name) {
            parameter.type = type.type;
            known = true;
        }
    }
    if (!known) return Fail("unknown type: " + typeName);
    if (!Identifier(&parameter.name)) return false;
    // The prelude uses the fx_ prefix for fx_Viewport and the fx_block_ blocks, so parameters may
    // not.
    if (parameter.name.compare(0, 3, "fx_") == 0) return Fail("names starting fx_ are reserved");
    for (const ParameterSource& other : out->parameters)
        if (other.name == parameter.name) return Fail("parameter declared twice: " + parameter.name);
    if (Accept('[')) {
        double count = 0;
        bool integer = false;
        if (!Number(&count, &integer)) return false;
        // The size must be an integer from 1 to kMaxArrayElements; "4.0" fails as not an integer.
        if (!integer || count < 1 || count > kMaxArrayElements) return Fail("bad array size");
        if (parameter.type == ValueType::Int || parameter.type == ValueType::Bool ||
            IsSampler(parameter.type))
            return Fail("arrays hold float, vec2, vec3, vec4 or mat4");
        parameter.elements = static_cast<UINT>(count);
        if (!Expect(']')) return false;
    }
    if (Accept('=')) {
        // Samplers take no values here; their settings come in the state list that follows.
        if (IsSampler(parameter.type)) return Fail("a sampler has no default value");
        if (!Defaults(&parameter)) return false;
    }
    if (IsSampler(parameter.type) && Peek('{')) {
        if (!StateList(true, &parameter.samplerStates, nullptr, &parameter.stage)) return false;
        // Only samplers declared earlier are checked, and only when a non-negative stage was
        // given.
        for (const ParameterSource& other : out->parameters)
            if (parameter.stage >= 0 && other.stage == parameter.stage)
                return Fail("stage " + std::to_string(parameter.stage) + " read by two samplers");
    }
    if (!Expect(';')) return false;
    out->parameters.push_back(std::move(parameter));
    return true;
}

bool Parser::Defaults(ParameterSource* parameter) {
    // Capacity is components times elements: `vec4 c[2]` takes at most 8 values, fewer are
    // accepted.
    const size_t capacity = static_cast<size_t>(ComponentCount(parameter->type)) *
                            (parameter->elements ? parameter->elements : 1);
    auto one = [&]() {
        double value = 0;
        bool integer = false;
        std::string word;
        // true and false are read as 1 and 0; every default is stored as a float, integers
        // included.
        if (!PeekNumber()) {
            if (!Identifier(&word)) return false;
            if (word == "true") value = 1;
            else if (word == "false") value = 0;
            else return Fail("expected a number");
        } else if (!Number(&value, &integer)) {
            return false;
        }
        // The count is checked after the value is read, so the error names the line of the extra
        // value.
        if (parameter->defaults.size() >= capacity) return Fail("too many values");
        parameter->defaults.push_back(static_cast<float>(value));
        return true;
    };
    // A single value may be written without braces.
    if (!Accept('{')) return one();
    do {
        if (!one()) return false;
    } while (Accept(','));
    return Expect('}');
}

// name = value; ... } for a pass (states, vertex, fragment) or a sampler.
bool Parser::StateList(bool sampler, std::vector<StateSetting>* states, PassSource* pass,
                       int* stage) {
    if (!Expect('{')) return false;
    while (!Accept('}')) {
        if (AtEnd()) return Fail("expected '}'");
        std::string name;
        if (!Identifier(&name) || !Expect('=')) return false;
        // vertex and fragment are only taken in a pass, Stage only in a sampler; any other name is
        // looked up as a render state or a sampler state.
        if (pass && (name == "vertex" || name == "fragment")) {
            if (!Identifier(name == "vertex" ? &pass->vertex : &pass->fragment)) return false;
        } else if (stage && name == "Stage") {
            double number = 0;
            bool integer = false;
            if (!Number(&number, &integer)) return false;
            if (!integer || number < 0 || number > 15) return Fail("stage must be 0 to 15");
            *stage = static_cast<int>(number);
        } else {
            DWORD state = 0;
            const bool found = sampler ? FindSamplerState(name, &state) : FindRenderState(name, &state);
            if (!found) return Fail("unknown state: " + name);
            DWORD value = 0;
            if (PeekNumber()) {
                double number = 0;
                bool integer = false;
                if (!Number(&number, &integer)) return false;
                if (integer) {
                    // A state value is 32 bits: written signed (-1) or unsigned (0xFFFFFFFF).
                    if (number < -2147483648.0 || number > 4294967295.0) return Fail("state value out of range");
                    // Going through int64_t keeps the conversion defined for negative numbers, so
                    // -1 gives 0xFFFFFFFF.
                    value = static_cast<DWORD>(static_cast<int64_t>(number));
                } else {
                    const float f = static_cast<float>(number);  // float states keep their bits
                    std::memcpy(&value, &f, sizeof value);
                }
            } else {
                std::string word;
                if (!Identifier(&word)) return false;
                // A named value is looked up for this state, in the sampler or render table.
                if (!FindStateValue(state, sampler, word, &value))
                    return Fail("unknown value " + word + " for " + name);
            }
            states->push_back({state, value});
        }
        if (!Expect(';')) return false;
    }
    return true;
}

bool Parser::Stage(std::vector<StageSource>* stages, bool named) {
    StageSource stage;
    // Shared blocks have no name, so several can be declared.
    if (named) {
        if (!Identifier(&stage.name)) return false;
        for (const StageSource& other : *stages)
            if (other.name == stage.name) return Fail("stage declared twice: " + stage.name);
    }
    if (!RawBlock(&stage.code, &stage.line)) return false;
    stages->push_back(std::move(stage));
    return true;
}

bool Parser::Technique(EffectSource* out) {
    TechniqueSource technique;
    if (!Identifier(&technique.name)) return false;
    for (const TechniqueSource& other : out->techniques)
        if (other.name == technique.name) return Fail("technique declared twice: " + technique.name);
    if (!Expect('{')) return false;
    while (!Accept('}')) {
        if (AtEnd()) return Fail("expected '}'");
        std::string word;
        if (!Identifier(&word)) return false;
        if (word != "pass") return Fail("expected 'pass'");
        PassSource pass;
        // The pass's line is taken before its name, so later errors about the pass point here.
        pass.line = line_;
        if (!Identifier(&pass.name)) return false;
        if (!StateList(false, &pass.renderStates, &pass)) return false;
        // Only presence is checked here; whether the named stages exist is checked at the end of
        // Parse.
        if (pass.vertex.empty() || pass.fragment.empty())
            return Fail("pass " + pass.name + " needs a vertex and a fragment stage");
        technique.passes.push_back(std::move(pass));
    }
    // A technique without passes is rejected.
    if (technique.passes.empty()) return Fail("technique " + technique.name + " has no pass");
    out->techniques.push_back(std::move(technique));
    return true;
}

}  // namespace

bool ParseEffect(const std::string& text, const std::string& fileName, EffectSource* out,
                 std::string* error) {
    *out = EffectSource{};
    Parser parser(text, fileName, error);
    return parser.Parse(out);
}

}  // namespace gfx::fx
