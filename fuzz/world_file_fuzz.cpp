// World files: any text gives groups of objects with finite numbers, details within 0..1 and
// names that fit their buffers, or a reason and no groups.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "world/objects/WorldFile.h"

namespace {

bool Fits(const char* name) { return std::memchr(name, '\0', kFileNameSize) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WorldFileRecords file;
    std::string error;
    if (!ParseWorldFile(std::string_view(reinterpret_cast<const char*>(data), size), &file, &error)) {
        if (error.empty() || !file.groups.empty()) __builtin_trap();
        return 0;
    }
    if (!Fits(file.texture)) __builtin_trap();
    for (const WorldGroupRecord& group : file.groups) {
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
    return 0;
}
