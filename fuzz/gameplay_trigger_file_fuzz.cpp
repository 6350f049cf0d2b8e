// Trigger file: any bytes read without a fault; the trigger script is stubbed (a name that fits
// is taken), so every record of a file is read.
#include <cstdint>
#include <vector>

#include "data_file.h"
#include "engine/core/KeywordReader.h"
#include "gameplay/triggers/TriggerFile.h"

namespace {

struct AnyScript : TriggerScriptOpener {
    bool Open(const char*) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeywordReader reader;
    if (!reader.Open(WriteScratchFile(data, size))) return 0;
    AnyScript script;
    std::vector<Trigger> triggers;
    if (ReadTriggerFile(reader, "fuzz", 32, script, triggers))
        for (const Trigger& trigger : triggers) trigger.Contains({0.0f, 0.0f, 0.0f});
    return 0;
}
