// The level's texture and model loaders, their loaded entries, and the random vector.
#include <cstring>

#include "app/Engine.h"
#include "engine/core/FaultCount.h"
#include "engine/core/HashManager.h"
#include "world/models/Model.h"
#include "world/textures/Texture.h"

int Engine::LoadTexture(const char* name) {
    if (!name || LevelLoadStopped()) return -1;
    if (hashManager) {
        const int known = hashManager->GetTextureIndex(name);
        if (known != -1) return known;
    }
    if (!textures || textureCount >= textureCapacity) return -1;
    const char* path = ContentPath(folder::kTextures, name);
    const int index = textureCount;
    if (!path || !textures[index].Load(path)) {
        if (!loadingLevel || textureFailures.Add()) LogError("Could Not Load Texture:", name);
        return -1;
    }
    if (hashManager) hashManager->AddTextureName(name, index);
    ++textureCount;
    return index;
}

int Engine::LoadModel(const char* name) {
    if (!name || LevelLoadStopped()) return -1;
    if (hashManager) {
        const int known = hashManager->GetModelIndex(name);
        if (known != -1) return known;
    }
    if (!models) return -1;
    if (modelCount >= modelCapacity) {
        // Every object naming the model loses it; the level still loads, so say which once, for
        // the first few names: the level's load ends with the count of all.
        if (modelsRefused.emplace(name).second && modelsRefused.size() <= kNamedFaults) {
            LogError("Could Not Load Model:", name);
            LogError("the model array is full (MAXMODELS#)");
        }
        return -1;
    }
    // The model's texture loads reuse the path buffer, so the model keeps its own copy.
    char path[kPathSize] = {};
    const char* contentPath = ContentPath(folder::kModels, name);
    if (contentPath) std::memcpy(path, contentPath, std::strlen(contentPath) + 1);
    const int index = modelCount;
    if (!contentPath || !models[index].Load(path, *this)) {
        if (!loadingLevel || modelFailures.Add()) LogError("Could Not Load Model:", name);
        return -1;
    }
    if (hashManager) hashManager->AddModelName(name, index);
    ++modelCount;
    return index;
}

void Engine::LogModelsRefused(const char* level) const {
    if (modelsRefused.size() > kNamedFaults)
        LogLeftOut("Model Names (MAXMODELS#)", modelCapacity, level, static_cast<long long>(modelsRefused.size()));
}

void Engine::LogFileLoadFailures(const char* file) {
    modelFailures.Log("Could Not Load Models:", file);
    textureFailures.Log("Could Not Load Textures:", file);
    modelFailures = FaultCount{};
    textureFailures = FaultCount{};
}

void Engine::RandomVector(gfx::Vector3* out, const gfx::Vector3* min, const gfx::Vector3* max) {
    out->x = RandomRange(min->x, max->x);
    out->y = RandomRange(min->y, max->y);
    out->z = RandomRange(min->z, max->z);
}

Texture* Engine::GetTextureEntry(int index) {
    if (!textures || index < 0 || index >= textureCount) return nullptr;
    return &textures[index];
}

Model* Engine::GetModelEntry(int index) {
    if (!models || index < 0 || index >= modelCount) return nullptr;
    return &models[index];
}
