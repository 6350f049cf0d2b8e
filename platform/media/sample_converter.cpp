/*
 * Converts decoded sound frames to 16-bit interleaved stereo at one fixed output rate through a
 * swresample context. Configure builds that context from the first frame and rebuilds it only when
 * the frame's rate, sample format, layout key or channel count differs from the cached ones.
 * Convert checks the frame, configures and appends its converted samples through Drain. Flush
 * drains what the resampler still buffers, and Reset drops the context so the next Convert builds
 * a fresh one.
 */
#include "platform/media/sample_converter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace media {

namespace {

constexpr int kChannels = 2;
constexpr int kMaxInputChannels = 64;
constexpr int kMaxInputRate = 384000;

// Two layouts without native order compare equal when their channel counts match, since only the
// count is kept.
uint64_t LayoutKey(const AVChannelLayout& layout) {
    return layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask
                                                  : static_cast<uint64_t>(layout.nb_channels);
}

}  // namespace

SampleConverter::~SampleConverter() { swr_free(&resampler_); }

int SampleConverter::OutputRateFor(int inputRate) {
    // For example, 44100 stays 44100, while 4000 or 384000 become 48000.
    return inputRate >= 8000 && inputRate <= 192000 ? inputRate : 48000;
}

bool SampleConverter::Configure(const AVFrame& frame) {
    const int channels = frame.ch_layout.nb_channels;
    // A frame rejected here leaves any existing resampler and its cached input untouched.
    if (frame.sample_rate <= 0 || frame.sample_rate > kMaxInputRate || channels <= 0 ||
        channels > kMaxInputChannels || frame.format < 0 || frame.format >= AV_SAMPLE_FMT_NB)
        return false;
    if (resampler_ && frame.sample_rate == inputRate_ && frame.format == inputFormat_ &&
        LayoutKey(frame.ch_layout) == inputLayout_ && channels == inputChannels_)
        return true;
    // After a failed rebuild resampler_ stays null, so the cache check above fails and the next
    // frame tries again.
    swr_free(&resampler_);
    AVChannelLayout input{};
    // An unspecified order gets the default layout for its channel count.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&input, channels);
    else if (av_channel_layout_copy(&input, &frame.ch_layout) < 0) return false;
    AVChannelLayout stereo{};
    av_channel_layout_default(&stereo, kChannels);
    const int made = swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, outputRate_,
                                         &input, static_cast<AVSampleFormat>(frame.format),
                                         frame.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    av_channel_layout_uninit(&stereo);
    if (made < 0 || swr_init(resampler_) < 0) {
        swr_free(&resampler_);
        return false;
    }
    inputRate_ = frame.sample_rate;
    inputFormat_ = frame.format;
    inputLayout_ = LayoutKey(frame.ch_layout);
    inputChannels_ = channels;
    return true;
}

bool SampleConverter::Convert(const AVFrame& frame, std::vector<int16_t>& out) {
    if (frame.nb_samples <= 0 || !Configure(frame)) return false;
    Drain(frame.extended_data, frame.nb_samples, out);
    return true;
}

void SampleConverter::Flush(std::vector<int16_t>& out) {
    if (resampler_) Drain(nullptr, 0, out);
}

void SampleConverter::Reset() { swr_free(&resampler_); }

void SampleConverter::Drain(const uint8_t* const* input, int inputFrames, std::vector<int16_t>& out) {
    // Room is an upper bound, so the buffer is trimmed afterwards: room 1024 grows out by 2048
    // values, and 1000 made frames trim it to 2000. A failed conversion appends nothing.
    const int room = swr_get_out_samples(resampler_, inputFrames);
    if (room <= 0) return;
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(room) * kChannels);
    auto* target = reinterpret_cast<uint8_t*>(out.data() + start);
    const int made = swr_convert(resampler_, &target, room, const_cast<const uint8_t**>(input),
                                 inputFrames);
    out.resize(start + static_cast<size_t>(made > 0 ? made : 0) * kChannels);
}

}  // namespace media
