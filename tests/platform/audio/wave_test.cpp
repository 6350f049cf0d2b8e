/*
 * Tests the WAV reader in two layers: ParseWave on in-memory images built by the wave_bytes.h
 * helpers, and ReadWaveFile on files written to a temporary folder or shipped under
 * OSTREL_CONTENT_DIR. The parse tests cover every accepted PCM layout, skipping unknown chunks in
 * any order, dropping a trailing partial frame, a table of refused inputs that must also leave the
 * Wave reset, and every truncated prefix of a good file. The file tests check that a name written
 * with a lowercase folder and file name and a backslash still finds a file stored as
 * Sounds/Click.WAV, and that missing, directory or corrupt paths fail.
 */
#include "platform/audio/wave.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/audio/wave_bytes.h"
#include "support/temp_folder.h"

namespace {

using audio::ParseWave;
using audio::Wave;
using audio_test::FormatChunk;
using audio_test::MakeWave;
using audio_test::Riff;
using audio_test::WaveFormat;

TEST(WaveTest, ReadsEveryPcmLayout) {
    struct Case {
        uint16_t channels;
        uint16_t bits;
        uint32_t rate;
    };
    // The cases include the extreme rates 1 and 384000 that must still be accepted; 384001 is
    // refused in the table below.
    for (const Case c : {Case{1, 8, 8000}, Case{1, 16, 22050}, Case{2, 8, 11025},
                         Case{2, 16, 44100}, Case{1, 16, 1}, Case{2, 16, 384000}}) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.bits << "bit " << c.rate);
        // The braced values fill WaveFormat in field order: tag 1 (PCM), channels, rate, bits,
        // with blockAlignDelta left at 0.
        const auto bytes = MakeWave({1, c.channels, c.rate, c.bits}, 100);
        Wave wave;
        ASSERT_TRUE(ParseWave(bytes.data(), bytes.size(), &wave));
        EXPECT_EQ(wave.channels, c.channels);
        EXPECT_EQ(wave.bitsPerSample, c.bits);
        EXPECT_EQ(wave.sampleRate, static_cast<int>(c.rate));
        EXPECT_EQ(wave.FrameCount(), 100u);
    }
}

TEST(WaveTest, SkipsOtherChunksAndTakesChunksInAnyOrder) {
    const std::vector<uint8_t> samples = {1, 0, 2, 0, 3, 0};
    // The LIST body is 3 bytes, so PutChunk pads it to 4; the parser must step over the pad to
    // reach data, and must also accept fmt arriving after data.
    const auto bytes = Riff({{"LIST", {'a', 'b', 'c'}},  // odd size: padded
                             {"data", samples},
                             {"fmt ", FormatChunk({})}});
    Wave wave;
    ASSERT_TRUE(ParseWave(bytes.data(), bytes.size(), &wave));
    EXPECT_EQ(wave.samples, samples);
}

TEST(WaveTest, DropsTrailingPartialFrameAndMissingFinalPad) {
    // Stereo 16-bit frames are 4 bytes, so 5 data bytes are one whole frame plus one stray byte,
    // and only 4 bytes are kept.
    auto bytes = Riff({{"fmt ", FormatChunk({1, 2, 8000, 16, 0})}, {"data", {1, 2, 3, 4, 5}}});
    // After this the RIFF size field claims one byte more than the image holds, and the parse must
    // still succeed.
    bytes.pop_back();  // the pad byte after the odd data chunk
    Wave wave;
    ASSERT_TRUE(ParseWave(bytes.data(), bytes.size(), &wave));
    EXPECT_EQ(wave.samples.size(), 4u);
}

TEST(WaveTest, RefusesUnsupportedOrCorruptFiles) {
    const auto good = MakeWave({}, 10);
    auto withFormat = [](WaveFormat f) { return MakeWave(f, 10); };
    // Copies the good 10-frame image and overwrites one byte. Offset 0 starts "RIFF", offset 8
    // starts "WAVE", and offset 16 is the low byte of the fmt size. Setting that byte to 0xFF
    // turns the size 16 into 255, which runs past the 64-byte file.
    auto patched = [&good](size_t at, uint8_t value) {
        auto bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"not RIFF", patched(0, 'X')},
        {"not WAVE", patched(8, 'X')},
        {"compressed", withFormat({2, 1, 8000, 16, 0})},
        {"float", withFormat({3, 1, 8000, 32, 0})},
        {"no channels", withFormat({1, 0, 8000, 16, 0})},
        {"six channels", withFormat({1, 6, 8000, 16, 0})},
        {"24-bit", withFormat({1, 1, 8000, 24, 0})},
        {"rate 0", withFormat({1, 1, 0, 16, 0})},
        {"rate too high", withFormat({1, 1, 384001, 16, 0})},
        {"block size wrong", withFormat({1, 1, 8000, 16, 1})},
        {"fmt too short", Riff({{"fmt ", {1, 0, 1, 0}}, {"data", {0, 0}}})},
        {"no fmt", Riff({{"data", {0, 0}}})},
        {"no data", Riff({{"fmt ", FormatChunk({})}})},
        {"empty data", Riff({{"fmt ", FormatChunk({})}, {"data", {}}})},
        {"less than a frame", Riff({{"fmt ", FormatChunk({})}, {"data", {7}}})},
        {"two fmt", Riff({{"fmt ", FormatChunk({})}, {"fmt ", FormatChunk({})}, {"data", {0, 0}}})},
        {"two data", Riff({{"fmt ", FormatChunk({})}, {"data", {0, 0}}, {"data", {0, 0}}})},
        {"chunk size huge", patched(16, 0xFF)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Wave wave;
        // Channels is preset to a nonzero value, so the later check for 0 shows that a failed
        // parse resets the Wave rather than leaving it as it was.
        wave.channels = 9;
        EXPECT_FALSE(ParseWave(bytes.data(), bytes.size(), &wave));
        EXPECT_EQ(wave.channels, 0);
        EXPECT_TRUE(wave.samples.empty());
    }
}

TEST(WaveTest, EveryTruncationIsRefused) {
    // 50 stereo 16-bit frames make a 244-byte image. Every prefix from 0 to 243 bytes must fail,
    // including cuts inside the data chunk; only the missing final pad above is forgiven.
    const auto good = MakeWave({1, 2, 8000, 16, 0}, 50);
    for (size_t size = 0; size < good.size(); ++size) {
        Wave wave;
        EXPECT_FALSE(ParseWave(good.data(), size, &wave)) << "cut at " << size;
    }
}

class WaveFileTest : public testing::Test {
protected:
    // The folder is created with a capital S, so the lookups below differ from the real names in
    // case.
    void SetUp() override { std::filesystem::create_directories(temp_.path / "Sounds"); }

    void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }

    TempFolder temp_;
};

TEST_F(WaveFileTest, ReadsFilesNamedTheWindowsWay) {
    Write(temp_.path / "Sounds" / "Click.WAV", MakeWave({}, 20));
    Wave wave;
    // The lowercase "sounds\click.wav", with a backslash separator, must still resolve to the file
    // written as Sounds/Click.WAV.
    const std::string windowsName = temp_.path.string() + "/sounds\\click.wav";
    ASSERT_TRUE(audio::ReadWaveFile(windowsName.c_str(), &wave));
    EXPECT_EQ(wave.FrameCount(), 20u);
}

TEST_F(WaveFileTest, MissingFoldersAndCorruptFilesFail) {
    // Six bytes: "RIFF" followed by only half of its size field.
    Write(temp_.path / "broken.wav", {'R', 'I', 'F', 'F', 0, 0});
    Wave wave;
    // "Sounds" and "" name directories, so these paths point at a missing file, a folder, a
    // corrupt file and the temp folder itself.
    for (const std::string name : {"missing.wav", "Sounds", "broken.wav", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(audio::ReadWaveFile((temp_.path / name).c_str(), &wave));
    }
    EXPECT_FALSE(audio::ReadWaveFile("", &wave));
}

TEST(WaveTest, DemoSoundsAreReadable) {
    int count = 0;
    // If the content folder does not exist, directory_iterator throws and the test fails.
    for (const auto& entry : std::filesystem::directory_iterator(OSTREL_CONTENT_DIR "/sounds")) {
        // The extension compare is case-sensitive, so only files ending in lowercase ".wav" are
        // checked.
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().string());
        Wave wave;
        EXPECT_TRUE(audio::ReadWaveFile(entry.path().c_str(), &wave));
        EXPECT_GT(wave.FrameCount(), 0u);
        ++count;
    }
    // Requiring at least one file keeps the test from passing on a folder with no sounds.
    EXPECT_GT(count, 0);
}

}  // namespace
