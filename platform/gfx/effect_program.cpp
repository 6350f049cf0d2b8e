/*
 * Builds and runs the OpenGL program of each effect pass. StageText writes a stage's GLSL: a
 * prelude that declares the parameters, then the fixed inputs or output, then the shared code and
 * the stage's own code. CompileStage compiles that text, and PassProgram::Link links a vertex and
 * a fragment stage, fixes sampler units and block bindings once, and records which parameters the
 * program reads. At each draw, Apply makes the program current, resends each plain uniform whose
 * version moved since this program last sent it, binds each array's ring slice, and sends the
 * viewport when it changed.
 */
#include "platform/gfx/effect_program.h"

#include <cstring>

namespace gfx::fx {

namespace {

// Returns the GLSL spelling of a value type; a value outside the listed cases gets "float".
const char* GlslType(ValueType type) {
    switch (type) {
    case ValueType::Float: return "float";
    case ValueType::Vec2: return "vec2";
    case ValueType::Vec3: return "vec3";
    case ValueType::Vec4: return "vec4";
    case ValueType::Mat4: return "mat4";
    case ValueType::Int: return "int";
    case ValueType::Bool: return "bool";
    case ValueType::Sampler2D: return "sampler2D";
    case ValueType::SamplerCube: return "samplerCube";
    case ValueType::Sampler3D: return "sampler3D";
    }
    return "float";
}

// Inputs at the device's fixed attribute locations (vertex_declaration.h). A pre-transformed
// position arrives as screen x, y, depth and 1/w; fxScreenToClip turns it into a clip position.
constexpr const char* kVertexInputs = R"(layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec4 inDiffuse;
layout(location = 3) in vec4 inSpecular;
layout(location = 4) in vec4 inTexCoord0;
layout(location = 5) in vec4 inTexCoord1;
layout(location = 6) in vec4 inTexCoord2;
layout(location = 7) in vec4 inTexCoord3;
layout(location = 8) in vec4 inTexCoord4;
layout(location = 9) in vec4 inTexCoord5;
layout(location = 10) in vec4 inTexCoord6;
layout(location = 11) in vec4 inTexCoord7;
layout(location = 12) in vec3 inTangent;
layout(location = 13) in vec3 inBinormal;
layout(location = 14) in vec4 inBlendWeights;
layout(location = 15) in vec4 inBlendIndices;
vec4 fxScreenToClip(vec4 p) {
    float w = p.w > 0.0 ? 1.0 / p.w : 1.0;
    vec2 ndc = vec2((p.x - fx_Viewport.x) / fx_Viewport.z * 2.0 - 1.0,
                    1.0 - (p.y - fx_Viewport.y) / fx_Viewport.w * 2.0);
    return vec4(ndc, p.z, 1.0) * w;
}
)";

constexpr const char* kFragmentOutput = "layout(location = 0) out vec4 fragColor;\n";

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether code holds name as a whole word.
bool Names(const std::string& code, const char* name) {
    const size_t length = std::strlen(name);
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        const bool starts = at == 0 || !IsNameCharacter(code[at - 1]);
        const bool ends = at + length == code.size() || !IsNameCharacter(code[at + length]);
        if (starts && ends) return true;
    }
    return false;
}

// Shared code is pasted into every stage, so a name in any shared block counts for this stage too.
bool StageNames(const EffectSource& source, const StageSource& code, const char* name) {
    if (Names(code.code, name)) return true;
    for (const StageSource& shared : source.shared)
        if (Names(shared.code, name)) return true;
    return false;
}

}  // namespace

std::string StageText(GLenum stage, const EffectSource& source, const StageSource& code,
                      const std::vector<ParameterValue>& parameters) {
    // Every stage declares fx_Viewport; Link looks it up, and a stage that never reads it leaves
    // it with no location.
    std::string text = "#version 330 core\nuniform vec4 fx_Viewport;\n";
    for (const ParameterValue& p : parameters) {
        if (p.IsArray()) {
            // A block stays bound to every stage that declares it, read or not, and a driver may
            // carry its values to each of them whenever they change (Mesa's software rasterizer
            // does, at every draw): so only the stages whose code names the array declare it.
            if (!StageNames(source, code, p.name)) continue;
            // Example: `vec4 lights[4]` becomes "layout(std140) uniform fx_block_lights { vec4
            // lights[4]; };"; Link finds the block by this same fx_block_ name.
            text += "layout(std140) uniform fx_block_" + std::string(p.name) + " { " +
                    GlslType(p.type) + " " + p.name + "[" + std::to_string(p.elements) + "]; };\n";
        } else {
            // Plain parameters and samplers are declared in every stage; ones no stage reads get
            // no location and are skipped by Link.
            text += std::string("uniform ") + GlslType(p.type) + " " + p.name + ";\n";
        }
    }
    text += stage == GL_VERTEX_SHADER ? kVertexInputs : kFragmentOutput;
    // Shared code comes before the stage's code, so the stage can call functions the shared blocks
    // define.
    for (const StageSource& shared : source.shared)
        text += "#line " + std::to_string(shared.line) + "\n" + shared.code + "\n";
    text += "#line " + std::to_string(code.line) + "\n" + code.code + "\n";
    return text;
}

// On success the caller owns the returned shader; on failure the shader is already deleted.
GLuint CompileStage(GLenum stage, const std::string& text, std::string* log) {
    const GLuint shader = glCreateShader(stage);
    const char* sources[] = {text.c_str()};
    glShaderSource(shader, 1, sources, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string message(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, message.data());
    // The reported length counts the terminating null, so the string is cut back to the text
    // itself (a length of 12 leaves 11 characters).
    message.resize(std::strlen(message.c_str()));
    if (log) *log = message;
    glDeleteShader(shader);
    return 0;
}

PassProgram::~PassProgram() {
    if (program_) glDeleteProgram(program_);
}

bool PassProgram::Link(GLuint vertex, GLuint fragment, std::string* log) {
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // A linked program keeps its code after the stages are detached, so the caller may delete the
    // shaders.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // On failure program_ stays 0, so Linked() reports false and this object holds no program.
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string message(static_cast<size_t>(length > 0 ? length : 0), '\0');
        if (length > 0) glGetProgramInfoLog(program, length, nullptr, message.data());
        message.resize(std::strlen(message.c_str()));
        if (log) *log = message;
        glDeleteProgram(program);
        return false;
    }
    // Sampler units are fixed per parameter; set them once with the program current, then give
    // the caller's program back.
    GLint previous = 0;
    // Without direct state access, glUniform1i acts on the current program, hence the switch and
    // the restore.
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    for (size_t i = 0; i < parameters_->size(); ++i) {
        const ParameterValue& p = (*parameters_)[i];
        if (p.IsArray()) {
            const std::string block = std::string("fx_block_") + p.name;
            const GLuint index = glGetUniformBlockIndex(program, block.c_str());
            // No index when no stage declared the block or the linker dropped it; then no use is
            // recorded and Apply never binds it for this program.
            if (index == GL_INVALID_INDEX) continue;
            glUniformBlockBinding(program, index, p.binding);
            // A sent value of 0 is below every version (they start at 1), so the first Apply sends
            // each value.
            uses_.push_back({i, -1, 0});
            continue;
        }
        const GLint location = glGetUniformLocation(program, p.name);
        if (location < 0) continue;
        // Samplers keep the unit fixed here and are left out of uses_, so Apply never touches
        // them.
        if (IsSampler(p.type))
            glUniform1i(location, static_cast<GLint>(p.unit));
        else
            uses_.push_back({i, location, 0});
    }
    viewportLocation_ = glGetUniformLocation(program, "fx_Viewport");
    glUseProgram(static_cast<GLuint>(previous));
    program_ = program;
    return true;
}

// Copies the element's words into floats with memcpy; 16 floats hold the largest type, a mat4.
void PassProgram::Send(const ParameterValue& p, GLint location) {
    const uint32_t* words = p.words.data();
    float values[16];
    std::memcpy(values, words, sizeof(float) * static_cast<size_t>(p.components));
    switch (p.type) {
    case ValueType::Float: glUniform1fv(location, 1, values); break;
    case ValueType::Vec2: glUniform2fv(location, 1, values); break;
    case ValueType::Vec3: glUniform3fv(location, 1, values); break;
    case ValueType::Vec4: glUniform4fv(location, 1, values); break;
    case ValueType::Mat4: glUniformMatrix4fv(location, 1, GL_FALSE, values); break;
    // Int and bool parameters hold an int32 in their first word, sent as an integer.
    case ValueType::Int:
    case ValueType::Bool: {
        int32_t value;
        std::memcpy(&value, words, sizeof value);
        glUniform1i(location, value);
        break;
    }
    default: break;
    }
}

// A value not yet in the ring, or in a slice an orphaned buffer took with it, is written to a fresh
// slice; effects number their bindings alike, so the slice is bound at every draw.
void PassProgram::BindArray(ParameterValue& p) {
    const auto bytes = static_cast<GLsizeiptr>(p.words.size() * 4);
    // The slice is stale when the value changed since it was written or the ring's generation
    // moved; the slice fields live in the shared ParameterValue, so another pass drawing the same
    // version reuses it.
    if (p.sliceVersion != p.version || p.sliceGeneration != ring_->Generation()) {
        p.sliceOffset = ring_->Write(p.words.data(), bytes);
        p.sliceVersion = p.version;
        p.sliceGeneration = ring_->Generation();
    }
    glBindBufferRange(GL_UNIFORM_BUFFER, p.binding, ring_->Buffer(), p.sliceOffset, bytes);
}

void PassProgram::Apply(const VertexLayout&, const Viewport& viewport) {
    glUseProgram(program_);
    for (Use& use : uses_) {
        ParameterValue& p = (*parameters_)[use.parameter];
        if (use.location < 0) {
            BindArray(p);
        } else if (use.sent != p.version) {
            Send(p, use.location);
            use.sent = p.version;
        }
    }
    if (viewportLocation_ >= 0 &&
        (!viewportSent_ || std::memcmp(&viewport, &sentViewport_, sizeof viewport) != 0)) {
        glUniform4f(viewportLocation_, static_cast<float>(viewport.X),
                    static_cast<float>(viewport.Y), static_cast<float>(viewport.Width),
                    static_cast<float>(viewport.Height));
        sentViewport_ = viewport;
        viewportSent_ = true;
    }
}

}  // namespace gfx::fx
