#include "platform/audio/output_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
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

}  // namespace

std::shared_ptr<OutputDevice> OutputDevice::Open() {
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
