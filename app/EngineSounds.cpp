// The engine's sounds: loading one by name and the list read at start-up.
#include <cstdio>
#include <cstring>

#include "app/Engine.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/FaultCount.h"
#include "engine/core/HashManager.h"
#include "engine/core/KeywordReader.h"

namespace {

constexpr const char* kExtension = ".wav";

}  // namespace

bool Engine::LoadSound(const char* name, FaultCount* failures) {
    const int index = soundManager->GetSoundCount();
    // A name of up to kFileNameSize - 1 characters with the extension; a longer name is refused
    // whole rather than cut into another file's name (the log line shows it as far as it fits).
    char fileName[kLineSize];
    const int length = std::snprintf(fileName, sizeof fileName, "%s%s", name, kExtension);
    const char* reason = nullptr;
    if (!IsContentName(name)) reason = "no name, a name too long, or one that leaves sounds/";
    else if (length < 0 || length >= kFileNameSize + 4) reason = "a name longer than 31 characters";
    else if (!soundManager->LoadSound(fileName)) reason = soundManager->GetLoadError().c_str();
    if (reason) {
        if (!failures || failures->Add()) {
            LogError("Could Not Load Sound:", fileName);
            LogErrorLines(reason);
        }
        return false;
    }
    hashManager->AddSoundName(name, index);
    soundManager->CountLoadedSound();
    return true;
}

bool Engine::LoadSoundList(const char* listName) {
    const char* path = ContentPath(folder::kData, listName);
    KeywordReader reader;
    if (!path || !reader.Open(path)) return false;
    long long leftOut = 0;
    FaultCount failures;
    while (const char* token = reader.Next()) {
        if (std::strcmp(token, "SOUND#") != 0) continue;
        char name[kFileNameSize];
        reader.NextName(name, sizeof name);  // an over-long name is left empty and fails to load
        if (soundManager->IsFull()) ++leftOut;
        else LoadSound(name, &failures);
    }
    LogLeftOut("Sounds (MAXSOUNDS#)", soundManager->GetCapacity(), listName, leftOut);
    failures.Log("Could Not Load Sounds:", listName);
    return true;
}
