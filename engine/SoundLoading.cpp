#include "engine/SoundLoading.h"

#include <cstdio>
#include <cstring>

#include "engine/Engine.h"
#include "engine/KeywordReader.h"
#include "engine/SoundManager.h"

namespace {

constexpr const char* kExtension = ".wav";

}  // namespace

bool LoadSound(Engine& engine, SoundManager& sounds, const RegisterSoundName& registerName,
               const char* name) {
    const int index = sounds.GetSoundCount();
    // Room for a name of kFileNameSize - 1 characters and the extension; a longer name is
    // refused whole rather than cut into another file's name.
    char fileName[kFileNameSize + 4];
    const int length = std::snprintf(fileName, sizeof fileName, "%s%s", name, kExtension);
    const bool fits = length >= 0 && static_cast<size_t>(length) < sizeof fileName;
    if (!fits || !sounds.LoadSound(fileName)) {
        char message[kLineSize];
        std::snprintf(message, sizeof message, "%s%s", name, kExtension);
        engine.LogError("Could Not Load Sound:", message);
        return false;
    }
    registerName(name, index);
    sounds.CountLoadedSound();
    return true;
}

bool LoadSoundList(Engine& engine, SoundManager& sounds, const RegisterSoundName& registerName,
                   const char* listName) {
    const char* path = engine.ContentPath(folder::kData, listName);
    KeywordReader reader;
    if (!path || !reader.Open(path)) return false;
    while (const char* token = reader.Next()) {
        if (std::strcmp(token, "SOUND#") != 0) continue;
        char name[kFileNameSize];
        reader.NextName(name, sizeof name);  // an over-long name is left empty and fails to load
        LoadSound(engine, sounds, registerName, name);
    }
    return true;
}
