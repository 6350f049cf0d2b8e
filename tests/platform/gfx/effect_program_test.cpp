// The GLSL text of an effect's stages: which array blocks each stage declares.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/effect_program.h"

namespace {

using gfx::fx::EffectSource;
using gfx::fx::ParameterValue;

constexpr const char* kArrays = R"(
uniform mat4 bones[4];
uniform vec4 lights[4];
uniform vec4 lightsFar[4];
uniform float heights[8];
uniform vec4 unread[2];
shared {
    float height(int i) { return heights[i]; }
}
vertex V {
    void main() { gl_Position = bones[1] * vec4(inPosition.xyz, height(0)) + lightsFar[0]; }
}
fragment F {
    // a prefix of the other array's name: lightsF
    void main() { fragColor = lights[0] + lights[1]; }
}
technique T { pass P { vertex = V; fragment = F; } }
)";

bool Declares(const std::string& text, const std::string& array) {
    return text.find("fx_block_" + array + " ") != std::string::npos;
}

// A block declared in a stage that never reads it stays bound there; a stage declares only the
// arrays its own code or the shared code names as whole words.
TEST(EffectProgramTest, StagesDeclareOnlyTheArraysTheirCodeNames) {
    EffectSource source;
    std::string error;
    ASSERT_TRUE(gfx::fx::ParseEffect(kArrays, "arrays.fx", &source, &error)) << error;
    std::vector<ParameterValue> parameters(source.parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
        std::snprintf(parameters[i].name, sizeof parameters[i].name, "%s", source.parameters[i].name.c_str());
        parameters[i].type = source.parameters[i].type;
        parameters[i].elements = source.parameters[i].elements;
    }
    const std::string vertex = gfx::fx::StageText(GL_VERTEX_SHADER, source, source.vertexStages[0], parameters);
    const std::string fragment =
        gfx::fx::StageText(GL_FRAGMENT_SHADER, source, source.fragmentStages[0], parameters);
    const struct {
        const char* array;
        bool inVertex, inFragment;
    } cases[] = {
        {"bones", true, false},  {"lights", false, true}, {"lightsFar", true, false},
        {"heights", true, true}, {"unread", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Declares(vertex, c.array), c.inVertex) << c.array;
        EXPECT_EQ(Declares(fragment, c.array), c.inFragment) << c.array;
    }
}

}  // namespace
