// The WAV reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "platform/audio/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    audio::Wave wave;
    if (audio::ParseWave(data, size, &wave)) {
        // A parsed wave must describe exactly the samples it holds.
        const size_t frameSize = static_cast<size_t>(wave.channels * wave.bitsPerSample / 8);
        if (wave.samples.empty() || wave.samples.size() % frameSize != 0 || wave.sampleRate <= 0)
            __builtin_trap();
    }
    return 0;
}
