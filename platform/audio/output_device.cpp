#include "platform/audio/output_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace audio {
namespace {

constexpr ALCint kSilentRate = 44100;
constexpr ALCsizei kSilentFramesPerPass = 441;  // 10 ms

using SetThreadContext = ALCboolean(ALC_APIENTRY*)(ALCcontext*);

SetThreadContext ThreadContextSetter() {
    if (!alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")) return nullptr;
    return reinterpret_cast<SetThreadContext>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
}

// Without a sound card OpenAL Soft and ALSA, which it opens, print a line on the terminal for each
// step they tried; the missing device is the caller's to report. OpenAL reads its log level from
// the environment when it starts, so that is set before its first call unless the user chose one;
// ALSA's messages go to a handler, silenced while the default device is looked for, when ALSA is
// there at all.
class QuietDeviceSearch {
public:
    QuietDeviceSearch() {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        alsa_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (alsa_) setHandler_ = reinterpret_cast<SetErrorHandler>(dlsym(alsa_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&Ignore);
    }
    ~QuietDeviceSearch() {
        if (setHandler_) setHandler_(nullptr);  // ALSA's own handler again
        if (alsa_) dlclose(alsa_);
    }
    QuietDeviceSearch(const QuietDeviceSearch&) = delete;
    QuietDeviceSearch& operator=(const QuietDeviceSearch&) = delete;

private:
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    static void Ignore(const char*, int, const char*, int, const char*, ...) {}

    void* alsa_ = nullptr;
    SetErrorHandler setHandler_ = nullptr;
};

}  // namespace

std::shared_ptr<OutputDevice> OutputDevice::Open() {
    const QuietDeviceSearch quiet;
    if (ALCdevice* device = alcOpenDevice(nullptr)) {
        if (ALCcontext* context = alcCreateContext(device, nullptr))
            return std::shared_ptr<OutputDevice>(new OutputDevice(device, context, false));
        alcCloseDevice(device);
    }
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!openLoopback || !alcGetProcAddress(nullptr, "alcRenderSamplesSOFT")) return nullptr;
    ALCdevice* device = openLoopback(nullptr);
    if (!device) return nullptr;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT, ALC_FREQUENCY, kSilentRate, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::shared_ptr<OutputDevice>(new OutputDevice(device, context, true));
}

OutputDevice::OutputDevice(ALCdevice* device, ALCcontext* context, bool silent)
    : device_(device), context_(context), silent_(silent) {
    if (silent_) renderer_ = std::thread([this] { RenderSilently(); });
}

OutputDevice::~OutputDevice() {
    stopping_ = true;
    if (renderer_.joinable()) renderer_.join();
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

size_t OutputDevice::SourceCount() const {
    ALCint mono = 0, stereo = 0;
    alcGetIntegerv(device_, ALC_MONO_SOURCES, 1, &mono);
    alcGetIntegerv(device_, ALC_STEREO_SOURCES, 1, &stereo);
    return static_cast<size_t>(std::max(mono, 0)) + static_cast<size_t>(std::max(stereo, 0));
}

void OutputDevice::MakeCurrent() {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

bool OutputDevice::UseOnThisThread() {
    const SetThreadContext set = ThreadContextSetter();
    return set && set(context_) == ALC_TRUE;
}

void OutputDevice::LeaveThisThread() {
    if (const SetThreadContext set = ThreadContextSetter()) set(nullptr);
}

// Mixes at the pace of a real device, so sounds take their real time to finish.
void OutputDevice::RenderSilently() {
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
    std::vector<ALshort> discard(static_cast<size_t>(kSilentFramesPerPass) * 2);
    const auto pass = std::chrono::microseconds(1000000LL * kSilentFramesPerPass / kSilentRate);
    auto next = std::chrono::steady_clock::now();
    while (!stopping_) {
        render(device_, discard.data(), kSilentFramesPerPass);
        next += pass;
        std::this_thread::sleep_until(next);
    }
}

}  // namespace audio
