// The level's network of points that pawns walk along: position on the ground, yaw, next and
// previous point and an optional script order, read from the points file in data/ (and, with the
// configuration's POINTLIST# switch, its ".lst" table of count x count integers). One manager
// lives for the engine's run; each level reloads it.
//
// Index -1 means no point everywhere. An index outside the loaded points answers as -1 does:
// position (0, 0, 0), next and previous -1, busy and has-order true, yaw -1.0, order "" (never
// null). Links in the file that name no loaded point load as -1 (logged), order names longer than
// 31 characters are refused (logged, no order), each kind the first few named and then counted
// (FaultCount), and a list that is too large for its file or ends early is refused (logged; the
// points stay).
#pragma once

#include <vector>

#include "engine/core/Paths.h"
#include "platform/gfx/math.h"

class FaultCount;
class GroundHeight;
class KeywordReader;

struct NetworkPoint {
    int index = -1;
    int next = -1;
    int previous = -1;
    bool hasOrder = false;
    char orderName[kFileNameSize] = {};
    bool busy = false;  // nothing sets it
    gfx::Vector3 position{0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;  // as the file gives it
};

class PointManager {
public:
    // The list switch (POINTLIST#) and the world scale (WORLDSCALE#) of the configuration.
    PointManager(bool listSwitch, int worldScale) : listSwitch(listSwitch), worldScale(worldScale) {}
    virtual ~PointManager() = default;
    PointManager(const PointManager&) = delete;
    PointManager& operator=(const PointManager&) = delete;

    // data/ + name: the origin, then "POINT#" x y z yaw next previous order records; x and z are
    // scaled and moved by the origin, and each point stands on ground (the level's first terrain),
    // or at the file's y scaled and moved likewise when the level has none (ground null). With the
    // list switch on, the list file too. False when a file cannot be opened or the list is refused,
    // and when the level load is stopped (EngineLevelLoadStopped), the points or the list left
    // empty.
    bool Load(const char* name, GroundHeight* ground);
    // data/ + name + ".lst": count rows of count integers.
    bool LoadList(const char* name);
    void Clear();

    int GetCount() const { return static_cast<int>(points.size()); }
    bool IsPoint(int index) const { return index >= 0 && index < GetCount(); }
    gfx::Vector3 GetPosition(int index) const;
    int GetNext(int index) const;
    int GetPrev(int index) const;
    bool IsBusy(int index) const;
    bool HasOrder(int index) const;
    float GetYaw(int index) const;
    const char* GetOrder(int index) const;
    // -1 with the list switch off, without a list, or for an index that is no point.
    int GetListEntry(int from, int to) const;

private:
    const NetworkPoint* At(int index) const;
    void ReadPoint(KeywordReader& reader, int index, const float origin[3], GroundHeight* ground,
                   FaultCount& ordersRefused);
    void CheckLinks(const char* name);

    std::vector<NetworkPoint> points;
    bool listSwitch;
    int worldScale;
    std::vector<int> list;  // count x count, empty until a list file loads
};
