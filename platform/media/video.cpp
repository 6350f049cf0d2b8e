// A video: decoded and converted by a thread of its own, each picture handed to the sink when its
// timestamp comes due on a clock that starts with the first picture and stops while stopped.
extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/media/frame_converter.h"
#include "platform/media/media.h"
#include "platform/media/playback.h"
#include "platform/media/reader.h"

namespace media {

namespace {

using Clock = std::chrono::steady_clock;

// A damaged timestamp may point hours ahead: no picture waits longer than this after the one
// before it.
constexpr double kMaxPictureGap = 10.0;

}  // namespace

class Video::Stream final : public Playback {
public:
    explicit Stream(std::unique_ptr<Reader> reader)
        : reader_(std::move(reader)), width_(reader_->Width()), height_(reader_->Height()),
          converter_(width_, height_) {
        Start("ostrel-video");
    }
    ~Stream() { Close(); }

    void SetSink(Sink sink) {
        std::lock_guard<std::mutex> guard(mutex_);
        sink_ = std::move(sink);
    }
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }

private:
    void Run(std::unique_lock<std::mutex>& lock) override;
    bool StartAgain(std::unique_lock<std::mutex>& lock);
    bool DecodeNext(std::unique_lock<std::mutex>& lock);
    double TimeOf(const AVFrame& frame) const;
    bool WaitUntil(std::unique_lock<std::mutex>& lock, double time);

    std::unique_ptr<Reader> reader_;  // the thread's alone
    const UINT width_;                // as opened: every picture comes at this size
    const UINT height_;
    FrameConverter converter_;        // the thread's alone
    Sink sink_;                       // under the mutex

    // The thread's alone.
    const Picture* next_ = nullptr;  // decoded, waiting for its time
    double nextTime_ = 0.0;          // seconds of the stream
    bool hasPrevious_ = false;
    double previousTime_ = 0.0;
    bool clockSet_ = false;  // the clock runs: stream time `clockTime_` was due at `clockStart_`
    Clock::time_point clockStart_;
    double clockTime_ = 0.0;
};

void Video::Stream::Run(std::unique_lock<std::mutex>& lock) {
    while (!closing_) {
        if (state_ != State::Playing) {
            clockSet_ = false;  // resumes with the picture it held back
            wake_.wait(lock);
            continue;
        }
        if (restart_ && !StartAgain(lock)) continue;
        if (!next_) {
            if (DecodeNext(lock)) continue;
            // The end: the last picture stays up for its time, then the video has ended.
            const double end = hasPrevious_ ? previousTime_ + reader_->FramePeriod() : 0.0;
            if (clockSet_ && !WaitUntil(lock, end)) continue;
            End(reader_->Problem());
            continue;
        }
        if (!clockSet_) {
            clockStart_ = Clock::now();
            clockTime_ = nextTime_;
            clockSet_ = true;
        }
        if (!WaitUntil(lock, nextTime_)) continue;
        if (sink_) sink_(*next_);
        next_ = nullptr;
        hasPrevious_ = true;
        previousTime_ = nextTime_;
    }
}

// Play after the end: back to the first picture, on a new clock.
bool Video::Stream::StartAgain(std::unique_lock<std::mutex>& lock) {
    restart_ = false;
    next_ = nullptr;
    hasPrevious_ = false;
    clockSet_ = false;
    lock.unlock();
    const bool rewound = reader_->Rewind();
    lock.lock();
    if (!rewound) End("cannot go back to the start");
    return rewound;
}

// Decodes and converts the next picture, the mutex released meanwhile; false at the end.
bool Video::Stream::DecodeNext(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    const Picture* picture = nullptr;
    double time = 0.0;
    bool more = true;
    while (!picture && more) {
        const AVFrame* frame = reader_->NextFrame();
        more = frame != nullptr;
        if (more) {
            picture = converter_.Convert(*frame);  // a picture it cannot convert is skipped
            time = TimeOf(*frame);
        }
    }
    lock.lock();
    next_ = picture;
    nextTime_ = time;
    return more;
}

// Stream time of a picture, never before the one before it nor far after it.
double Video::Stream::TimeOf(const AVFrame& frame) const {
    if (!hasPrevious_) {
        return frame.best_effort_timestamp == AV_NOPTS_VALUE
                   ? 0.0
                   : reader_->Seconds(frame.best_effort_timestamp);
    }
    const double previous = previousTime_;
    if (frame.best_effort_timestamp == AV_NOPTS_VALUE) return previous + reader_->FramePeriod();
    return std::clamp(reader_->Seconds(frame.best_effort_timestamp), previous,
                      previous + kMaxPictureGap);
}

// Waits for stream time `time` on the clock; false when a command came first.
bool Video::Stream::WaitUntil(std::unique_lock<std::mutex>& lock, double time) {
    const auto due = clockStart_ + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(time - clockTime_));
    return !wake_.wait_until(lock, due, [this] { return Interrupted(); });
}

std::unique_ptr<Video> Video::Open(const char* path, UINT maxWidth, UINT maxHeight,
                                   std::string* reason) {
    std::unique_ptr<Reader> reader =
        Reader::OpenFile(path, StreamKind::Video, {maxWidth, maxHeight}, reason);
    if (!reader) return nullptr;
    return std::unique_ptr<Video>(new Video(std::make_unique<Stream>(std::move(reader))));
}

Video::Video(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}
Video::~Video() = default;

UINT Video::Width() const { return stream_ ? stream_->Width() : 0; }
UINT Video::Height() const { return stream_ ? stream_->Height() : 0; }
void Video::SetSink(Sink sink) {
    if (stream_) stream_->SetSink(std::move(sink));
}
void Video::Play() {
    if (stream_) stream_->Play();
}
void Video::Stop() {
    if (stream_) stream_->Stop();
}
void Video::Close() { stream_.reset(); }
bool Video::IsEnded() const { return stream_ && stream_->IsEnded(); }
std::string Video::TakeProblem() { return stream_ ? stream_->TakeProblem() : std::string(); }

}  // namespace media
