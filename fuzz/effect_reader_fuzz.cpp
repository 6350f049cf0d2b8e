// Effect files are content: any bytes must give a parsed effect or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfx/effect_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    gfx::fx::EffectSource source;
    std::string error;
    gfx::fx::ParseEffect(text, "fuzz.fx", &source, &error);
    return 0;
}
