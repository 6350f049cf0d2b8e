// Files that a track or a video refuses to open, each with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "media_files.h"
#include "platform/audio/audio.h"
#include "platform/media/media.h"
#include "support/temp_folder.h"
#include "tests/platform/audio/wave_bytes.h"

namespace {

using media_test::AviOptions;
using media_test::Bytes;
using media_test::MakeAu;
using media_test::MakeAvi;

// One file that opening must refuse: the name it gets in the temporary folder, its bytes, and text
// that the refusal reason must contain somewhere, since the tests match it with find rather than
// equality.
struct Refusal {
    const char* name;
    std::string bytes;
    const char* reason;  // a part of the reason given
};

std::string Wave(uint32_t rate) {
    audio_test::WaveFormat format;
    format.sampleRate = rate;
    return Bytes(audio_test::MakeWave(format, 800));
}

// An AVI of three pictures at 25 per second, the AviOptions defaults, at the given size; a height
// of 0 makes every picture 0 bytes long.
std::string AviAt(int width, int height) {
    AviOptions options;
    options.width = width;
    options.height = height;
    return MakeAvi(options);
}

class OpenTest : public testing::Test {
protected:
    void SetUp() override {
        // Track::Open is given this performance, so a failed audio setup stops each test here; the
        // empty directory made next is what the "folder" case names.
        ASSERT_EQ(performance_.InitAudio(nullptr, nullptr, nullptr, 0, 64, 0, nullptr), S_OK);
        std::filesystem::create_directory(temp_.path / "folder");
    }

    // Empty bytes mean nothing is written, so missing.ogg names no file and folder names the
    // directory from SetUp; empty.avi is the one name written with no bytes, giving a file of
    // length 0.
    std::string Path(const Refusal& file) {
        if (file.bytes.empty() && std::string(file.name) != "empty.avi")
            return (temp_.path / file.name).string();  // missing, or the folder
        return temp_.Write(file.name, file.bytes);
    }

    TempFolder temp_;
    audio::Performance performance_;
};

// Refused by both kinds of stream.
const Refusal kUnreadable[] = {
    {"missing.ogg", "", "cannot open the file"},
    {"folder", "", "cannot open the file"},
    {"empty.avi", "", "not a media file"},
    {"notes.txt", "a few words of text, nothing to play\n", "not a media file"},
    {"sound.au", MakeAu(), "format not accepted (au)"},
    {"list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nother.wav\n#EXT-X-ENDLIST\n",
     "format not accepted (hls)"},
    {"list.ffconcat", "ffconcat version 1.0\nfile 'other.wav'\n", "format not accepted (concat)"},
};

// Each file goes to both kinds of stream, and the reason is cleared between the two opens so the
// second check cannot pass on the first stream's message.
TEST_F(OpenTest, FilesNeitherMayRead) {
    for (const Refusal& file : kUnreadable) {
        std::string reason;
        EXPECT_EQ(media::Video::Open(Path(file).c_str(), 64, 64, &reason), nullptr) << file.name;
        EXPECT_NE(reason.find(file.reason), std::string::npos) << file.name << ": " << reason;
        reason.clear();
        EXPECT_EQ(media::Track::Open(&performance_, Path(file).c_str(), &reason), nullptr)
            << file.name;
        EXPECT_NE(reason.find(file.reason), std::string::npos) << file.name << ": " << reason;
    }
}

TEST_F(OpenTest, VideosThatCannotBeShown) {
    const Refusal refusals[] = {
        {"sound.wav", Wave(8000), "no video stream"},
        {"flat.avi", AviAt(8, 0), "video size 0"},
        {"wide.avi", AviAt(65, 8), "video of 65 x 8 above the texture limit of 64 x 64"},
        {"tall.avi", AviAt(8, 65), "above the texture limit"},
    };
    for (const Refusal& file : refusals) {
        std::string reason;
        EXPECT_EQ(media::Video::Open(Path(file).c_str(), 64, 64, &reason), nullptr) << file.name;
        EXPECT_NE(reason.find(file.reason), std::string::npos) << file.name << ": " << reason;
    }
    std::string reason;
    // 64 by 64 equals the limit passed in, so a picture exactly at the limit opens.
    EXPECT_NE(media::Video::Open(Path({"fits.avi", AviAt(64, 64), ""}).c_str(), 64, 64, &reason),
              nullptr)
        << reason;
}

TEST_F(OpenTest, TracksThatCannotBePlayed) {
    const Refusal refusals[] = {
        {"picture.avi", AviAt(8, 8), "no audio stream"},
        {"still.wav", Wave(0), "unreadable file (wav)"},  // rate 0
    };
    for (const Refusal& file : refusals) {
        std::string reason;
        EXPECT_EQ(media::Track::Open(&performance_, Path(file).c_str(), &reason), nullptr)
            << file.name;
        EXPECT_NE(reason.find(file.reason), std::string::npos) << file.name << ": " << reason;
    }
    std::string reason;
    const std::string wave = Path({"fine.wav", Wave(8000), ""});
    // The file itself plays, yet a null performance is refused, and here the reason is compared
    // whole.
    EXPECT_EQ(media::Track::Open(nullptr, wave.c_str(), &reason), nullptr);
    EXPECT_EQ(reason, "no sound output");
}

// Content made on Windows names its files with backslashes and in any case.
TEST_F(OpenTest, WindowsStyleNamesAreFound) {
    // Written under a lower-case stream folder with mixed-case names, then opened through
    // backslashes with the case of both folder and file changed.
    temp_.Write("stream/Clip.AVI", AviAt(8, 8));
    temp_.Write("stream/Music.wav", Wave(8000));
    std::string reason;
    const std::string folder = temp_.path.string();
    EXPECT_NE(media::Video::Open((folder + "\\STREAM\\clip.avi").c_str(), 64, 64, &reason),
              nullptr)
        << reason;
    EXPECT_NE(media::Track::Open(&performance_, (folder + "\\stream\\music.WAV").c_str(), &reason),
              nullptr)
        << reason;
}

}  // namespace
