// The effect-file reader: what a good file becomes, and a clear line for each kind of mistake.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/effect_source.h"
#include "platform/gfx/types.h"

namespace {

using gfx::fx::EffectSource;
using gfx::fx::ParseEffect;
using gfx::fx::ValueType;

constexpr const char* kGood = R"(// parameters
uniform mat4 matWorldViewProj;
uniform float fogStart = 10.5;
uniform vec4 fogColor = { 0.5, 0.25, 1, 1.0f };
uniform vec4 grass[3] = { 1, 2, 3, 4, 5 };
uniform bool blend = true;
uniform sampler2D Tex0 { AddressU = CLAMP; D3DSAMP_MINFILTER = LINEAR; MipFilter = 0; };
shared {
    float twice(float x) { return 2.0 * x; } /* } in a comment */
}
vertex VS {
    void main() { gl_Position = matWorldViewProj * vec4(inPosition.xyz, 1.0); } // }
}
fragment PS { void main() { fragColor = fogColor; } }
technique Main {
    pass P0 {
        vertex = VS; fragment = PS;
        CullMode = NONE; ZEnable = FALSE; d3drs_srcblend = SRCALPHA; DestBlend = INVSRCALPHA;
        AlphaRef = 0x80; FogStart = 1.5; AlphaFunc = D3DCMP_GREATER;
    }
    pass P1 { vertex = VS; fragment = PS; }
}
)";

// Parsing kGood has to succeed before any field is read; on failure the parser's own message is
// printed.
TEST(EffectSourceTest, ReadsParametersStagesAndPassStates) {
    EffectSource source;
    std::string error;
    ASSERT_TRUE(ParseEffect(kGood, "good.fx", &source, &error)) << error;

    // The six uniforms are expected in declaration order, so index 0 is the matrix and index 5 is
    // the sampler.
    ASSERT_EQ(source.parameters.size(), 6u);
    EXPECT_EQ(source.parameters[0].type, ValueType::Mat4);
    EXPECT_EQ(source.parameters[1].defaults, std::vector<float>({10.5f}));
    EXPECT_EQ(source.parameters[2].defaults, std::vector<float>({0.5f, 0.25f, 1.0f, 1.0f}));
    // The grass array declares three vec4 elements but gives only five numbers; all five are kept
    // as they were written, with no padding to twelve.
    EXPECT_EQ(source.parameters[3].elements, 3u);
    EXPECT_EQ(source.parameters[3].defaults.size(), 5u);
    // A bool default of true is stored as the float 1.0.
    EXPECT_EQ(source.parameters[4].defaults, std::vector<float>({1.0f}));
    const auto& sampler = source.parameters[5];
    EXPECT_EQ(sampler.type, ValueType::Sampler2D);
    // The three sampler states are spelled three ways: AddressU, D3DSAMP_MINFILTER and MipFilter.
    // The test expects all three to be read, in file order.
    ASSERT_EQ(sampler.samplerStates.size(), 3u);
    EXPECT_EQ(sampler.samplerStates[0].state, gfx::D3DSAMP_ADDRESSU);
    EXPECT_EQ(sampler.samplerStates[0].value, gfx::D3DTADDRESS_CLAMP);
    EXPECT_EQ(sampler.samplerStates[1].state, gfx::D3DSAMP_MINFILTER);
    EXPECT_EQ(sampler.samplerStates[1].value, gfx::D3DTEXF_LINEAR);
    // MipFilter = 0 is a plain number, so it is stored as the value 0 rather than looked up as a
    // name.
    EXPECT_EQ(sampler.samplerStates[2].value, 0u);

    ASSERT_EQ(source.shared.size(), 1u);
    EXPECT_NE(source.shared[0].code.find("in a comment"), std::string::npos);
    ASSERT_EQ(source.vertexStages.size(), 1u);
    EXPECT_EQ(source.vertexStages[0].line, 11);
    EXPECT_NE(source.vertexStages[0].code.find("gl_Position"), std::string::npos);

    ASSERT_EQ(source.techniques.size(), 1u);
    const auto& pass = source.techniques[0].passes[0];
    EXPECT_EQ(pass.vertex, "VS");
    EXPECT_EQ(pass.fragment, "PS");
    // FogStart = 1.5 is expected as the raw bits of the float 1.5f, not as 1 or 2. The memcpy
    // builds those bits for the comparison.
    const float fogStart = 1.5f;
    DWORD fogBits = 0;
    std::memcpy(&fogBits, &fogStart, 4);
    // The expected list is in file order. It shows that d3drs_srcblend, with a prefix and in lower
    // case, names the same state as SrcBlend, and that AlphaRef = 0x80 is read as hex 128.
    const std::vector<std::pair<DWORD, DWORD>> expected = {
        {gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE},    {gfx::D3DRS_ZENABLE, gfx::D3DZB_FALSE},
        {gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA}, {gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA},
        {gfx::D3DRS_ALPHAREF, 0x80},                   {gfx::D3DRS_FOGSTART, fogBits},
        {gfx::D3DRS_ALPHAFUNC, gfx::D3DCMP_GREATER},
    };
    // The count is checked first so that the loop never indexes past the end of renderStates.
    ASSERT_EQ(pass.renderStates.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(pass.renderStates[i].state, expected[i].first) << i;
        EXPECT_EQ(pass.renderStates[i].value, expected[i].second) << i;
    }
    // P1 is counted as a second pass, but its states are not checked.
    EXPECT_EQ(source.techniques[0].passes.size(), 2u);
}

// Every case must fail. The lines in the messages count from the two lines of stages, so a uniform
// placed after them is reported as "bad.fx(3)".
TEST(EffectSourceTest, MistakesGiveTheFileAndLine) {
    const std::string stages = "vertex V { void main() {} }\nfragment F { void main() {} }\n";
    const std::string pass = "technique T { pass P { vertex = V; fragment = F; } }\n";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "bad.fx(1): no technique"},
        {stages + "uniform float4 x;\n" + pass, "bad.fx(3): unknown type: float4"},
        {stages + "uniform vec4 x = { 1, 2, 3, 4, 5 };\n" + pass, "bad.fx(3): too many values"},
        {stages + "uniform vec4 x[0];\n" + pass, "bad.fx(3): bad array size"},
        {stages + "uniform vec4 x[100000];\n" + pass, "bad.fx(3): bad array size"},
        {stages + "uniform int x[4];\n" + pass, "arrays hold"},
        {stages + "uniform float x;\nuniform float x;\n" + pass, "bad.fx(4): parameter declared twice: x"},
        {stages + "uniform float fx_Viewport;\n" + pass, "reserved"},
        {stages + "uniform float x = abc;\n" + pass, "bad.fx(3): expected a number"},
        {stages + "uniform float x = 1.5.5;\n" + pass, "bad number"},
        {stages + "uniform sampler2D s { Blur = 1; };\n" + pass, "bad.fx(3): unknown state: Blur"},
        {stages + "uniform sampler2D s { MinFilter = CCW; };\n" + pass, "unknown value CCW for MinFilter"},
        {stages + "technique T { pass P { vertex = V; fragment = F; CullMode = LINEAR; } }\n",
         "bad.fx(3): unknown value LINEAR for CullMode"},
        {stages + "technique T { pass P { vertex = V; fragment = Q; } }\n", "no fragment stage 'Q'"},
        {stages + "technique T { pass P { vertex = V; } }\n", "needs a vertex and a fragment stage"},
        {stages + "technique T { }\n", "has no pass"},
        {stages + "technique T { pass P { vertex = V; fragment = F; }\n", "expected '}'"},
        {"vertex V { void main() { \n\n", "bad.fx(1): GLSL block not closed"},
        {"vertex V { }\nvertex V { }\n", "bad.fx(2): stage declared twice: V"},
        {"sampler x;", "unknown word: sampler"},
        {stages + "uniform sampler2D a { Stage = 0; };\nuniform sampler2D b { Stage = 0; };\n" + pass,
         "bad.fx(4): stage 0 read by two samplers"},
        {stages + "uniform sampler2D a { Stage = 16; };\n" + pass, "stage must be 0 to 15"},
        {"uniform float " + std::string(80, 'a') + ";", "name too long"},
        {"/* never closed", "no technique"},
    };
    for (const auto& c : cases) {
        EffectSource source;
        std::string error;
        // Each case gets a fresh source and error string, so nothing left over from an earlier
        // case can satisfy the check.
        EXPECT_FALSE(ParseEffect(c.text, "bad.fx", &source, &error)) << c.text;
        // The match is by substring, so a case may give only the end of the message, without the
        // file and line.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\ngot: " << error;
    }
}

}  // namespace
