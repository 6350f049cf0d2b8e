// Until the weapons manager exists there is no weapon: the first is in hand, it cannot fire, and a
// switch changes nothing.
#include "gameplay/weapons/WeaponVariables.h"

namespace {

bool ReadCurrentWeapon(ScriptObject&, skValue& value) {
    value = 0;
    return true;
}

bool ReadCanFire(ScriptObject&, skValue& value) {
    value = false;
    return true;
}

void WriteSetWeapon(ScriptObject&, const skValue&) {}

constexpr ScriptVariable kRows[] = {
    {"currentWeapon", ReadCurrentWeapon, nullptr},
    {"canFire", ReadCanFire, nullptr},
    {"SetWeapon", nullptr, WriteSetWeapon},
};

}  // namespace

ScriptVariableTable WeaponVariables() {
    return kRows;
}
