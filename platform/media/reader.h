// The reading context (internal to platform/media): one stream of a media file, read through an
// AVIOContext of our own over a file or bytes in memory, demuxed and decoded frame by frame.
#pragma once

#include "platform/os/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;

namespace media {

enum class StreamKind { Audio, Video };

// The largest picture a video may have (its texture's limit); 0 for audio.
struct SizeLimit {
    UINT width = 0;
    UINT height = 0;
};

class ByteSource;

class Reader {
public:
    // The best stream of `kind` in the file (a Windows-style name: '\' separators, any case) or in
    // the bytes (which must outlive the reader). Null, with the reason, when the file cannot be
    // read, its format or codec is not accepted, it has no such stream, or the stream is unusable
    // (size 0 or above the limit, rate 0).
    static std::unique_ptr<Reader> OpenFile(const char* path, StreamKind kind, SizeLimit limit,
                                            std::string* reason);
    static std::unique_ptr<Reader> OpenMemory(const uint8_t* bytes, size_t size, StreamKind kind,
                                              SizeLimit limit, std::string* reason);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The next decoded frame, valid until the next call; null at the end of the stream. Damaged
    // packets are skipped; many in a row, or a read error, end the stream early (Problem says so).
    const AVFrame* NextFrame();
    // Back to the start of the stream; false when the file cannot seek there.
    bool Rewind();
    // Why the last run of the stream ended early or was damaged; empty after a clean end.
    const std::string& Problem() const { return problem_; }

    UINT Width() const;
    UINT Height() const;
    int SampleRate() const;
    double FramePeriod() const;        // seconds per picture, from the stream's rate
    double Seconds(int64_t pts) const; // a timestamp of the stream in seconds

private:
    explicit Reader(std::unique_ptr<ByteSource> source);
    static std::unique_ptr<Reader> Open(std::unique_ptr<ByteSource> source, StreamKind kind,
                                        SizeLimit limit, std::string* reason);
    bool OpenInput(std::string* reason);
    bool OpenStream(StreamKind kind, SizeLimit limit, std::string* reason);
    bool Damaged();  // counts a damaged packet; false once the stream must end

    std::unique_ptr<ByteSource> source_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    double framePeriod_ = 0.0;
    bool draining_ = false;  // the demuxer is done; the decoder gives what it holds
    bool ended_ = false;
    int damagedInARow_ = 0;
    int damaged_ = 0;
    double lastSeconds_ = 0.0;  // time of the last frame, for the problem text
    std::string problem_;
};

}  // namespace media
