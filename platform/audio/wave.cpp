/*
 * Parses a RIFF WAVE file image held in memory. The chunks are walked from byte 12 with their
 * sizes read as little-endian, and each is checked against the bytes that remain. ReadFormat
 * validates the single "fmt " chunk, the single "data" chunk supplies the samples, and other
 * chunks are skipped. The result is built in a local Wave that moves into *wave only on success.
 * *wave is reset first, so any failure leaves it empty.
 */
#include "platform/audio/wave.h"

#include <bit>
#include <cstring>
#include <utility>

namespace audio {
namespace {

// The mixer takes 16-bit samples in the machine's order; the file's are little-endian.
static_assert(std::endian::native == std::endian::little);

constexpr uint16_t kFormatPcm = 1;
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kFormatChunkMinSize = 16;

// Assembles the bytes one at a time, so the result does not depend on alignment.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Offsets follow the PCM format chunk: tag 0, channels 2, rate 4, block align 12, bits 14. The
// byte rate at 8 and anything past 16 bytes are not read.
bool ReadFormat(const uint8_t* chunk, size_t chunkSize, Wave* wave) {
    if (chunkSize < kFormatChunkMinSize) return false;
    const uint16_t formatTag = ReadU16(chunk);
    const uint16_t channels = ReadU16(chunk + 2);
    const uint32_t sampleRate = ReadU32(chunk + 4);
    const uint16_t blockAlign = ReadU16(chunk + 12);
    const uint16_t bitsPerSample = ReadU16(chunk + 14);
    if (formatTag != kFormatPcm) return false;
    if (channels != 1 && channels != 2) return false;
    if (bitsPerSample != 8 && bitsPerSample != 16) return false;
    if (sampleRate == 0 || sampleRate > kMaxSampleRate) return false;
    // Stereo 16-bit needs 2 * 16 / 8 = 4 bytes per frame.
    if (blockAlign != channels * bitsPerSample / 8) return false;
    wave->channels = channels;
    wave->bitsPerSample = bitsPerSample;
    wave->sampleRate = static_cast<int>(sampleRate);
    return true;
}

}  // namespace

size_t Wave::FrameCount() const {
    // The frame size is zero for a default Wave, so the division is skipped.
    const size_t frameSize = static_cast<size_t>(channels) * static_cast<size_t>(bitsPerSample / 8);
    return frameSize == 0 ? 0 : samples.size() / frameSize;
}

bool ParseWave(const uint8_t* data, size_t size, Wave* wave) {
    *wave = Wave{};
    if (!data || size < 12) return false;
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;

    // The RIFF size is often wrong in the wild; the chunks are walked against the real size.
    Wave result;
    bool haveFormat = false;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
    size_t offset = 12;
    // offset never passes size, so size - offset cannot wrap.
    while (size - offset >= kChunkHeaderSize) {
        const uint8_t* header = data + offset;
        const size_t chunkSize = ReadU32(header + 4);
        offset += kChunkHeaderSize;
        // The size is compared with the bytes that remain rather than added to offset, so a huge
        // size cannot overflow.
        if (chunkSize > size - offset) return false;
        const uint8_t* chunk = data + offset;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (haveFormat || !ReadFormat(chunk, chunkSize, &result)) return false;
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (samples) return false;
            samples = chunk;
            sampleBytes = chunkSize;
        }
        // Chunks are padded to even sizes; the last pad byte is often missing.
        offset += chunkSize;
        if (chunkSize % 2 != 0 && offset < size) ++offset;
    }
    if (!haveFormat || !samples) return false;
    const size_t frameSize = static_cast<size_t>(result.channels * result.bitsPerSample / 8);
    // ReadFormat ensures a nonzero frame size; 4-byte frames and 1003 data bytes keep 1000.
    const size_t wholeBytes = sampleBytes - sampleBytes % frameSize;
    if (wholeBytes == 0) return false;
    // Copies the samples, so the Wave does not point into the caller's buffer.
    result.samples.assign(samples, samples + wholeBytes);
    *wave = std::move(result);
    return true;
}

}  // namespace audio
