// Without weapons the first is in hand, none can fire, and "SetWeapon" changes nothing.
#include "gameplay/weapons/WeaponVariables.h"

#include "gameplay/GameContext.h"
#include "gameplay/weapons/WeaponsManager.h"

namespace {

// Without a manager this reads 0, the same as the first weapon.
bool ReadCurrentWeapon(ScriptObject&, skValue& value) {
    const WeaponsManager* weapons = Game().GetWeapons();
    value = weapons ? weapons->GetCurrentWeapon() : 0;
    return true;
}

// The count is checked because an empty manager still reports CanFire as true.
bool ReadCanFire(ScriptObject&, skValue& value) {
    const WeaponsManager* weapons = Game().GetWeapons();
    value = weapons && weapons->GetCount() > 0 && weapons->CanFire();
    return true;
}

// Takes the weapon at once, without the switch's motion; an index that names no weapon is ignored.
void WriteSetWeapon(ScriptObject&, const skValue& value) {
    if (WeaponsManager* weapons = Game().GetWeapons()) weapons->SetCurrentWeapon(value.asInt());
}

constexpr ScriptVariable kRows[] = {
    {"currentWeapon", ReadCurrentWeapon, nullptr},
    {"canFire", ReadCanFire, nullptr},
    {"SetWeapon", nullptr, WriteSetWeapon},
};

}  // namespace

ScriptVariableTable WeaponVariables() {
    return kRows;
}
