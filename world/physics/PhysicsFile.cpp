/*
 * Parses the physics file token by token into object and box records, dispatching on "OBJECT#" and
 * "BODY#" and skipping any other token. Each record reader consumes all of its fields before it
 * decides whether to keep the record, so a dropped record never leaves the reader partway through
 * one. A per-file FileCounts collects the faults. ReadPhysicsFile logs them as summaries only
 * after the whole file is read, and only when the level load was not stopped.
 */
#include "world/physics/PhysicsFile.h"

#include <cmath>
#include <cstring>

#include "engine/core/FaultCount.h"
#include "engine/core/KeywordReader.h"
#include "engine/core/Services.h"

namespace {

constexpr float kDegreesToRadians = 0.017453293005625408f;

// True for an empty list; a single NaN or infinity among the values makes it false.
bool AllFinite(std::initializer_list<float> values) {
    for (float value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

// Records past a limit are read and counted, not checked: the count is logged once per file. So is
// the count of each kind of fault, past the first few logged with their record.
struct FileCounts {
    long long objectsLeftOut = 0;
    long long boxesLeftOut = 0;
    FaultCount objectsNotFinite, objectsWithoutMass, boxesNotFinite, boxesRaised;
};

void ReadObject(KeywordReader& reader, PhysicsFileRecords& records, FileCounts& counts) {
    PhysicsObjectRecord object{};
    reader.NextName(object.model, sizeof object.model);
    object.mass = reader.NextFloat();
    object.position.x = reader.NextFloat();
    object.position.y = reader.NextFloat();
    object.position.z = reader.NextFloat();
    object.yaw = reader.NextFloat() * kDegreesToRadians;
    reader.NextName(object.hitParticle, sizeof object.hitParticle);
    reader.NextName(object.hitSound, sizeof object.hitSound);
    // All fields are read before the limit check, so the next token is the following record's
    // keyword even when this record is left out.
    if (static_cast<int>(records.objects.size()) >= kMaxPhysicalObjects) {
        ++counts.objectsLeftOut;
        return;
    }
    if (!AllFinite({object.mass, object.position.x, object.position.y, object.position.z, object.yaw})) {
        if (counts.objectsNotFinite.Add()) LogEngineError("Physical Object Not Finite, Skipped:", object.model);
        return;
    }
    // A mass of 0 or less is still stored; only the log depends on the fault count.
    if (object.mass <= 0.0f && counts.objectsWithoutMass.Add())
        LogEngineError("Physical Object Without Mass Is Fixed:", object.model);
    records.objects.push_back(object);
}

void ReadBox(KeywordReader& reader, PhysicsFileRecords& records, FileCounts& counts) {
    PhysicsBoxRecord box{};
    box.position.x = reader.NextFloat();
    box.position.y = reader.NextFloat();
    box.position.z = reader.NextFloat();
    box.size.x = reader.NextFloat();
    box.size.y = reader.NextFloat();
    box.size.z = reader.NextFloat();
    if (static_cast<int>(records.boxes.size()) >= kMaxPhysicsBoxes) {
        ++counts.boxesLeftOut;
        return;
    }
    if (!AllFinite({box.position.x, box.position.y, box.position.z, box.size.x, box.size.y, box.size.z})) {
        if (counts.boxesNotFinite.Add()) LogEngineError("Physics Box Not Finite, Skipped:", "BODY#");
        return;
    }
    // Each side is raised separately; e.g. a size of (0.05, 2, -1) becomes (0.1, 2, 0.1) and
    // counts as one raise.
    const gfx::Vector3 usable(UsableBoxSide(box.size.x), UsableBoxSide(box.size.y), UsableBoxSide(box.size.z));
    if (usable != box.size && counts.boxesRaised.Add()) LogEngineError("Physics Box Size Raised:", "BODY#");
    box.size = usable;
    records.boxes.push_back(box);
}

}  // namespace

float UsableBoxSide(float side) {
    // The comparison is false for NaN, so NaN falls to the minimum just as 0.05 does, while 0.3
    // passes unchanged.
    return side >= kMinPhysicsBoxSide ? side : kMinPhysicsBoxSide;  // NaN too
}

bool ReadPhysicsFile(const char* path, const char* name, PhysicsFileRecords& records) {
    // Cleared first so records from an earlier call never mix with this file's.
    records = {};
    KeywordReader reader;
    if (!path || !reader.Open(path)) return false;
    FileCounts counts;
    while (const char* token = reader.Next()) {
        // Checked before every token, so a stopped load returns false with whatever records were
        // read so far and without the summary logs.
        if (EngineLevelLoadStopped()) return false;
        if (!std::strcmp(token, "OBJECT#")) ReadObject(reader, records, counts);
        else if (!std::strcmp(token, "BODY#")) ReadBox(reader, records, counts);
    }
    if (EngineLevelLoadStopped()) return false;
    LogLeftOut("Physical Objects", kMaxPhysicalObjects, name, counts.objectsLeftOut);
    LogLeftOut("Physics Boxes", kMaxPhysicsBoxes, name, counts.boxesLeftOut);
    counts.objectsNotFinite.Log("Physical Objects Not Finite, Skipped:", name);
    counts.objectsWithoutMass.Log("Physical Objects Without Mass Fixed:", name);
    counts.boxesNotFinite.Log("Physics Boxes Not Finite, Skipped:", name);
    counts.boxesRaised.Log("Physics Box Sizes Raised:", name);
    return true;
}
