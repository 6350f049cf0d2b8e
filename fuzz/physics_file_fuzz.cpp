// The physics file: any bytes are read without a fault into records the simulation can take:
// finite numbers, boxes no smaller than the least side, no more than the body tables hold, names
// that fit their buffers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "data_file.h"
#include "world/physics/PhysicsFile.h"

namespace {

void CheckFinite(const gfx::Vector3& v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) std::abort();
}

void CheckName(const char (&name)[kFileNameSize]) {
    if (std::memchr(name, 0, sizeof name) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PhysicsFileRecords records;
    if (!ReadPhysicsFile(WriteScratchFile(data, size), "fuzz", records)) return 0;
    if (records.objects.size() > kMaxPhysicalObjects || records.boxes.size() > kMaxPhysicsBoxes) std::abort();
    for (const PhysicsObjectRecord& object : records.objects) {
        CheckFinite(object.position);
        if (!std::isfinite(object.mass) || !std::isfinite(object.yaw)) std::abort();
        CheckName(object.model);
        CheckName(object.hitParticle);
        CheckName(object.hitSound);
    }
    for (const PhysicsBoxRecord& box : records.boxes) {
        CheckFinite(box.position);
        if (!(box.size.x >= kMinPhysicsBoxSide && box.size.y >= kMinPhysicsBoxSide && box.size.z >= kMinPhysicsBoxSide))
            std::abort();
    }
    return 0;
}
