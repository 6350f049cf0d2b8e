// Hands the foliage file's records to the level's forests and grass managers, as the level loader
// reads them: forests in file order into the forests made from the first pass's count, patches
// placed at their whole-number positions times the terrain spacing (truncated), all on terrain 0.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/FaultCount.h"
#include "world/foliage/FoliageFile.h"

class FloorGrassManager;
class Forest;
class GrassManager;
class HashManager;

class FoliageLoader : public FoliageSink {
public:
    // names turns the hit particle and sound names into indices (-1 without it or for a name not
    // in its tables).
    FoliageLoader(std::vector<std::unique_ptr<Forest>>& forests, GrassManager& grass, FloorGrassManager& floorGrass,
                  float terrainSpacing, const HashManager* names);

    // A model or texture name the reader refused (empty) is not asked for: the refusal was its
    // report, and the record fails as its missing file would.
    //
    // False, logged "Failed To Add Forest.", when the forests are all taken or Forest::Add fails
    // (not logged when the level load was stopped).
    bool AddForest(const ForestRecord& record) override;
    // False, logged "Failed To Add Patch.", when GrassManager::AddPatch refuses the patch (not
    // logged when the level load was stopped).
    bool AddGrassPatch(const GrassPatchRecord& record) override;
    // A refused floor-grass patch is left out and the file goes on.
    void AddFloorGrassPatch(const FloorGrassRecord& record) override;

    int GetForestsAdded() const { return forestsAdded; }
    // After the file: how many forests lost trees whose place is out of a float's range, when
    // more did than were named ("Foliage Forests With Trees Out Of Range:", the file as name, and
    // their count).
    void LogCounts(const char* name) const;

private:
    int Place(int samples) const;

    std::vector<std::unique_ptr<Forest>>& forests;
    GrassManager& grass;
    FloorGrassManager& floorGrass;
    float spacing;
    const HashManager* names;
    int forestsAdded = 0;
    FaultCount forestsCut;
};
