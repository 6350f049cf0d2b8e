// The media opening path over bytes in memory: probe, demuxer, decoders, and a bounded number of
// frames converted (pictures copied into texels in memory, sound to 16-bit stereo), then a rewind
// and one frame more. No OpenGL and no sound output.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "platform/media/frame_converter.h"
#include "platform/media/media.h"
#include "platform/media/reader.h"
#include "platform/media/sample_converter.h"

namespace {

constexpr UINT kMaxSize = 256;  // the texture limit for this run: keeps each input quick
constexpr int kMaxFrames = 24;

void Pictures(media::Reader& reader) {
    media::FrameConverter converter(reader.Width(), reader.Height());
    std::vector<uint32_t> texels(static_cast<size_t>(reader.Width()) * reader.Height());
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < (pass == 0 ? kMaxFrames : 1); ++i) {
            const AVFrame* frame = reader.NextFrame();
            if (!frame) break;
            if (const media::Picture* picture = converter.Convert(*frame))
                media::CopyPicture(*picture, texels.data(), static_cast<INT>(reader.Width() * 4),
                                   gfx::D3DFMT_A8R8G8B8, reader.Width(), reader.Height());
        }
        if (!reader.Rewind()) break;
    }
}

void Sound(media::Reader& reader) {
    media::SampleConverter converter(media::SampleConverter::OutputRateFor(reader.SampleRate()));
    std::vector<int16_t> samples;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < (pass == 0 ? kMaxFrames : 1); ++i) {
            const AVFrame* frame = reader.NextFrame();
            if (!frame) break;
            converter.Convert(*frame, samples);
            if (samples.size() > (1u << 20)) samples.clear();
        }
        converter.Flush(samples);
        if (!reader.Rewind()) break;
        converter.Reset();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reason;
    if (auto video = media::Reader::OpenMemory(data, size, media::StreamKind::Video,
                                               {kMaxSize, kMaxSize}, &reason))
        Pictures(*video);
    if (auto audio = media::Reader::OpenMemory(data, size, media::StreamKind::Audio, {}, &reason))
        Sound(*audio);
    return 0;
}
