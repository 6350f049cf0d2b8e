/*
 * Load clears the old network, sizes a vector of NetworkPoint by the number of POINT# records,
 * reads the three origin values and hands each POINT# record to ReadPoint in file order;
 * CheckLinks then turns every link that names no loaded point into -1, and with the list switch on
 * LoadList reads the matching table. Between steps Load checks EngineLevelLoadStopped and, once it
 * is set, clears everything and returns false. Every getter goes through At, which gives null for
 * any index outside the vector, so such an index gets the same answers as -1.
 */
#include "gameplay/points/PointManager.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/FaultCount.h"
#include "engine/core/KeywordReader.h"
#include "engine/core/Services.h"
#include "world/terrain/GroundHeight.h"
#include "platform/os/files.h"

namespace {

// With no services the message is dropped.
void LogError(const char* message, const char* name) {
    if (Services()) Services()->LogError(message, name);
}

// The path of a data file, logged to the media log; null (nothing logged) when the name may not
// be used: it must stay inside data/.
const char* DataPath(const char* name) {
    // The name must be non-null, shorter than kPathSize and accepted by os::IsSafeRelativeName;
    // any failure gives null.
    const bool usable = name && std::strlen(name) < static_cast<size_t>(kPathSize) && os::IsSafeRelativeName(name);
    return usable && Services() ? Services()->ContentPath(folder::kData, name) : nullptr;
}

}  // namespace

void PointManager::Clear() {
    points.clear();
    // shrink_to_fit asks that the capacity be freed too, so a smaller level need not keep the
    // previous buffers.
    points.shrink_to_fit();
    list.clear();
    list.shrink_to_fit();
}

bool PointManager::Load(const char* name, GroundHeight* ground) {
    // Clearing first means a failed open still leaves no points from the previous level.
    Clear();
    const char* path = DataPath(name);
    KeywordReader reader;
    if (!path || !reader.Open(path)) return false;
    // A stopped level load leaves no points.
    const auto stopped = [this] {
        if (!EngineLevelLoadStopped()) return false;
        Clear();
        return true;
    };
    const int count = reader.Count("POINT#");
    if (stopped()) return false;
    // Sizing up front lets ReadPoint write by index; the loop below never reads more records than
    // this count.
    points.resize(static_cast<size_t>(count));
    float origin[3];
    // The first three numbers in the file are the origin that every point is offset by.
    for (float& o : origin) o = reader.NextFloat();
    int read = 0;
    FaultCount ordersRefused;
    // Reading stops when the tokens run out or count points have been read; tokens other than
    // POINT# are skipped.
    for (const char* token = reader.Next(); token && read < count; token = reader.Next()) {
        if (stopped()) return false;
        // read++ numbers the points 0, 1, 2 in the order they appear in the file.
        if (std::strcmp(token, "POINT#") == 0) ReadPoint(reader, read++, origin, ground, ordersRefused);
    }
    reader.Close();
    if (stopped()) return false;
    ordersRefused.Log("Point Order Names Refused:", name);
    CheckLinks(name);
    // A refused list makes Load return false even though the points stay loaded.
    return listSwitch ? LoadList(name) : true;
}

void PointManager::ReadPoint(KeywordReader& reader, int index, const float origin[3], GroundHeight* ground,
                             FaultCount& ordersRefused) {
    NetworkPoint& point = points[static_cast<size_t>(index)];
    const float scale = static_cast<float>(worldScale);
    const float x = reader.NextFloat(), y = reader.NextFloat(), z = reader.NextFloat();
    // With worldScale 2 and an origin x of 100, a file x of 5 gives 110.
    point.position.x = x * scale + origin[0];
    point.position.z = z * scale + origin[2];
    // The file's y is always read, which keeps the reader in step even when the terrain height
    // replaces it.
    point.position.y = ground ? ground->FirstTerrainHeight(point.position.x, point.position.z) : y * scale + origin[1];
    point.yaw = reader.NextFloat();
    point.next = reader.NextInt();
    point.previous = reader.NextInt();
    point.busy = false;
    const char* order = reader.Next();
    // strlen < sizeof leaves room for the terminator; a name that does not fit leaves orderName
    // empty, as zeroed by the resize.
    if (order && std::strlen(order) < sizeof point.orderName) std::strcpy(point.orderName, order);
    else if (order && ordersRefused.Add()) LogError("Point Order Name Refused:", order);
    // A "NULL" name counts as no order: "NULL" gives false, any other non-empty name true.
    point.hasOrder = point.orderName[0] != '\0' && std::strcmp(point.orderName, "NULL") != 0;
    point.index = index;
}

// A link to no loaded point would send pawns and scripts outside the array.
void PointManager::CheckLinks(const char* name) {
    const int count = GetCount();
    FaultCount outOfRange;
    for (NetworkPoint& point : points) {
        for (int* link : {&point.next, &point.previous}) {
            // Valid links run from -1 to count - 1: with 4 points, a link of 4 or -2 becomes -1.
            if (*link >= -1 && *link < count) continue;
            if (outOfRange.Add()) {
                char text[64];
                // snprintf cuts a long name so the text fits its 64 bytes.
                std::snprintf(text, sizeof text, "%s point %d links %d", name, point.index, *link);
                LogError("Point Link Out Of Range:", text);
            }
            *link = -1;
        }
    }
    outOfRange.Log("Point Links Out Of Range:", name);
}

bool PointManager::LoadList(const char* name) {
    list.clear();
    // A null name gives ".lst", which DataPath then checks like any other name.
    const std::string listName = std::string(name ? name : "") + ".lst";
    const char* path = DataPath(listName.c_str());
    KeywordReader reader;
    if (!path || !reader.Open(path)) return false;
    std::error_code error;
    // This overload of file_size reports failure through error instead of throwing; an error
    // refuses the list.
    const auto fileSize = std::filesystem::file_size(path, error);
    // Each integer takes a digit and a separator (but the last), so the table must fit the file.
    const size_t count = points.size();
    const size_t entries = count * count;
    // The table is refused when the size cannot be read, when count x count overflows (the
    // division no longer gives count back), or when it needs more bytes than the file has: 10
    // points need 100 entries, so at least 199 bytes, and a 150-byte file gives 151 / 2 = 75,
    // which is less than 100.
    if (error || (count != 0 && entries / count != count) || entries > (fileSize + 1) / 2) {
        LogError("Point List Does Not Fit Its File:", listName.c_str());
        return false;
    }
    list.resize(entries);
    for (int& entry : list) {
        const char* token = reader.Next();
        const bool stopped = EngineLevelLoadStopped();
        // A stop or a short file empties the list, so GetListEntry answers -1 afterwards.
        if (!token || stopped) {
            // A stopped load is not logged as a short list.
            if (!stopped) LogError("Point List Too Short:", listName.c_str());
            list.clear();
            return false;
        }
        // Values are stored as parsed, without checking that they name a point.
        entry = ParseInt(token);
    }
    return true;
}

const NetworkPoint* PointManager::At(int index) const {
    // At is the only bounds check; every getter below relies on it.
    return IsPoint(index) ? &points[static_cast<size_t>(index)] : nullptr;
}

gfx::Vector3 PointManager::GetPosition(int index) const {
    const NetworkPoint* point = At(index);
    return point ? point->position : gfx::Vector3(0.0f, 0.0f, 0.0f);
}

int PointManager::GetNext(int index) const {
    const NetworkPoint* point = At(index);
    return point ? point->next : -1;
}

int PointManager::GetPrev(int index) const {
    const NetworkPoint* point = At(index);
    return point ? point->previous : -1;
}

bool PointManager::IsBusy(int index) const {
    const NetworkPoint* point = At(index);
    return point ? point->busy : true;
}

bool PointManager::HasOrder(int index) const {
    const NetworkPoint* point = At(index);
    // An index that is no point reports true, as IsBusy does; PointOrder checks IsPoint before
    // calling this.
    return point ? point->hasOrder : true;
}

float PointManager::GetYaw(int index) const {
    const NetworkPoint* point = At(index);
    return point ? point->yaw : -1.0f;
}

const char* PointManager::GetOrder(int index) const {
    const NetworkPoint* point = At(index);
    // Gives "" rather than null, so callers can test the first character without a null check.
    return point ? point->orderName : "";
}

int PointManager::GetListEntry(int from, int to) const {
    if (!listSwitch || list.empty() || !At(from) || !At(to)) return -1;
    // Row-major: with 10 points, (2, 7) is entry 2 x 10 + 7 = 27; the size_t arithmetic keeps the
    // product out of int range.
    return list[static_cast<size_t>(from) * points.size() + static_cast<size_t>(to)];
}
