/*
 * Opens a media file or a block of memory with FFmpeg through a custom AVIOContext, and decodes
 * one chosen audio or video stream from it. OpenFile and OpenMemory wrap the bytes in a ByteSource
 * that the AVIO callbacks read and seek. Open then runs OpenInput (probe, container check,
 * whitelists, open, stream info) and OpenStream (pick the stream, check limits, open the decoder),
 * and returns null with a reason if either fails. NextFrame feeds packets to the decoder until a
 * frame comes out, counting damaged data and keeping the first problem. Rewind seeks back to the
 * start and resets that bookkeeping for another run.
 */
#include "platform/media/reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/os/files.h"

namespace media {

namespace {

// Containers and decoders of the formats a game's stream folder may hold. Nothing else is probed
// into, decoded or opened from inside a file: every other demuxer and decoder is attack surface.
constexpr const char* kFormats = "wav,mp3,ogg,avi,mpeg,mpegvideo,asf,webm";
// Compared by name with the decoder FFmpeg picks for the stream, and also handed to FFmpeg as its
// codec whitelist.
constexpr const char* kDecoders =
    "pcm_u8,pcm_s16le,pcm_s24le,pcm_s32le,pcm_f32le,pcm_alaw,pcm_mulaw,adpcm_ms,adpcm_ima_wav,"
    "mp1,mp1float,mp2,mp2float,mp3,mp3float,vorbis,wmav1,wmav2,"
    "rawvideo,msvideo1,cinepak,mjpeg,theora,mpeg1video,mpeg2video,wmv1,wmv2,wmv3,vp8";

// The buffer handed to avio_alloc_context; FFmpeg may replace it, which the destructor allows for.
constexpr int kIoBufferSize = 32 * 1024;
// After this many damaged packets or frames with no good frame between them, decoding gives up;
// isolated ones are only counted.
constexpr int kMaxDamagedInARow = 32;
constexpr int kMaxSampleRate = 384000;

// Whether any comma-separated name of `names` is one of `list`.
bool Listed(const char* names, const char* list) {
    // A null names string counts as empty and matches nothing.
    std::string_view rest(names ? names : "");
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        // For the last name, find returns npos and substr(0, npos) takes the rest: "mov,mp4" tries
        // "mov", then "mp4".
        const std::string_view name = rest.substr(0, comma);
        std::string_view entries(list);
        while (!entries.empty()) {
            const size_t end = entries.find(',');
            // An empty name, as between two commas, never matches.
            if (!name.empty() && entries.substr(0, end) == name) return true;
            entries = end == std::string_view::npos ? std::string_view() : entries.substr(end + 1);
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return false;
}

// Demuxers that follow references (playlists, concatenation, external tracks) open them here.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

void QuietLibraryLog() {
    // The log level is global to the library, so it is set once for every reader.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });  // reasons go to the owner
}

}  // namespace

// Where the reader's bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int Read(uint8_t* buffer, int size) = 0;  // bytes read, or AVERROR_EOF
    virtual int64_t Seek(int64_t offset, int whence) = 0;
};

namespace {

class FileSource final : public ByteSource {
public:
    explicit FileSource(FILE* file) : file_(file) {}
    // The source owns the FILE: OpenFile hands it over at once, and it is closed here.
    ~FileSource() override { std::fclose(file_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    int Read(uint8_t* buffer, int size) override {
        const size_t read = std::fread(buffer, 1, static_cast<size_t>(size), file_);
        return read == 0 ? AVERROR_EOF : static_cast<int>(read);
    }
    int64_t Seek(int64_t offset, int whence) override {
        // AVSEEK_SIZE asks for the total size. It is measured by seeking to the end and back,
        // which leaves the read position where it was.
        if (whence == AVSEEK_SIZE) {
            const off_t here = ftello(file_);
            if (here < 0 || fseeko(file_, 0, SEEK_END) != 0) return -1;
            const off_t size = ftello(file_);
            fseeko(file_, here, SEEK_SET);
            return size;
        }
        // The result is the new position, or -1 when the seek fails.
        if (fseeko(file_, static_cast<off_t>(offset), whence) != 0) return -1;
        return ftello(file_);
    }

private:
    FILE* file_;
};

class MemorySource final : public ByteSource {
public:
    // The bytes are neither copied nor owned, so they must outlive the reader.
    MemorySource(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    int Read(uint8_t* buffer, int size) override {
        // A position at or past the end reads as AVERROR_EOF rather than 0 bytes.
        if (position_ >= size_) return AVERROR_EOF;
        const size_t count = std::min(static_cast<size_t>(size), size_ - position_);
        std::memcpy(buffer, bytes_ + position_, count);
        position_ += count;
        return static_cast<int>(count);
    }
    int64_t Seek(int64_t offset, int whence) override {
        const auto size = static_cast<int64_t>(size_);
        int64_t target = offset;
        switch (whence) {
            case AVSEEK_SIZE: return size;
            case SEEK_SET: break;
            case SEEK_CUR: target = static_cast<int64_t>(position_) + offset; break;
            case SEEK_END: target = size + offset; break;
            default: return -1;
        }
        // A target outside 0..size fails and keeps the position; the exact end is allowed, and the
        // next Read then gives end of file. Size 100 with SEEK_END and -10 lands at 90.
        if (target < 0 || target > size) return -1;
        position_ = static_cast<size_t>(target);
        return target;
    }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t position_ = 0;
};

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
    // opaque is the ByteSource given to avio_alloc_context, which the Reader keeps alive alongside
    // the context.
    return static_cast<ByteSource*>(opaque)->Read(buffer, size);
}

int64_t SeekSource(void* opaque, int64_t offset, int whence) {
    // AVSEEK_FORCE asks for a seek even where it is costly; every seek here is cheap.
    return static_cast<ByteSource*>(opaque)->Seek(offset, whence & ~AVSEEK_FORCE);
}

// At("read error", 12.5) gives "read error at 12.50 s"; longer text is cut at 63 characters.
std::string At(const char* what, double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%s at %.2f s", what, seconds);
    return text;
}

std::string Named(const char* what, const char* name) {
    // A null name, as for a codec FFmpeg has no descriptor for, shows as "unknown".
    return std::string(what) + " (" + (name ? name : "unknown") + ")";
}

}  // namespace

std::unique_ptr<Reader> Reader::OpenFile(const char* path, StreamKind kind, SizeLimit limit,
                                         std::string* reason) {
    // A null path fails like a file that cannot be opened.
    FILE* file = path ? os::OpenFile(path, "rb") : nullptr;
    if (!file) {
        if (reason) *reason = "cannot open the file";
        return nullptr;
    }
    return Open(std::make_unique<FileSource>(file), kind, limit, reason);
}

std::unique_ptr<Reader> Reader::OpenMemory(const uint8_t* bytes, size_t size, StreamKind kind,
                                           SizeLimit limit, std::string* reason) {
    return Open(std::make_unique<MemorySource>(bytes, size), kind, limit, reason);
}

std::unique_ptr<Reader> Reader::Open(std::unique_ptr<ByteSource> source, StreamKind kind,
                                     SizeLimit limit, std::string* reason) {
    QuietLibraryLog();
    std::string why;
    // On any failure below, the half-opened reader is destroyed and its destructor frees whatever
    // was allocated; the reason is copied out only then.
    std::unique_ptr<Reader> reader(new Reader(std::move(source)));
    if (!reader->OpenInput(&why) || !reader->OpenStream(kind, limit, &why)) {
        if (reason) *reason = why;
        return nullptr;
    }
    return reader;
}

Reader::Reader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

Reader::~Reader() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    // avformat_close_input leaves a caller-supplied pb open, so its buffer and the context are
    // freed here, in that order.
    if (io_) av_freep(&io_->buffer);  // the context may have replaced the buffer it was given
    avio_context_free(&io_);
}

bool Reader::OpenInput(std::string* reason) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (!buffer) {
        *reason = "out of memory";
        return false;
    }
    // Read-only: the write flag is 0 and there is no write callback. The source pointer is what
    // the callbacks receive as opaque.
    io_ = avio_alloc_context(buffer, kIoBufferSize, 0, source_.get(), ReadPacket, nullptr,
                             SeekSource);
    if (!io_) {
        // Until a context owns the buffer it is freed here; once it does, the destructor frees it
        // through io_.
        av_free(buffer);
        *reason = "out of memory";
        return false;
    }
    const AVInputFormat* input = nullptr;
    // The format is judged from bytes read through the custom context alone.
    if (av_probe_input_buffer2(io_, &input, "", nullptr, 0, 0) < 0 || !input) {
        *reason = "not a media file";
        return false;
    }
    // A demuxer name can be a comma list, and one listed name among them is enough.
    if (!Listed(input->name, kFormats)) {
        *reason = Named("format not accepted", input->name);
        return false;
    }
    format_ = avformat_alloc_context();
    if (!format_) {
        *reason = "out of memory";
        return false;
    }
    format_->pb = io_;
    format_->io_open = RefuseNestedOpen;
    // With these whitelists FFmpeg itself also refuses other demuxers, decoders and protocols,
    // beyond the checks made here.
    format_->format_whitelist = av_strdup(kFormats);
    format_->codec_whitelist = av_strdup(kDecoders);
    format_->protocol_whitelist = av_strdup("");
    // Passing input forces the probed format instead of probing again; on failure format_ is left
    // null, so the destructor has nothing of it to close.
    if (avformat_open_input(&format_, "", input, nullptr) < 0) {  // frees format_ on failure
        *reason = Named("unreadable file", input->name);
        return false;
    }
    // A failed stream-info search is accepted when the container already lists streams; only a
    // file with none is refused.
    if (avformat_find_stream_info(format_, nullptr) < 0 && format_->nb_streams == 0) {
        *reason = "no streams";
        return false;
    }
    return true;
}

bool Reader::OpenStream(StreamKind kind, SizeLimit limit, std::string* reason) {
    const bool video = kind == StreamKind::Video;
    const AVCodec* decoder = nullptr;
    // FFmpeg picks the stream it judges best and, through decoder, the decoder it would use; the
    // two -1 arguments state no wanted or related stream.
    stream_ = av_find_best_stream(format_, video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO, -1, -1,
                                  &decoder, 0);
    if (stream_ == AVERROR_STREAM_NOT_FOUND ||
        (stream_ >= 0 && (format_->streams[stream_]->disposition & AV_DISPOSITION_ATTACHED_PIC))) {
        *reason = video ? "no video stream" : "no audio stream";  // a cover picture is no video
        return false;
    }
    // Other negative results, such as no decoder for the codec, end here; the codec's name comes
    // from the stream when one was found.
    if (stream_ < 0 || !decoder) {
        const AVCodecDescriptor* codec =
            stream_ >= 0 ? avcodec_descriptor_get(format_->streams[stream_]->codecpar->codec_id)
                         : nullptr;
        *reason = Named("no decoder", codec ? codec->name : nullptr);
        return false;
    }
    // A chosen decoder that is not on the list fails here, with its name as the reason.
    if (!Listed(decoder->name, kDecoders)) {
        *reason = Named("codec not accepted", decoder->name);
        return false;
    }
    AVStream* stream = format_->streams[stream_];
    // Every other stream is discarded so the demuxer drops its packets; NextFrame also skips any
    // packet not from stream_.
    for (unsigned int i = 0; i < format_->nb_streams; ++i)
        if (static_cast<int>(i) != stream_) format_->streams[i]->discard = AVDISCARD_ALL;

    const AVCodecParameters& parameters = *stream->codecpar;
    if (video) {
        if (parameters.width <= 0 || parameters.height <= 0) {
            *reason = "video size 0";
            return false;
        }
        // Width and height are positive here, so the casts keep their values: 800 x 600 against a
        // 640 x 480 limit is refused.
        if (static_cast<UINT>(parameters.width) > limit.width ||
            static_cast<UINT>(parameters.height) > limit.height) {
            *reason = "video of " + std::to_string(parameters.width) + " x " +
                      std::to_string(parameters.height) + " above the texture limit of " +
                      std::to_string(limit.width) + " x " + std::to_string(limit.height);
            return false;
        }
        const AVRational rate = av_guess_frame_rate(format_, stream, nullptr);
        // A zero rate would invert to a period of 1/0; a zero time base would make every timestamp
        // 0 seconds.
        if (rate.num <= 0 || rate.den <= 0 || stream->time_base.num <= 0 ||
            stream->time_base.den <= 0) {
            *reason = "frame rate 0";
            return false;
        }
        // Seconds per frame: 25/1 fps gives 0.04, and 30000/1001 gives about 0.0334.
        framePeriod_ = av_q2d(av_inv_q(rate));
    } else if (parameters.sample_rate <= 0 || parameters.sample_rate > kMaxSampleRate) {
        *reason = parameters.sample_rate <= 0 ? "sample rate 0" : "sample rate above 384000";
        return false;
    }

    codec_ = avcodec_alloc_context3(decoder);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    // All of these failures are reported as out of memory; the destructor frees whichever parts
    // were allocated.
    if (!codec_ || !packet_ || !frame_ || avcodec_parameters_to_context(codec_, &parameters) < 0) {
        *reason = "out of memory";
        return false;
    }
    // The decoder reads packet timestamps in the stream's time base, the one Seconds uses for
    // frame timestamps.
    codec_->pkt_timebase = stream->time_base;
    codec_->thread_count = 1;  // the stream has a thread of its own already
    // A 640 x 480 limit allows at most 307200 pixels per picture.
    if (video) {
        // A later picture may not outgrow the texture either: the decoder refuses it.
        av_opt_set_int(codec_, "max_pixels",
                       static_cast<int64_t>(limit.width) * static_cast<int64_t>(limit.height), 0);
    }
    if (avcodec_open2(codec_, decoder, nullptr) < 0) {
        *reason = Named("decoder refused the stream", decoder->name);
        return false;
    }
    return true;
}

// stream_ is the stream OpenStream picked, and the size is the one its parameters gave at open.
UINT Reader::Width() const { return static_cast<UINT>(format_->streams[stream_]->codecpar->width); }

UINT Reader::Height() const {
    return static_cast<UINT>(format_->streams[stream_]->codecpar->height);
}

int Reader::SampleRate() const { return format_->streams[stream_]->codecpar->sample_rate; }

double Reader::FramePeriod() const { return framePeriod_; }

// A pts of 90000 in a 1/90000 time base is 1.0 s.
double Reader::Seconds(int64_t pts) const {
    return static_cast<double>(pts) * av_q2d(format_->streams[stream_]->time_base);
}

const AVFrame* Reader::NextFrame() {
    // The previous call's frame is released here, so a returned frame stays valid only until the
    // next NextFrame.
    av_frame_unref(frame_);
    // The decoder is asked for a frame first, and a packet is read only when it answers EAGAIN,
    // wanting more input.
    while (!ended_) {
        const int received = avcodec_receive_frame(codec_, frame_);
        if (received >= 0) {
            damagedInARow_ = 0;
            // lastSeconds_ keeps the latest known time for problem messages; frames without a
            // timestamp leave it unchanged.
            if (frame_->best_effort_timestamp != AV_NOPTS_VALUE)
                lastSeconds_ = Seconds(frame_->best_effort_timestamp);
            return frame_;
        }
        if (received == AVERROR_EOF) break;
        if (received != AVERROR(EAGAIN)) {
            // Any other decode error counts as damage; the loop goes on unless too many came in a
            // row.
            if (!Damaged()) break;
            continue;
        }
        if (draining_) break;  // a drained decoder has nothing more to give
        const int read = av_read_frame(format_, packet_);
        // A read error is recorded once, while end of file is not one. Either way a null packet
        // drains the decoder so the frames it holds still come out.
        if (read < 0) {
            if (read != AVERROR_EOF && problem_.empty())
                problem_ = At("read error", lastSeconds_);
            draining_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        const bool ours = packet_->stream_index == stream_;
        // Packets of other streams are dropped without being sent and count as success.
        const int sent = ours ? avcodec_send_packet(codec_, packet_) : 0;
        av_packet_unref(packet_);
        // A packet the decoder rejects counts as damage, and too many in a row end the run.
        if (sent < 0 && sent != AVERROR(EAGAIN) && !Damaged()) break;
    }
    // Once ended, every later call returns null at once until Rewind clears ended_.
    ended_ = true;
    // A run that got past scattered damage reports the total, such as "damaged data: 3 packets
    // skipped", unless a problem was already kept.
    if (problem_.empty() && damaged_ > 0)
        problem_ = "damaged data: " + std::to_string(damaged_) + " packets skipped";
    return nullptr;
}

bool Reader::Damaged() {
    ++damaged_;
    // The 32nd failure in a row stops decoding: the first 31 return true and are only counted.
    if (++damagedInARow_ < kMaxDamagedInARow) return true;
    // This overwrites any earlier problem, such as a read error.
    problem_ = At("damaged data: stopped", lastSeconds_);
    return false;
}

// If neither seek works, nothing is reset and the reader stays ended.
bool Reader::Rewind() {
    // With stream index -1 the target is in AV_TIME_BASE units: the container's start time when
    // known, else 0.
    const int64_t start = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
    // When the timestamp seek fails, a byte seek to offset 0 is tried instead.
    if (avformat_seek_file(format_, -1, INT64_MIN, start, start, 0) < 0 &&
        av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BYTE) < 0)
        return false;
    // Frames the decoder still holds belong to the old position and are dropped; the counters and
    // problem reset so the next run reports only its own.
    avcodec_flush_buffers(codec_);
    draining_ = false;
    ended_ = false;
    damagedInARow_ = 0;
    damaged_ = 0;
    lastSeconds_ = 0.0;
    problem_.clear();
    return true;
}

}  // namespace media
