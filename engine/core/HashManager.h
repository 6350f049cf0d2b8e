// The engine's six name tables: script commands, particle effects, textures, models, sounds and
// graphics state names, each turning a name (exact, case-sensitive) into the number registered
// first under it. Unknown names give 0 for commands and state names, -1 for the others.
#pragma once

#include "engine/core/RenderStateNames.h"

class HashManager {
public:
    HashManager() = default;
    virtual ~HashManager();  // empties every table
    HashManager(const HashManager&) = delete;
    HashManager& operator=(const HashManager&) = delete;

    void AddCommand(const char* name, int id);
    int GetCommandId(const char* name) const;
    void AddParticleName(const char* name, int index);
    int GetParticleIndex(const char* name) const;
    void AddTextureName(const char* name, int index);
    int GetTextureIndex(const char* name) const;
    void AddModelName(const char* name, int index);
    int GetModelIndex(const char* name) const;
    void AddSoundName(const char* name, int index);
    int GetSoundIndex(const char* name) const;
    void AddRenderStateName(const char* name, int index);
    int GetRenderStateIndex(const char* name) const;
    // The index of a name of that group; 0 for an unknown name or a name of another group.
    int GetRenderStateIndex(const char* name, RenderStateGroup group) const;

    // Empties the texture and model tables: their numbers are slots of the level being deleted.
    void ClearLevelTables();

    // The command names with ids 1 to 179.
    bool LoadScriptCommands();
    // The four groups of state names, each numbered from 1, into the one state-name table.
    bool LoadRenderStates();
};
