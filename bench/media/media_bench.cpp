// Media playback against a bare libavcodec decode of the same file, both in this process, both
// single-threaded decoders, both measured in CPU time of the threads doing the work:
//   video: our decode, conversion to 24-bit rows, copy into the locked texture (video thread) and
//          the upload at the main thread's next use, per 640 x 480 picture, against demuxing and
//          decoding alone (what `ffmpeg -threads 1 -i FILE -f null -` does per picture);
//   track: the track thread's CPU time over a 10 s Ogg Vorbis piece played in real time (its share
//          of the playback time), against demuxing and decoding the piece alone.
// The files are made at start with ffmpeg from its generated sources. Runs alternate sides;
// medians and minimums are printed, with the machine's load.
//   bench_media [runs]
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/gfx/gfx.h"
#include "platform/media/media.h"
#include "platform/os/os.h"

namespace {

using namespace std::chrono_literals;

// Reads the given CPU clock as seconds in a double. Only differences between two reads of the same
// clock are used, and they give the CPU time spent between them.
double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The CPU clock of this process's thread with that name (the kernel's per-thread clock id); a
// new thread names itself once it runs.
clockid_t ThreadClock(const std::string& name) {
    // Polls up to 1000 times with a 1 ms sleep between scans, so a thread that has not named
    // itself within about a second ends the program rather than being timed.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string line;
            std::getline(comm, line);
            if (line == name) {
                const auto tid = static_cast<clockid_t>(std::stol(task.path().filename().string()));
                return (~tid << 3) | 6;  // MAKE_THREAD_CPUCLOCK(tid, CPUCLOCK_SCHED)
            }
        }
        std::this_thread::sleep_for(1ms);
    }
    std::fprintf(stderr, "no thread named %s\n", name.c_str());
    std::exit(1);
}

// Holds one value per run in run order. Median sorts a copy, so values keeps that order. With an
// even count it averages the middle two: {3, 1, 4, 2} sorts to 1 2 3 4 and gives (2 + 3) / 2 =
// 2.5. main runs at least once, so values is never empty when read.
struct Figures {
    std::vector<double> values;
    void Add(double v) { values.push_back(v); }
    double Median() const {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
    double Min() const { return *std::min_element(values.begin(), values.end()); }
};

// cpu covers opening, probing, decoding and closing, all on the calling thread; frames is how many
// frames the decoder returned.
struct BareRun {
    double cpu;  // seconds
    long frames;
};

// Demuxes and decodes every frame of the file's best stream of `type`.
BareRun BareDecode(const std::string& path, AVMediaType type) {
    // The start is read before the file is opened, so probing the streams and opening the decoder
    // count toward the bare side too.
    const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0)
        std::exit(1);
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
    // One decoder thread keeps all decoding on this thread, where CLOCK_THREAD_CPUTIME_ID sees it.
    codec->thread_count = 1;
    if (avcodec_open2(codec, decoder, nullptr) < 0) std::exit(1);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    long frames = 0;
    bool more = true;
    // When av_read_frame fails at the end of the file, a null packet is sent, which puts the
    // decoder into draining. The inner loop then collects the frames it still held, and the outer
    // loop stops after that pass.
    while (more) {
        more = av_read_frame(format, packet) >= 0;
        // Packets of other streams are dropped unread, so only the chosen stream is decoded.
        if (more && packet->stream_index != stream) {
            av_packet_unref(packet);
            continue;
        }
        avcodec_send_packet(codec, more ? packet : nullptr);
        av_packet_unref(packet);
        while (avcodec_receive_frame(codec, frame) >= 0) ++frames;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    // The caller divides cpu by frames to get a per-picture cost.
    return {CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start, frames};
}

// Both fields are divided by the number of pictures the sink copied, not by the frames in the
// file.
struct VideoRun {
    double decodeAndCopy;  // video thread, per picture
    double upload;         // main thread, per picture
};

VideoRun PlayVideo(gfx::Device* device, const std::string& path) {
    std::string reason;
    auto video = media::Video::Open(path.c_str(), 8192, 8192, &reason);
    if (!video) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
        std::exit(1);
    }
    gfx::Texture* texture = nullptr;
    // The texture matches the clip's size and is the same 32-bit format the sink passes to
    // CopyPicture.
    device->CreateTexture(video->Width(), video->Height(), 1, 0, gfx::D3DFMT_A8R8G8B8,
                          gfx::D3DPOOL_MANAGED, &texture, nullptr);
    long pictures = 0;
    // The sink captures texture and pictures by reference. A picture whose lock fails is skipped
    // and not counted.
    video->SetSink([&](const media::Picture& picture) {
        gfx::LockedRect locked{};
        if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return;
        media::CopyPicture(picture, locked.pBits, locked.Pitch, gfx::D3DFMT_A8R8G8B8,
                           picture.width, picture.height);
        texture->UnlockRect(0);
        ++pictures;
    });
    video->Play();
    // The clock is looked up after Play, and its start is read only once the thread is found. Any
    // CPU the thread used before then is left out of decodeAndCopy.
    const clockid_t decoder = ThreadClock("ostrel-video");
    const double decoderStart = CpuSeconds(decoder);
    double upload = 0.0;
    while (!video->IsEnded()) {
        std::this_thread::sleep_for(2ms);  // about a frame of the engine's loop
        // Only this thread's CPU time is summed, so the sleep above adds nothing. glFinish waits
        // for the GL work that GlName issued, so that work is in the figure.
        const double before = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        texture->GlName();
        glFinish();
        upload += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
    }
    const double decoded = CpuSeconds(decoder) - decoderStart;
    // The video is released before the texture, which its sink locks.
    video.reset();
    texture->Release();
    // Per picture: if the sink copied 100 pictures (4 s at 25 per second) and the video thread
    // used 0.5 s, decodeAndCopy is 5 ms.
    return {decoded / static_cast<double>(pictures), upload / static_cast<double>(pictures)};
}

struct TrackRun {
    double cpu;   // track thread, seconds
    double wall;  // playback, seconds
};

TrackRun PlayTrack(audio::Performance* performance, const std::string& path) {
    std::string reason;
    auto track = media::Track::Open(performance, path.c_str(), &reason);
    if (!track) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
        std::exit(1);
    }
    // The clock and the wall start are both read just before Play, so cpu / wall is the thread's
    // share of the time the piece played.
    const clockid_t decoder = ThreadClock("ostrel-track");
    const double start = CpuSeconds(decoder);
    const auto wallStart = std::chrono::steady_clock::now();
    track->Play();
    while (!track->IsEnded()) std::this_thread::sleep_for(10ms);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    // For example, 0.05 s of track-thread CPU over 10 s of playback is a 0.5 % share.
    return {CpuSeconds(decoder) - start, wall.count()};
}

// Runs ffmpeg through the shell. -y overwrites files left by an earlier run, and any nonzero
// status ends the program.
void Make(const std::string& arguments) {
    if (std::system(("ffmpeg -hide_banner -loglevel error -y " + arguments).c_str()) != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", arguments.c_str());
        std::exit(1);
    }
}

// The first line of /proc/loadavg, printed as it stands.
std::string Load() {
    std::ifstream in("/proc/loadavg");
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric argument gives atoi 0, which is raised to 1. With no argument, five runs are
    // done.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const auto folder = std::filesystem::temp_directory_path() / "ostrel-media-bench";
    std::filesystem::create_directories(folder);
    const std::string clip = (folder / "clip640.ogv").string();
    const std::string piece = (folder / "piece10.ogg").string();
    // 4 s at 25 pictures per second gives 100 pictures of 640 x 480 Theora.
    Make("-f lavfi -i testsrc2=size=640x480:rate=25:duration=4 -c:v libtheora -q:v 6 " + clip);
    // A 10 s, 44100 Hz Vorbis piece with two channels split at "|". The escaped comma keeps mod's
    // argument separator from being read as a filter separator.
    Make("-f lavfi -i \"aevalsrc=0.3*sin(2*PI*t*220*(1+mod(floor(t*4)\\,4)/4))|0.3*sin(2*PI*t*330):"
         "s=44100:d=10\" -c:a libvorbis -q:a 4 " + piece);

    os::WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Every message goes to default handling; the window only has to exist for the device.
    windowClass.lpfnWndProc = [](os::HWND w, UINT m, WPARAM wp, LPARAM lp) {
        return os::DefWindowProc(w, m, wp, lp);
    };
    windowClass.lpszClassName = "MediaBench";
    os::RegisterClassEx(&windowClass);
    os::HWND window = os::CreateWindowEx(0, "MediaBench", "", os::WS_OVERLAPPEDWINDOW, 0, 0, 640,
                                         480, nullptr, nullptr, nullptr, nullptr);
    gfx::Direct3D* direct3d = gfx::Direct3DCreate9(gfx::D3D_SDK_VERSION);
    gfx::PresentParameters parameters{};
    parameters.BackBufferWidth = 640;
    parameters.BackBufferHeight = 480;
    parameters.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = gfx::D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    gfx::Device* device = nullptr;
    // The device is multithreaded because the sink locks the texture on the video thread while the
    // main thread uses it.
    if (!window || !direct3d ||
        FAILED(direct3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, window,
                                      gfx::D3DCREATE_MULTITHREADED |
                                          gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &parameters, &device))) {
        std::fprintf(stderr, "no graphics device\n");
        return 1;
    }
    audio::Performance performance;
    if (FAILED(performance.InitAudio(nullptr, nullptr, nullptr, 0, 64, 0, nullptr))) {
        std::fprintf(stderr, "no sound output\n");
        return 1;
    }

    const std::string loadBefore = Load();
    Figures bareVideo, ourVideo, ourDecode, ourUpload, videoRatio, bareTrack, ourTrack, trackShare,
        trackRatio;
    // Each run decodes a file bare and then plays the same file, first the clip and then the
    // piece, so both sides of a pair share that run's conditions.
    for (int run = 0; run < runs; ++run) {
        const BareRun bareRun = BareDecode(clip, AVMEDIA_TYPE_VIDEO);
        const double bare = bareRun.cpu / static_cast<double>(bareRun.frames);
        const VideoRun ours = PlayVideo(device, clip);
        bareVideo.Add(bare);
        ourDecode.Add(ours.decodeAndCopy);
        ourUpload.Add(ours.upload);
        ourVideo.Add(ours.decodeAndCopy + ours.upload);
        // The ratio is taken within each run, so the printed median is the median of per-run
        // ratios, not the ratio of the two medians.
        videoRatio.Add((ours.decodeAndCopy + ours.upload) / bare);

        // The piece is timed whole, not per frame; the track side below is also a total over the
        // piece.
        const double bareSound = BareDecode(piece, AVMEDIA_TYPE_AUDIO).cpu;
        const TrackRun track = PlayTrack(&performance, piece);
        bareTrack.Add(bareSound);
        ourTrack.Add(track.cpu);
        trackShare.Add(track.cpu / track.wall);
        trackRatio.Add(track.cpu / bareSound);
    }
    // scale turns seconds into milliseconds (1e3) or a fraction into percent (100); ratios pass
    // through with 1.
    const auto row = [](const char* what, const Figures& f, double scale, const char* unit) {
        std::printf("%-46s median %9.3f %s   min %9.3f %s\n", what, f.Median() * scale, unit,
                    f.Min() * scale, unit);
    };
    std::printf("runs %d, load before: %s, after: %s\n", runs, loadBefore.c_str(), Load().c_str());
    row("video, bare decode per 640x480 picture", bareVideo, 1e3, "ms");
    row("video, ours: decode + convert + copy", ourDecode, 1e3, "ms");
    row("video, ours: upload (main thread)", ourUpload, 1e3, "ms");
    row("video, ours: all per picture", ourVideo, 1e3, "ms");
    row("video, ratio ours / bare (goal < 2)", videoRatio, 1, "x ");
    row("track, bare decode of 10 s", bareTrack, 1e3, "ms");
    row("track, track thread over 10 s of playback", ourTrack, 1e3, "ms");
    row("track, thread's share of playback time", trackShare, 100, "% ");
    row("track, ratio ours / bare (goal < 1.5)", trackRatio, 1, "x ");

    // Teardown runs in reverse order of setup, and the generated files are removed last.
    performance.CloseDown();
    device->Release();
    direct3d->Release();
    os::DestroyWindow(window);
    std::filesystem::remove_all(folder);
    return 0;
}
