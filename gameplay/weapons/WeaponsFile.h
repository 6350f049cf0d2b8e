// The weapons file (data/, WEAPONS#): one BEGIN# ... END# block per weapon, its keywords in any
// order. MODEL# goes through a loader, so the file reads the same with or without a device.
#pragma once

#include <vector>

#include "gameplay/weapons/Weapon.h"

class HashManager;
class KeywordReader;

// Weapons a file may hold; the blocks past it are left out (logged once with their count).
constexpr int kMaxWeapons = 256;

class WeaponModelLoader {
public:
    virtual ~WeaponModelLoader() = default;
    // Loads models/<file> into model; false after logging the failed step.
    virtual bool Load(const char* file, WeaponModel& model) = 0;
};

// Fills weapons with one entry per BEGIN#, up to kMaxWeapons. False when there is none, or when a
// MODEL# fails (the weapons read so far stay). Weapons naming the same MODEL# file share one model,
// loaded once. Keywords after the END# of the last weapon are ignored and logged
// once; a weapon without MODEL# is logged and draws nothing; a value that is not a finite number
// or a name that does not fit is logged and leaves the field as it was. Each of these kinds is
// logged for its first few and then counted once, naming the file as fileName (FaultCount). names
// gives the particle effects MUZZLEFLASH# may name (null: none).
bool ReadWeaponsFile(KeywordReader& reader, const char* fileName, const HashManager* names,
                     WeaponModelLoader& models, std::vector<Weapon>& weapons);
