// WAV files: RIFF "WAVE" with uncompressed PCM, 8-bit unsigned or 16-bit signed samples, one or
// two channels, any sample rate. Everything is checked against the bytes at hand, so a corrupt or
// truncated file is refused rather than read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace audio {

struct Wave {
    int channels = 0;       // 1 or 2
    int bitsPerSample = 0;  // 8 or 16
    int sampleRate = 0;     // frames per second, 1..kMaxSampleRate
    std::vector<uint8_t> samples;  // interleaved frames as in the file (16-bit little-endian)

    size_t FrameCount() const;
};

constexpr int kMaxSampleRate = 384000;
constexpr size_t kMaxWaveFileSize = 64u << 20;  // sound effects, not soundtracks

// Parses a whole file image. False for anything but a supported, intact file: missing or
// duplicated "fmt " chunk, a format other than PCM 8/16-bit mono/stereo, a block size that
// disagrees with the format, a chunk running past the end, or no whole frame of samples.
// A trailing partial frame is dropped.
bool ParseWave(const uint8_t* data, size_t size, Wave* wave);

// Reads and parses a file (os::OpenFile naming rules); false also when it cannot be read or is
// larger than kMaxWaveFileSize, with the reason in reason when it is given.
bool ReadWaveFile(const char* path, Wave* wave, std::string* reason = nullptr);

}  // namespace audio
