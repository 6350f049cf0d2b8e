/*
 * Acts as the foliage file's sink. Each forest record fills the next Forest that the level made
 * from the first pass's count. Each grass or floor-grass record becomes a patch on terrain 0 at
 * its position scaled by Place. A refused (empty) name fails forest and grass records, which ends
 * the file, but only drops a floor patch. forestsAdded and the forestsCut fault count carry over
 * between records, and LogCounts reports the latter after the file.
 */
#include "world/foliage/FoliageLoader.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/HashManager.h"
#include "engine/core/Services.h"
#include "simscript/skNumber.h"
#include "world/foliage/FloorGrassManager.h"
#include "world/foliage/Forest.h"
#include "world/foliage/GrassManager.h"

namespace {

// The height the loader gives every grass patch centre; the blades take the terrain's.
constexpr float kPatchCentreHeight = 100.0f;

// The reader logged the name it refused: asking for the file would report the one fault twice.
bool Refused(const FoliageName& name) { return name[0] == '\0'; }

}  // namespace

FoliageLoader::FoliageLoader(std::vector<std::unique_ptr<Forest>>& levelForests, GrassManager& grassManager,
                             FloorGrassManager& floorGrassManager, float terrainSpacing, const HashManager* nameTables)
    : forests(levelForests), grass(grassManager), floorGrass(floorGrassManager), spacing(terrainSpacing),
      names(nameTables) {}

int FoliageLoader::Place(int samples) const {
    // The product is formed in double before skFloatToInt: with spacing 2.5, sample 3 gives 7.5
    // before conversion.
    return skFloatToInt(static_cast<double>(samples) * static_cast<double>(spacing));
}

bool FoliageLoader::AddForest(const ForestRecord& record) {
    // A forest record beyond the forests made, because the first count was short, leaves forest
    // null and fails.
    Forest* forest = forestsAdded < static_cast<int>(forests.size())
                         ? forests[static_cast<size_t>(forestsAdded)].get()
                         : nullptr;
    if (!forest || Refused(record.nearModel) || Refused(record.farModel)) {
        LogEngineError("Failed To Add Forest.");
        return false;
    }
    forest->collide = record.collide;
    // Without name tables both indices are -1.
    forest->hitParticle = names ? names->GetParticleIndex(record.hitParticle.data()) : -1;
    forest->hitSound = names ? names->GetSoundIndex(record.hitSound.data()) : -1;
    // A tree whose place overflows a float would stretch the forest's box to infinity.
    std::vector<gfx::Vector2> positions;
    positions.reserve(record.positions.size());
    for (const gfx::Vector2& position : record.positions)
        if (std::isfinite(position.x * spacing) && std::isfinite(position.y * spacing)) positions.push_back(position);
    // forestsCut.Add decides whether this forest is still logged by itself; the rest are only
    // counted.
    if (positions.size() < record.positions.size() && forestsCut.Add())
        LogEngineError("Foliage Trees Out Of Range Left Out:",
                       std::to_string(record.positions.size() - positions.size()).c_str());
    if (!forest->Add(0, record.nearModel.data(), record.farModel.data(), positions.data(),
                     static_cast<int>(positions.size()), record.distance)) {
        if (!EngineLevelLoadStopped()) LogEngineError("Failed To Add Forest.");
        return false;
    }
    // Counted only after Forest::Add succeeds, so it indexes the next unfilled forest.
    ++forestsAdded;
    return true;
}

bool FoliageLoader::AddGrassPatch(const GrassPatchRecord& record) {
    const gfx::Vector3 centre(static_cast<float>(Place(record.x)), kPatchCentreHeight,
                              static_cast<float>(Place(record.z)));
    // The empty-name test comes first, so AddPatch never loads an empty name; -1 from AddPatch is
    // its refusal.
    if (Refused(record.texture) || grass.AddPatch(0, record.texture.data(), record.blades, centre,
                                                  static_cast<float>(record.radius), false, 0, 0) == -1) {
        if (!EngineLevelLoadStopped()) LogEngineError("Failed To Add Patch.");
        return false;
    }
    return true;
}

void FoliageLoader::LogCounts(const char* name) const {
    forestsCut.Log("Foliage Forests With Trees Out Of Range:", name);
}

void FoliageLoader::AddFloorGrassPatch(const FloorGrassRecord& record) {
    // No log here: the reader already reported the refused name.
    if (Refused(record.texture)) return;
    floorGrass.AddPatch(0, record.texture.data(), static_cast<float>(Place(record.x)),
                        static_cast<float>(Place(record.z)), static_cast<float>(record.distance));
}
