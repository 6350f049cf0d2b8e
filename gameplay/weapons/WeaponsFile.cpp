/*
 * Reads the weapons file into one Weapon per BEGIN# block. The blocks are counted first to size
 * the list, then each keyword is handed with its block index to ApplyKeyword, which matches it by
 * name and fills that weapon. The model cache and the fault counters live for one call and are
 * shared by every block, so each model is loaded once per file and each fault kind is summarised
 * once at the end. A model that fails ends the read, while the other faults only leave a field as
 * it was.
 */
#include "gameplay/weapons/WeaponsFile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FaultCount.h"
#include "engine/core/HashManager.h"
#include "engine/core/KeywordReader.h"
#include "engine/core/Services.h"

namespace {

void LogError(const char* message, const char* name) {
    if (Services()) Services()->LogError(message, name);
}

// The faults of one file, each kind named for its first keywords and then counted.
struct FileFaults {
    // Add is true while the fault should still be logged one by one.
    FaultCount notFinite, nameTooLong;
};

// Reads count floats after keyword; a value that is not finite keeps the old ones.
bool ReadFloats(KeywordReader& reader, const char* keyword, float* values, int count, FileFaults& faults) {
    if (reader.NextFiniteFloats(values, count)) return true;
    if (faults.notFinite.Add()) LogError("Number Not Finite Ignored:", keyword);
    return false;
}

void ReadVector(KeywordReader& reader, const char* keyword, gfx::Vector3& vector, FileFaults& faults) {
    // Seeded with the current components and copied back only on success, so a bad triple changes
    // none of the three.
    float values[3] = {vector.x, vector.y, vector.z};
    if (ReadFloats(reader, keyword, values, 3, faults)) vector = {values[0], values[1], values[2]};
}

void ReadMuzzleFlash(KeywordReader& reader, const HashManager* names, Weapon& weapon, FileFaults& faults) {
    char name[kFileNameSize];
    if (!reader.NextName(name, sizeof name)) {
        if (faults.nameTooLong.Add()) LogError("Name Too Long Ignored:", "MUZZLEFLASH#");
        return;
    }
    // A name the particle table does not know, or any name when there is no table, leaves
    // muzzleFlash as it was (empty after BEGIN#), so no flash spawns.
    if (names && names->GetParticleIndex(name) != -1) std::memcpy(weapon.muzzleFlash, name, sizeof name);
}

// The models of one file by the name MODEL# gives, each loaded once.
using LoadedModels = std::map<std::string, std::shared_ptr<const WeaponModel>, std::less<>>;

// False when the model named cannot be loaded; a second MODEL# replaces the first.
bool ReadModel(KeywordReader& reader, WeaponModelLoader& models, LoadedModels& loaded, Weapon& weapon) {
    char file[kPathSize];
    // Unlike MUZZLEFLASH#, a model name that does not fit ends the whole read.
    if (!reader.NextName(file, sizeof file)) {
        LogError("Could Not Load Weapon Model:", "MODEL#");
        return false;
    }
    const auto known = loaded.find(std::string_view(file));
    if (known != loaded.end()) {
        weapon.model = known->second;
        return true;
    }
    auto model = std::make_shared<WeaponModel>();
    // A failed model is not cached, and the weapon keeps its earlier model, which is null after
    // BEGIN#.
    if (!models.Load(file, *model)) return false;
    weapon.model = loaded.emplace(file, std::move(model)).first->second;
    return true;
}

// Applies one keyword to weapon; false when the load must end.
bool ApplyKeyword(const char* keyword, KeywordReader& reader, const HashManager* names, WeaponModelLoader& models,
                  LoadedModels& loaded, Weapon& weapon, FileFaults& faults) {
    float values[3] = {};
    if (std::strcmp(keyword, "BEGIN#") == 0) {
        weapon = Weapon();
    } else if (std::strcmp(keyword, "MODEL#") == 0) {
        return ReadModel(reader, models, loaded, weapon);
    } else if (std::strcmp(keyword, "MUZZLEFLASH#") == 0) {
        ReadMuzzleFlash(reader, names, weapon, faults);
    } else if (std::strcmp(keyword, "SCALE#") == 0) {
        if (ReadFloats(reader, keyword, values, 1, faults))
            gfx::MatrixScaling(&weapon.scale, values[0], values[0], values[0]);
    } else if (std::strcmp(keyword, "FLASHTIME#") == 0) {
        ReadFloats(reader, keyword, &weapon.flashTime, 1, faults);
    } else if (std::strcmp(keyword, "ROTATION#") == 0) {
        if (ReadFloats(reader, keyword, values, 3, faults))
            gfx::MatrixRotationYawPitchRoll(&weapon.rotation, values[0], values[1], values[2]);
    } else if (std::strcmp(keyword, "FIRERATE#") == 0) {
        ReadFloats(reader, keyword, &weapon.fireRate, 1, faults);
    } else if (std::strcmp(keyword, "OFFSET#") == 0) {
        ReadVector(reader, keyword, weapon.offset, faults);
    } else if (std::strcmp(keyword, "FLASHOFFSET#") == 0) {
        ReadVector(reader, keyword, weapon.flashOffset, faults);
    } else if (std::strcmp(keyword, "RECOIL#") == 0) {
        ReadVector(reader, keyword, weapon.recoilVector, faults);
    } else if (std::strcmp(keyword, "SWITCH#") == 0) {
        ReadVector(reader, keyword, weapon.switchVector, faults);
    }
    return true;
}

}  // namespace

bool ReadWeaponsFile(KeywordReader& reader, const char* fileName, const HashManager* names,
                     WeaponModelLoader& models, std::vector<Weapon>& weapons) {
    // For example, 300 blocks give 256 weapons, and the 44 past the limit are logged as left out.
    const int blocks = reader.Count("BEGIN#");
    // The list is replaced even when there are no blocks, so an empty file leaves no weapons
    // behind.
    weapons = std::vector<Weapon>(static_cast<size_t>(std::min(blocks, kMaxWeapons)));
    if (blocks == 0) return false;
    LogLeftOut("Weapons", kMaxWeapons, fileName, blocks - kMaxWeapons);
    LoadedModels loaded;
    FileFaults faults;
    // The blocks past the limit are passed over unread: their MODEL# loads nothing.
    const bool read = ReadBlockKeywords(
        reader, static_cast<size_t>(blocks), "Weapons File: Keywords After The Last Weapon Ignored:",
        [&](const char* keyword, size_t block) {
            // Returning true for blocks past the limit skips their keywords and keeps reading;
            // false from ApplyKeyword stops the read.
            return block >= weapons.size() ||
                   ApplyKeyword(keyword, reader, names, models, loaded, weapons[block], faults);
        });
    faults.notFinite.Log("Numbers Not Finite Ignored:", fileName);
    faults.nameTooLong.Log("Names Too Long Ignored:", fileName);
    // The fault summaries are logged before this, so a failed model still reports them.
    if (!read) return false;
    FaultCount withoutModel;
    for (size_t i = 0; i < weapons.size(); ++i)
        if (!weapons[i].model && withoutModel.Add()) LogError("Weapon Without MODEL#:", std::to_string(i).c_str());
    withoutModel.Log("Weapons Without MODEL#:", fileName);
    return true;
}
