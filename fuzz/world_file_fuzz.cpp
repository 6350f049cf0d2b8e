// World files: any text gives groups of objects with finite numbers, details within 0..1 and
// names that fit their buffers, and either reads to its end or gives a reason.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "world/objects/WorldFile.h"

namespace {

bool Fits(const char* name) { return std::memchr(name, '\0', kFileNameSize) != nullptr; }

// Checks each group as the reader hands it over.
struct Checker : WorldFileSink {
    bool WorldTexture(const char* name) override {
        if (!Fits(name)) __builtin_trap();
        return true;
    }
    void Group(const WorldGroupRecord& group) override {
        if (!std::isfinite(group.x) || !std::isfinite(group.y) || !std::isfinite(group.z)) __builtin_trap();
        for (const WorldObjectRecord& o : group.objects) {
            const float numbers[] = {o.yaw, o.x, o.y, o.z, o.farDistance, o.middleDistance, o.nearDistance};
            for (const float n : numbers)
                if (!std::isfinite(n)) __builtin_trap();
            for (const float detail : {o.farDetail, o.middleDetail, o.nearDetail})
                if (!(detail >= 0.0f && detail <= 1.0f)) __builtin_trap();
            if (!Fits(o.model) || !Fits(o.hitParticle) || !Fits(o.hitSound)) __builtin_trap();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Checker checker;
    std::string error;
    const bool read = ReadWorldFile(std::string_view(reinterpret_cast<const char*>(data), size), checker, &error);
    if (read == error.empty()) return 0;
    __builtin_trap();
}
