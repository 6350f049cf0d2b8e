// Commands that play, stop and query sound effects by name or by index, and set and read the
// master volume. Names are looked up in the sound name table; the sound manager checks every
// index against the loaded sounds and does nothing for another (a query answers false).
#include <cmath>

#include "app/Engine.h"
#include "app/commands/CommandGroups.h"
#include "engine/audio/SoundManager.h"
#include "simscript/skNumber.h"

namespace {

// The engine has no player or pawns yet: the listener and the current pawn stand at the origin,
// and the listener hears as far as a new player does.
constexpr float kPlayerHearing = 256.0f;
const gfx::Vector3 kListener(0.0f, 0.0f, 0.0f);
const gfx::Vector3 kCurrentPawnPosition(0.0f, 0.0f, 0.0f);

// The sound name in argument 0; false for a name too long to be in the sound list.
bool SoundName(const ScriptCommandCall& call, char (&name)[kTextArgumentSize]) {
    return call.Text(0, name, sizeof name);
}

void SetVolume(ScriptCommandCall& call) {
    float volume = call.Float(0);
    // A value that is not a number would pass both limits and play at full volume.
    if (std::isnan(volume)) {
        g_engine->LogError("Script Volume Is Not A Number.");
        return;
    }
    if (volume > 1.0f) volume = 1.0f;
    if (volume < 0.0f) volume = 0.0f;
    g_engine->volume = volume;
    if (g_engine->soundManager) g_engine->soundManager->ApplyVolume();
}

void Play3DSound(ScriptCommandCall& call, SoundManager* sounds) {
    const int index = call.Int(0);
    const int radius = skFloatToInt(call.Float(1));
    if (!sounds) return;
    sounds->Play3DSound(kListener, index, kPlayerHearing, static_cast<float>(radius),
                        kCurrentPawnPosition.x, kCurrentPawnPosition.y, kCurrentPawnPosition.z);
}

}  // namespace

// Without a sound manager (its start-up step failed) the commands read their arguments and find
// no sound.
bool RunSoundCommand(ScriptCommandCall& call) {
    SoundManager* sounds = g_engine->soundManager;
    char name[kTextArgumentSize];
    switch (call.id) {
    case cmdPlaySound:
        if (SoundName(call, name)) g_engine->PlaySoundByName(name);
        return true;
    case cmdStopSound:
        if (SoundName(call, name)) g_engine->StopSoundByName(name);
        return true;
    case cmdSoundPlaying:
        call.result = SoundName(call, name) && g_engine->IsSoundPlaying(name);
        return true;
    case cmdGetSoundNum:
        call.result = SoundName(call, name) ? g_engine->GetSoundIndex(name) : -1;
        return true;
    case cmdPlaySoundNum: {
        const int index = call.Int(0);
        if (sounds) sounds->PlaySound(index);
        return true;
    }
    case cmdNumSoundPlaying: {
        const int index = call.Int(0);
        call.result = sounds && sounds->IsPlaying(index);
        return true;
    }
    case cmdLoopSound: {
        const int index = call.Int(0);
        if (sounds) sounds->LoopSound(index);
        return true;
    }
    case cmdStopSoundNum: {
        const int index = call.Int(0);
        if (sounds) sounds->StopSound(index);
        return true;
    }
    case cmdPlay3DSound:
        Play3DSound(call, sounds);
        return true;
    case cmdSetVolume:
        SetVolume(call);
        return true;
    case cmdGetVolume:
        call.result = g_engine->volume;
        return true;
    default:
        return false;  // the soundtrack and the video
    }
}
