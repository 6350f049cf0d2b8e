// The projectiles file (data/, BULLETS#): one BEGIN# ... END# block per projectile type.
#pragma once

#include <vector>

#include "gameplay/projectiles/Projectile.h"

class HashManager;
class KeywordReader;

// Fills types with one record per BEGIN#; false when there is none. Keywords after the END# of the
// last type are ignored and logged once; a value that is not a finite number is logged (the first
// few, then their count, naming the file as fileName) and leaves the field as it was. names gives
// the particle effects and sounds the file may name (null: none).
bool ReadProjectilesFile(KeywordReader& reader, const char* fileName, const HashManager* names,
                         std::vector<Projectile>& types);
