// platform/media: soundtracks and videos on FFmpeg, in place of the streaming media graphs.
// Front header: everything the module offers.
//
// A Track decodes a music file on a thread of its own and queues it, as 16-bit stereo, on a
// stream voice of an audio::Performance (so it sounds wherever the sound effects do, on the
// silent output too). A Video decodes a film on a thread of its own, paced by its timestamps, and
// hands each picture to a sink on that thread: the engine's sink locks its texture, copies the
// picture in (CopyPicture) and unlocks, and the graphics layer uploads the texels at the next use
// of the texture on the main thread. Video is picture only.
//
// Files are read through a reading context of our own: only WAV, MP3, Ogg (Vorbis, Theora), AVI,
// MPEG-1/2, ASF (WMA, WMV) and WebM (VP8) files and their decoders; no file is opened from inside
// another and no protocol is used. Decoder threads block while stopped or ended. A damaged or cut
// file ends like a whole one; the reason is kept for the owner to log (TakeProblem).
//
// Every call below is for the owner's (main) thread, except the sink, which runs on the video's.
#pragma once

#include "platform/os/types.h"

#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/types.h"

namespace audio {
class Performance;
}

namespace media {

// ---- pictures ----------------------------------------------------------------------------------
// One picture of a video: width x height pixels of 3 bytes (blue, green, red), rows `pitch` bytes
// apart, top row first.
struct Picture {
    const BYTE* bits;
    UINT width;
    UINT height;
    UINT pitch;
};

// Bytes of one picture row: width x 3 rounded up to a multiple of 4 (960 for 320, 968 for 322).
constexpr UINT VideoRowPitch(UINT width) { return (width * 3 + 3) & ~3u; }

// Copies a picture into the locked texels of an A8R8G8B8 texture (alpha 255) or an A1R5G5B5 one
// (alpha 1 and the top five bits of each colour), top row to top row, within width x height.
// False, with nothing written, for any other format.
bool CopyPicture(const Picture& picture, void* texels, INT pitch, gfx::Format format, UINT width,
                 UINT height);

// ---- Track -------------------------------------------------------------------------------------
// One music file, played once per Play from where it stands.
class Track {
public:
    // The file (a Windows-style name: '\' separators, any case) on the performance's output, made
    // stopped at its start. Null, with the reason, when the file cannot be read or played.
    static std::unique_ptr<Track> Open(audio::Performance* performance, const char* path,
                                       std::string* reason);
    ~Track();  // Close
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    void Play();   // starts, resumes after Stop, or starts again from the beginning after the end
    void Stop();   // pauses where it is
    void Close();  // stops the thread and frees the file and the voice; Play does nothing after
    bool IsPlaying() const;  // between Play and Stop, the end or Close
    bool IsEnded() const;    // the last sample was heard; Play clears it
    void SetVolume(LONG volume);  // hundredths of a decibel, -9600..0 (clamped)
    double Position() const;      // seconds heard since the start
    std::string TakeProblem();    // why the last run ended early or was damaged, once; else ""

private:
    class Stream;
    explicit Track(std::unique_ptr<Stream> stream);
    std::unique_ptr<Stream> stream_;
};

// ---- Video -------------------------------------------------------------------------------------
// One film whose pictures go to a sink, each at the size the video had when opened (a later
// change of size is scaled to it).
class Video {
public:
    using Sink = std::function<void(const Picture&)>;  // called on the video's thread

    // The file (named as for Track::Open), made stopped at its start. Null, with the reason, when
    // the file cannot be read, has no video stream, or its size is 0 or above maxWidth x
    // maxHeight, or its frame rate is 0.
    static std::unique_ptr<Video> Open(const char* path, UINT maxWidth, UINT maxHeight,
                                       std::string* reason);
    ~Video();  // Close
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    UINT Width() const;
    UINT Height() const;
    void SetSink(Sink sink);  // where the pictures go from now on (none: they are dropped)
    void Play();   // starts, resumes after Stop, or starts again from the beginning after the end
    void Stop();   // pauses; the sink is not called again until Play
    void Close();  // stops the thread: the sink is never called again once it returns
    bool IsEnded() const;  // the last picture was shown for its time; Play clears it
    std::string TakeProblem();  // why the last run ended early or was damaged, once; else ""

private:
    class Stream;
    explicit Video(std::unique_ptr<Stream> stream);
    std::unique_ptr<Stream> stream_;
};

}  // namespace media
