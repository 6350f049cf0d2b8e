/*
 * Keeps six file-scope tables, so every HashManager shares them. Each name maps to a heap int that
 * Add allocates and the table then owns; lookups fall back to a caller-given value. Texture and
 * model entries are emptied per level by ClearLevelTables, the rest only by the destructor.
 */
#include "engine/core/HashManager.h"

#include <cstring>

#include "engine/core/HashTable.h"
#include "engine/core/ScriptCommandNames.h"

namespace {

// HashTable's constructor keeps this hint as the bucket count, since it is one of its primes.
constexpr int kTableSize = 10009;

HashTable commandTable(kTableSize, HashTable::Hash);
HashTable particleTable(kTableSize, HashTable::Hash);
HashTable textureTable(kTableSize, HashTable::Hash);
HashTable modelTable(kTableSize, HashTable::Hash);
HashTable soundTable(kTableSize, HashTable::Hash);
HashTable renderStateTable(kTableSize, HashTable::Hash);

// A null name is skipped; an empty or repeated name is refused by Insert, and the int is deleted
// so nothing leaks.
void Add(HashTable& table, const char* name, int number) {
    if (!name) return;
    int* value = new int(number);
    if (!table.Insert(name, value)) delete value;  // the first registration wins
}

int Get(const HashTable& table, const char* name, int unknown) {
    if (!name) return unknown;
    const int* value = table.Find(name);
    return value ? *value : unknown;
}

}  // namespace

// The tables are file-scope, so destroying any one HashManager empties them for all.
HashManager::~HashManager() {
    ClearLevelTables();
    renderStateTable.Clear(true);
    particleTable.Clear(true);
    commandTable.Clear(true);
    soundTable.Clear(true);
}

void HashManager::AddCommand(const char* name, int id) { Add(commandTable, name, id); }
int HashManager::GetCommandId(const char* name) const { return Get(commandTable, name, 0); }
void HashManager::AddParticleName(const char* name, int index) { Add(particleTable, name, index); }
int HashManager::GetParticleIndex(const char* name) const { return Get(particleTable, name, -1); }
void HashManager::AddTextureName(const char* name, int index) { Add(textureTable, name, index); }
int HashManager::GetTextureIndex(const char* name) const { return Get(textureTable, name, -1); }
void HashManager::AddModelName(const char* name, int index) { Add(modelTable, name, index); }
int HashManager::GetModelIndex(const char* name) const { return Get(modelTable, name, -1); }
void HashManager::AddSoundName(const char* name, int index) { Add(soundTable, name, index); }
int HashManager::GetSoundIndex(const char* name) const { return Get(soundTable, name, -1); }
void HashManager::AddRenderStateName(const char* name, int index) {
    Add(renderStateTable, name, index);
}
int HashManager::GetRenderStateIndex(const char* name) const {
    return Get(renderStateTable, name, 0);
}

// All groups share one table, so an index alone does not say which group the name came from.
int HashManager::GetRenderStateIndex(const char* name, RenderStateGroup group) const {
    const int index = GetRenderStateIndex(name);
    const RenderStateNameGroup& names = GetRenderStateNames(group);
    // Indices are 1-based slots of this group's names; out-of-range ones give 0 before the array
    // is read.
    if (index < 1 || index > names.count) return 0;
    // A name registered first in another group may carry an index that is valid here but names a
    // different entry; the string compare turns that into 0.
    return std::strcmp(names.names[index - 1].name, name) == 0 ? index : 0;
}

void HashManager::ClearLevelTables() {
    textureTable.Clear(true);
    modelTable.Clear(true);
}

bool HashManager::LoadScriptCommands() {
    // Ids start at 1 so that 0 can mean an unknown command.
    for (int id = 1; id <= kScriptCommandCount; ++id) AddCommand(kScriptCommandNames[id - 1], id);
    return true;
}

bool HashManager::LoadRenderStates() {
    // Groups are added in order, so a name present in several groups keeps the index from the
    // earliest one.
    for (int group = 0; group < kRenderStateGroupCount; ++group) {
        const RenderStateNameGroup& names = GetRenderStateNames(static_cast<RenderStateGroup>(group));
        for (int index = 1; index <= names.count; ++index)
            AddRenderStateName(names.names[index - 1].name, index);
    }
    return true;
}
