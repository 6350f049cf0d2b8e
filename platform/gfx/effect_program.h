// What an effect keeps per parameter, and the OpenGL program of one pass: GLSL stages built from
// an effect file's code behind a prelude that declares every parameter, linked per pass, and sent
// the parameters that changed at each draw.
//
// Parameters become uniforms of the same name; arrays live in a std140 uniform block each, read
// from a slice of the effect's uniform ring (one slice per value, shared by all passes) and
// declared only in the stages that name them. Matrices are sent as the engine stores them
// (row-major rows), which GLSL reads as the transpose, so `matWorldViewProj * vec4(p, 1.0)` is
// the engine's p x world x view x projection.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/gfx/draw_program.h"
#include "platform/gfx/effect_source.h"
#include "platform/gfx/uniform_ring.h"

namespace gfx {
class BaseTexture;
}

namespace gfx::fx {

struct ParameterValue {
    char name[kMaxNameLength + 1] = {};  // first member: a parameter handle points here
    ValueType type = ValueType::Float;
    int components = 1;  // floats per element
    UINT elements = 0;   // 0: not an array
    int stride = 1;      // 32-bit words between elements in words (std140 for arrays)
    // Values as 32-bit words: floats, or int32 for int and bool.
    std::vector<uint32_t> words;
    uint64_t version = 1;     // changes with every set
    GLuint binding = 0;       // arrays: the block's binding point
    // Arrays: the ring slice holding the value of version sliceVersion, in ring generation
    // sliceGeneration (0: none yet).
    GLintptr sliceOffset = 0;
    uint64_t sliceVersion = 0;
    uint64_t sliceGeneration = 0;
    // Samplers.
    BaseTexture* texture = nullptr;  // holds a reference
    DWORD unit = 0;
    bool deviceStage = false;  // reads the texture the device has on its unit
    std::vector<StateSetting> samplerStates;

    bool IsArray() const { return elements != 0; }
    UINT ElementCount() const { return elements ? elements : 1; }
};

// GLSL text of one stage: the prelude (version, parameters, inputs, helpers), the shared code and
// the stage's own code, with #line markers so that compiler messages name lines of the file.
std::string StageText(GLenum stage, const EffectSource& source, const StageSource& code,
                      const std::vector<ParameterValue>& parameters);

// Compiles one stage; 0 and the compiler's message on failure.
GLuint CompileStage(GLenum stage, const std::string& text, std::string* log);

class PassProgram : public DrawProgram {
public:
    // The parameters and the ring their arrays are written to belong to the effect.
    PassProgram(std::vector<ParameterValue>* parameters, UniformRing* ring)
        : parameters_(parameters), ring_(ring) {}
    ~PassProgram() override;
    PassProgram(const PassProgram&) = delete;
    PassProgram& operator=(const PassProgram&) = delete;

    // Links the two stages and finds the parameters' places; false and the linker's message when
    // the program cannot run here.
    bool Link(GLuint vertex, GLuint fragment, std::string* log);
    bool Linked() const { return program_ != 0; }

    void Apply(const VertexLayout& layout, const Viewport& viewport) override;

private:
    void Send(const ParameterValue& parameter, GLint location);
    void BindArray(ParameterValue& parameter);

    std::vector<ParameterValue>* parameters_;
    UniformRing* ring_;
    GLuint program_ = 0;
    struct Use {
        size_t parameter;
        GLint location;  // -1 for a uniform block
        uint64_t sent;   // version last sent to this program
    };
    std::vector<Use> uses_;  // the parameters this program reads, samplers left out
    GLint viewportLocation_ = -1;
    Viewport sentViewport_{};
    bool viewportSent_ = false;
};

}  // namespace gfx::fx
