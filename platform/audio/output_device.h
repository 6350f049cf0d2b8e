// The OpenAL device and context behind a performance (internal to platform/audio).
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace audio {

class OutputDevice {
public:
    // The default audio device; without one, a loopback device whose mix a thread of ours renders
    // and discards in real time. Null only when OpenAL offers neither. Shared: a stream voice keeps
    // the output open past its performance.
    static std::shared_ptr<OutputDevice> Open();
    ~OutputDevice();
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    // OpenAL's current context is process-wide and other modules may switch it: every entry into
    // the performance selects its own context first.
    void MakeCurrent();
    // For a thread of its own (a decoder): OpenAL calls made on it reach this output through the
    // thread-local context, whatever the process-wide one is. False when OpenAL lacks them.
    bool UseOnThisThread();
    static void LeaveThisThread();
    bool IsSilent() const { return silent_; }
    // The sources the context can make, mono and stereo together.
    size_t SourceCount() const;

private:
    OutputDevice(ALCdevice_struct* device, ALCcontext_struct* context, bool silent);
    void RenderSilently();

    ALCdevice_struct* device_;
    ALCcontext_struct* context_;
    bool silent_;
    std::atomic<bool> stopping_{false};
    std::thread renderer_;
};

}  // namespace audio
