// The particle data file: records, their keywords and defaults, names, textures and broken files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/log_lines.h"
#include "tests/world/particles/particle_fixture.h"

namespace {

using ParticleDataTest = ParticleFixture;

// Matches whole log lines exactly, so each keyword must have been logged as a line of its own.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(ParticleDataTest, RecordsFillTheirDefinitionsAndNames) {
    WriteBmp("textures", "smoke.bmp", 4, 4);
    // The leading "garbage" before the first BEGIN# is passed over. The first record gives every
    // keyword; the second gives only a name and a negative count.
    ASSERT_TRUE(Load("garbage BEGIN# TYPE# PARTICLE EFFECTNAME# smoke TEXTURENAME# " + Name("smoke.bmp") +
                     "\n VELOCITY# -1 2 -3 1 4 3 ACCELERATION# 0 1 0 0 2 0 LIFETIME# 2.5"
                     "\n COLOR# 1 0.5 0.25 1 COLORFADE01# 0.1 0.2 0.3 0.4 COLORFADE02# 0 0 0 1 COLORFADE03# 1 1 1 0"
                     "\n STARTOFFSET# 0 0 0 0.5 0 0 GRAVITY# 0 -9.8 0 TOTALTIME# 3 SIZE# 2"
                     "\n BLEND# D3DBLEND_ONE D3DBLEND_NOSUCH EMITRATE# 10 NUMPARTICLES# 150 USEZWRITE# TRUE"
                     "\n BOUNCE# TRUE BLENDTWO# TRUE RADIUS# 30 GROW# 4 END#"
                     "\nBEGIN# EFFECTNAME# spark NUMPARTICLES# -5 END#\n"));
    // Definitions are indexed in file order, and each EFFECTNAME# registers that index under its
    // name.
    ASSERT_EQ(particles->GetDefinitionCount(), 2);
    EXPECT_EQ(engine->hashManager->GetParticleIndex("smoke"), 0);
    EXPECT_EQ(engine->hashManager->GetParticleIndex("spark"), 1);

    const ParticleType& smoke = *particles->GetDefinition(0);
    // VELOCITY# and ACCELERATION# take six numbers: the minimum vector first, then the maximum.
    EXPECT_EQ(smoke.velocityMin, gfx::Vector3(-1, 2, -3));
    EXPECT_EQ(smoke.velocityMax, gfx::Vector3(1, 4, 3));
    EXPECT_EQ(smoke.accelerationMax, gfx::Vector3(0, 2, 0));
    EXPECT_FLOAT_EQ(smoke.lifetime, 2.5f);
    EXPECT_FLOAT_EQ(smoke.colour.g, 0.5f);
    EXPECT_FLOAT_EQ(smoke.fade1.a, 0.4f);
    EXPECT_FLOAT_EQ(smoke.fade3.a, 0.0f);
    EXPECT_FLOAT_EQ(smoke.startOffsetMax.x, 0.5f);
    EXPECT_FLOAT_EQ(smoke.gravity.y, -9.8f);
    EXPECT_FLOAT_EQ(smoke.totalTime, 3.0f);
    // Giving TOTALTIME# leaves loop off; compare spark, which has no total time.
    EXPECT_FALSE(smoke.loop);
    EXPECT_EQ(smoke.blendSource, 2);       // D3DBLEND_ONE
    EXPECT_EQ(smoke.blendDestination, 6);  // unknown: the default stays
    EXPECT_EQ(smoke.particleCount, 150);
    EXPECT_TRUE(smoke.zWrite && smoke.bounce && smoke.blendTwo && smoke.grows);
    EXPECT_FLOAT_EQ(smoke.radius, 30.0f);
    EXPECT_FLOAT_EQ(smoke.grow, 4.0f);
    // The first texture this manager loads gets index 0.
    EXPECT_EQ(smoke.textures[0], 0);
    EXPECT_NE(particles->GetTexture(0), nullptr);

    // Everything a record does not give stays empty; without a total time it loops.
    const ParticleType& spark = *particles->GetDefinition(1);
    EXPECT_EQ(spark.index, 1);
    // NUMPARTICLES# -5 leaves the count at 0.
    EXPECT_EQ(spark.particleCount, 0);
    EXPECT_TRUE(spark.loop);
    EXPECT_EQ(spark.velocityMax, gfx::Vector3(0, 0, 0));
    // A record with no BLEND# keeps the default source blend, 5, where smoke's D3DBLEND_ONE gave
    // 2.
    EXPECT_EQ(spark.blendSource, 5);
    // Without TEXTURENAME# every texture slot stays at -1.
    EXPECT_TRUE(std::all_of(std::begin(spark.textures), std::end(spark.textures), [](int t) { return t == -1; }));
}

TEST_F(ParticleDataTest, KeywordsOutsideARecordAndAStrayEndAreSkippedAndLogged) {
    // SIZE# 5 and EFFECTNAME# early come before any BEGIN#; the second END# and RADIUS# 7 follow a
    // closed record; NUMPARTICLES# 3 trails the last one. That makes five strays, and none of
    // their values reaches a definition.
    ASSERT_TRUE(Load("SIZE# 5 EFFECTNAME# early BEGIN# EFFECTNAME# a SIZE# 1 END# END# RADIUS# 7 "
                     "BEGIN# EFFECTNAME# b END# NUMPARTICLES# 3"));
    ASSERT_EQ(particles->GetDefinitionCount(), 2);
    EXPECT_FLOAT_EQ(particles->GetDefinition(0)->size, 1.0f);
    EXPECT_FLOAT_EQ(particles->GetDefinition(1)->radius, 0.0f);
    EXPECT_EQ(particles->GetDefinition(1)->particleCount, 0);
    // "early" came outside a record, so it was never registered.
    EXPECT_EQ(engine->hashManager->GetParticleIndex("early"), -1);
    const std::vector<std::string> log = LogLines();
    // Each stray logs the heading once and its keyword as the next line, giving five headings for
    // five strays.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Particle Keyword Outside A Record:"), 5);
    for (const char* keyword : {"SIZE#", "EFFECTNAME#", "END#", "RADIUS#", "NUMPARTICLES#"})
        EXPECT_TRUE(Has(log, keyword)) << keyword;
}

// Past the first few, keywords outside a record cost one message with the count of all, so a file
// of them cannot fill the error log.
TEST_F(ParticleDataTest, KeywordsOutsideARecordAreNamedForTheFirstFewThenCountedOnce) {
    std::string text = "BEGIN# EFFECTNAME# a END#\n";
    for (int i = 0; i < 3000; ++i) text += "RADIUS# 7\n";
    ASSERT_TRUE(Load(text));
    // The expected lines come from CountedFaultLines, given the single heading and keyword, the
    // plural heading, the file name and the total of 3000.
    EXPECT_EQ(LogLines(), CountedFaultLines("Particle Keyword Outside A Record:", "RADIUS#",
                                            "Particle Keywords Outside A Record:", unique + "/particle.osk", 3000));
}

TEST_F(ParticleDataTest, AnimatedFramesAreClampedAndNamedAfterTheStem) {
    struct Case {
        const char* type;
        int frames;
    };
    // 40 frames clamps to 31 and -3 clamps to 0; a PARTICLE record has no frames.
    const Case cases[] = {{"ANIMATED 40 0.1", 31}, {"ANIMATED -3 0.1", 0}, {"ANIMATED 5 0.1", 5}, {"PARTICLE", 0}};
    std::string text;
    for (const Case& c : cases) text += std::string("BEGIN# TYPE# ") + c.type + " END#\n";
    ASSERT_TRUE(Load(text));
    // Definitions follow the order of the text, so definition i matches cases[i].
    for (int i = 0; i < 4; ++i) EXPECT_EQ(particles->GetDefinition(i)->frames, cases[i].frames) << cases[i].type;

    // fire.bmp gives fire0.bmp .. fire30.bmp; a name without a '.' gets the frame and ".bmp".
    for (int k = 0; k < 31; ++k) WriteBmp("textures", "fire" + std::to_string(k) + ".bmp", 2, 2);
    WriteBmp("textures", "spark0.bmp", 2, 2);
    // Only the frames the spark's count of 2 needs are written, with the frame number appended to
    // the bare stem.
    WriteBmp("textures", "spark1.bmp", 2, 2);
    ASSERT_TRUE(Load("BEGIN# TYPE# ANIMATED 40 0.05 TEXTURENAME# " + Name("fire.bmp") +
                     " END# BEGIN# TYPE# ANIMATED 2 0.1 TEXTURENAME# " + Name("spark") + " END#"));
    // 31 fire frames plus 2 spark frames make 33 textures, loaded in record order: fire takes 0 to
    // 30 and spark takes 31 and 32.
    EXPECT_EQ(particles->GetTextureCount(), 33);
    EXPECT_EQ(particles->GetDefinition(0)->textures[30], 30);
    EXPECT_EQ(particles->GetDefinition(1)->textures[1], 32);
    // Slots past a definition's frame count stay at -1.
    EXPECT_EQ(particles->GetDefinition(1)->textures[2], -1);
}

// Every definition keeps its room for the whole run: a file of more records than the limit keeps
// the first ones and says once how many it left out.
TEST_F(ParticleDataTest, RecordsPastTheLimitAreLeftOutWithOneMessage) {
    std::string text;
    // 1500 records against the limit of 1000 named in the log below: e0 to e999 are kept and the
    // last 500 are dropped.
    for (int i = 0; i < kMaxParticleTypes + 500; ++i)
        text += "BEGIN# EFFECTNAME# e" + std::to_string(i) + " SIZE# 2 END#\n";
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(particles->GetDefinitionCount(), kMaxParticleTypes);
    EXPECT_EQ(engine->hashManager->GetParticleIndex("e999"), 999);
    EXPECT_FLOAT_EQ(particles->GetDefinition(999)->size, 2.0f);
    EXPECT_EQ(engine->hashManager->GetParticleIndex("e1000"), -1);
    // A single three-line message: the heading, the file, and how many records were left out.
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{"Particle Effects Past 1000 Left Out:", unique + "/particle.osk", "500"}));
}

TEST_F(ParticleDataTest, AMissingTextureOrFileFailsTheLoad) {
    // The missing texture fails the load and ends reading of its record, so SIZE# 3 is never
    // applied.
    EXPECT_FALSE(Load("BEGIN# EFFECTNAME# a TEXTURENAME# " + Name("none.bmp") + " SIZE# 3 END#"));
    const std::vector<std::string> log = LogLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Could Not Load Particle Texture."), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), Name("none.bmp")), 2);
    EXPECT_FLOAT_EQ(particles->GetDefinition(0)->size, 0.0f);  // reading stopped at the texture

    // A file absent from its data folder fails, and so does a name that climbs out of it with
    // "..".
    EXPECT_FALSE(particles->LoadData((unique + "/absent.osk").c_str()));
    EXPECT_FALSE(particles->LoadData("../outside.osk"));
}

}  // namespace
