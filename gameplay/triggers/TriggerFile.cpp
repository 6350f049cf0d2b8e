#include "gameplay/triggers/TriggerFile.h"

#include <cmath>
#include <cstring>

#include "engine/core/FaultCount.h"
#include "engine/core/KeywordReader.h"
#include "engine/core/Services.h"

namespace {

// A record cut short by a stopped level load is no fault of the file.
void LogError(const char* message, const char* name = nullptr) {
    if (!Services() || EngineLevelLoadStopped()) return;
    if (name) Services()->LogError(message, name);
    else Services()->LogError(message);
}

struct Placement {
    double scale = 1.0;
    double origin[3] = {0.0, 0.0, 0.0};
};

// Reads count numbers, all of them whatever they hold; false when one is missing or not finite.
bool ReadNumbers(KeywordReader& reader, double* values, int count) {
    bool read = true;
    for (int i = 0; i < count; ++i) {
        const char* text = reader.Next();
        values[i] = text ? ParseDouble(text) : 0.0;
        read = read && text && std::isfinite(values[i]);
    }
    return read;
}

Placement ReadPlacement(KeywordReader& reader, int worldScale) {
    Placement placement;
    const char* first = reader.Next();
    if (!first || std::strcmp(first, "ZEROSCALE") == 0) return placement;
    double origin[3] = {ParseDouble(first), 0.0, 0.0};
    if (!std::isfinite(origin[0]) || !ReadNumbers(reader, origin + 1, 2)) {
        LogError("Number Not Finite Ignored:", "trigger origin");
        origin[0] = origin[1] = origin[2] = 0.0;
    }
    placement.scale = worldScale;
    std::memcpy(placement.origin, origin, sizeof origin);
    return placement;
}

constexpr struct {
    const char* keyword;
    TriggerType type;
} kKeywords[] = {{"INDOOR", TriggerType::Indoor}, {"OUTDOOR", TriggerType::Outdoor}, {"SCRIPT", TriggerType::Script}};

const char* KeywordOf(TriggerType type) {
    for (const auto& row : kKeywords)
        if (row.type == type) return row.keyword;
    return "";
}

TriggerType TypeOf(const char* keyword) {
    for (const auto& row : kKeywords)
        if (std::strcmp(row.keyword, keyword) == 0) return row.type;
    return TriggerType::Inert;
}

// The records' faults of one file, each kind named for its first records and then counted.
struct RecordFaults {
    FaultCount unknown, methodTooLong, notFinite;

    void Log(const char* file) const {
        unknown.Log("Unknown Triggers Ignored:", file);
        methodTooLong.Log("Trigger Method Names Too Long Ignored:", file);
        notFinite.Log("Numbers Not Finite Ignored:", file);
    }
};

// One record; an unknown keyword is a record of its own that never fires, and so is one whose
// numbers are not finite or whose method name does not fit. keyword is the reader's token, valid
// only until the next read.
Trigger ReadRecord(const char* keyword, KeywordReader& reader, const Placement& placement, RecordFaults& faults) {
    Trigger trigger;
    const TriggerType type = TypeOf(keyword);
    if (type == TriggerType::Inert) {
        if (faults.unknown.Add()) LogError("Unknown Trigger Ignored:", keyword);
        return trigger;
    }
    double values[4];
    const bool finite = ReadNumbers(reader, values, 4);
    if (type == TriggerType::Script && !reader.NextName(trigger.method, sizeof trigger.method)) {
        if (faults.methodTooLong.Add()) LogError("Trigger Method Name Too Long Ignored:", KeywordOf(type));
        return trigger;
    }
    if (!finite) {
        if (faults.notFinite.Add()) LogError("Number Not Finite Ignored:", KeywordOf(type));
        return trigger;
    }
    trigger.position = {static_cast<float>(values[0] * placement.scale + placement.origin[0]),
                        static_cast<float>(values[1] * placement.scale + placement.origin[1]),
                        static_cast<float>(values[2] * placement.scale + placement.origin[2])};
    trigger.radius = static_cast<float>(values[3]);
    trigger.type = type;
    return trigger;
}

bool OpenScript(KeywordReader& reader, TriggerScriptOpener& scripts) {
    const char* name = reader.Next();
    if (!name || std::strcmp(name, "NULL") == 0) return true;
    if (reader.TokenWasCut() || std::strlen(name) >= kFileNameSize || !scripts.Open(name)) {
        LogError("Failed To Load Trigger Script.");
        return false;
    }
    return true;
}

}  // namespace

bool ReadTriggerFile(KeywordReader& reader, const char* fileName, int worldScale, TriggerScriptOpener& scripts,
                     std::vector<Trigger>& triggers) {
    triggers.clear();
    const Placement placement = ReadPlacement(reader, worldScale);
    if (!OpenScript(reader, scripts)) return false;
    const int count = reader.NextInt();
    RecordFaults faults;
    for (int i = 0; i < count; ++i) {
        if (EngineLevelLoadStopped()) return false;
        const char* keyword = reader.Next();
        if (!keyword) break;
        triggers.push_back(ReadRecord(keyword, reader, placement, faults));
    }
    if (EngineLevelLoadStopped()) return false;
    faults.Log(fileName);
    return true;
}
