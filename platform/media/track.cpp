// A soundtrack: decoded, converted to 16-bit stereo and queued on a stream voice by a thread of
// its own, which keeps StreamVoice::kBuffers blocks queued and sleeps until the oldest is heard.
#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/media/media.h"
#include "platform/media/playback.h"
#include "platform/media/reader.h"
#include "platform/media/sample_converter.h"

namespace media {

namespace {

// One-second blocks, refilled two at a time: at least two seconds stay queued to ride out a busy
// machine, and the thread wakes once every two seconds (a timed wait is not free: a quarter of a
// millisecond of CPU on a virtual machine, as much as decoding a tenth of a second of music).
constexpr int kBlocksPerSecond = 1;
constexpr UINT kBlocksPerWake = 2;
constexpr auto kWakeMargin = std::chrono::milliseconds(2);
constexpr int kChannels = 2;

}  // namespace

class Track::Stream final : public Playback {
public:
    Stream(std::unique_ptr<Reader> reader, std::unique_ptr<audio::StreamVoice> voice)
        : reader_(std::move(reader)), voice_(std::move(voice)),
          converter_(SampleConverter::OutputRateFor(reader_->SampleRate())),
          blockFrames_(static_cast<size_t>(converter_.OutputRate() / kBlocksPerSecond)) {
        Start("ostrel-track");
    }
    ~Stream() { Close(); }

    void SetVolume(LONG volume) {
        std::lock_guard<std::mutex> guard(mutex_);
        voice_->SetVolume(std::clamp<LONG>(volume, audio::kVolumeSilent, audio::kVolumeFull));
    }

    double Position() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return static_cast<double>(voice_->PlayedFrames()) / converter_.OutputRate();
    }

private:
    void Resumed() override { voice_->Play(); }
    void Paused() override { voice_->Pause(); }
    void Run(std::unique_lock<std::mutex>& lock) override;
    bool StartAgain(std::unique_lock<std::mutex>& lock);
    size_t Decode();

    std::unique_ptr<Reader> reader_;             // the thread's alone
    std::unique_ptr<audio::StreamVoice> voice_;  // under the mutex
    SampleConverter converter_;                  // the thread's alone
    const size_t blockFrames_;
    std::vector<int16_t> pending_;  // converted samples not yet queued (the thread's alone)
    bool decoded_ = false;          // the reader is at its end (the thread's)
};

void Track::Stream::Run(std::unique_lock<std::mutex>& lock) {
    voice_->UseOnThisThread();
    while (!closing_) {
        if (state_ != State::Playing) {
            wake_.wait(lock);
            continue;
        }
        if (restart_ && !StartAgain(lock)) continue;
        if (!decoded_ && voice_->Reclaim() > 0) {
            lock.unlock();
            const size_t frames = Decode();
            lock.lock();
            if (frames > 0) {
                voice_->Queue(pending_.data(), static_cast<UINT>(frames), kChannels,
                              static_cast<DWORD>(converter_.OutputRate()));
                pending_.erase(pending_.begin(),
                               pending_.begin() + static_cast<std::ptrdiff_t>(frames * kChannels));
            }
            if (state_ == State::Playing && !restart_) voice_->Play();  // also after running dry
            continue;
        }
        if (decoded_ && voice_->Reclaim() == audio::StreamVoice::kBuffers) {
            End(reader_->Problem());
            continue;
        }
        voice_->Play();
        // While there is more to decode, sleep until kBlocksPerWake blocks have been heard; at the
        // end, until the next one has (the end is noticed when the last block is heard).
        size_t frames = voice_->FramesToNextBuffer();  // reclaims what was heard first
        if (!decoded_ && voice_->QueuedBuffers() >= kBlocksPerWake)
            frames += (kBlocksPerWake - 1) * blockFrames_;
        const std::chrono::duration<double> untilNext(static_cast<double>(frames) /
                                                      converter_.OutputRate());
        wake_.wait_for(lock,
                       std::chrono::duration_cast<std::chrono::milliseconds>(untilNext) + kWakeMargin,
                       [this] { return Interrupted(); });
    }
    audio::StreamVoice::LeaveThisThread();
}

// Play after the end: back to the first sample with an empty queue.
bool Track::Stream::StartAgain(std::unique_lock<std::mutex>& lock) {
    restart_ = false;
    voice_->Stop();
    pending_.clear();
    lock.unlock();
    const bool rewound = reader_->Rewind();
    converter_.Reset();
    lock.lock();
    decoded_ = !rewound;
    if (!rewound) End("cannot go back to the start");
    return rewound;
}

// Decodes until a block's frames are pending (fewer at the end; none once everything was
// queued); returns how many frames the block has, at the front of pending_.
size_t Track::Stream::Decode() {
    const size_t wanted = blockFrames_ * kChannels;
    while (pending_.size() < wanted && !decoded_) {
        if (const AVFrame* frame = reader_->NextFrame()) {
            converter_.Convert(*frame, pending_);
        } else {
            converter_.Flush(pending_);
            decoded_ = true;
        }
    }
    return std::min(wanted, pending_.size()) / kChannels;
}

std::unique_ptr<Track> Track::Open(audio::Performance* performance, const char* path,
                                   std::string* reason) {
    std::unique_ptr<Reader> reader = Reader::OpenFile(path, StreamKind::Audio, {}, reason);
    if (!reader) return nullptr;
    std::unique_ptr<audio::StreamVoice> voice;
    if (!performance || FAILED(performance->CreateStreamVoice(&voice))) {
        if (reason) *reason = "no sound output";
        return nullptr;
    }
    return std::unique_ptr<Track>(
        new Track(std::make_unique<Stream>(std::move(reader), std::move(voice))));
}

Track::Track(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}
Track::~Track() = default;

void Track::Play() {
    if (stream_) stream_->Play();
}
void Track::Stop() {
    if (stream_) stream_->Stop();
}
void Track::Close() { stream_.reset(); }
bool Track::IsPlaying() const { return stream_ && stream_->IsPlaying(); }
bool Track::IsEnded() const { return stream_ && stream_->IsEnded(); }
void Track::SetVolume(LONG volume) {
    if (stream_) stream_->SetVolume(volume);
}
double Track::Position() const { return stream_ ? stream_->Position() : 0.0; }
std::string Track::TakeProblem() { return stream_ ? stream_->TakeProblem() : std::string(); }

}  // namespace media
