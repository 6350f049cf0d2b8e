// Decoded sound to 16-bit interleaved stereo at one rate, with swresample (internal to
// platform/media). A change of the input's rate, layout or sample format mid-stream is followed.
#pragma once

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwrContext;

namespace media {

class SampleConverter {
public:
    explicit SampleConverter(int outputRate) : outputRate_(outputRate) {}
    ~SampleConverter();
    SampleConverter(const SampleConverter&) = delete;
    SampleConverter& operator=(const SampleConverter&) = delete;

    // The rate for a stream of `inputRate` frames per second: kept where every output takes it,
    // else 48000.
    static int OutputRateFor(int inputRate);

    // Appends the frame's samples, converted; false (nothing appended) for a frame that cannot be.
    bool Convert(const AVFrame& frame, std::vector<int16_t>& out);
    void Flush(std::vector<int16_t>& out);  // appends what the resampler still holds
    void Reset();                           // forgets what it holds (after a seek)
    int OutputRate() const { return outputRate_; }

private:
    bool Configure(const AVFrame& frame);
    void Drain(const uint8_t* const* input, int inputFrames, std::vector<int16_t>& out);

    int outputRate_;
    SwrContext* resampler_ = nullptr;
    int inputRate_ = 0;
    int inputFormat_ = -1;
    uint64_t inputLayout_ = 0;  // channel mask, or the channel count for unordered layouts
    int inputChannels_ = 0;
};

}  // namespace media
