// Names are looked up in the sound name table; the sound manager checks every index against the
// loaded sounds and does nothing for another (a query answers false). Without a sound manager (its
// start-up step failed) the commands read their arguments and find no sound.
#include "engine/audio/SoundCommands.h"

#include <cmath>

#include "engine/audio/SoundManager.h"
#include "engine/core/HashManager.h"
#include "engine/core/Services.h"
#include "simscript/skNumber.h"

namespace {

// The engine has no player or pawns yet: the listener and the current pawn stand at the origin,
// and the listener hears as far as a new player does.
constexpr float kPlayerHearing = 256.0f;
const gfx::Vector3 kListener(0.0f, 0.0f, 0.0f);
const gfx::Vector3 kCurrentPawnPosition(0.0f, 0.0f, 0.0f);

SoundManager* Sounds() {
    return Services()->soundManager;
}

// The index of the sound named by argument 0; -1 for a name not in the sound list or too long to
// be in it.
int NamedSound(const ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    const HashManager* names = Services()->hashManager;
    if (!call.Text(0, name, sizeof name) || !names) return -1;
    return names->GetSoundIndex(name);
}

void PlaySound(ScriptCommandCall& call) {
    const int index = NamedSound(call);
    if (Sounds() && index != -1) Sounds()->PlaySound(index);
}

void StopSound(ScriptCommandCall& call) {
    const int index = NamedSound(call);
    if (Sounds() && index != -1) Sounds()->StopSound(index);
}

void SoundPlaying(ScriptCommandCall& call) {
    const int index = NamedSound(call);
    call.result = Sounds() && index != -1 && Sounds()->IsPlaying(index);
}

void GetSoundNum(ScriptCommandCall& call) {
    call.result = NamedSound(call);
}

void PlaySoundNum(ScriptCommandCall& call) {
    const int index = call.Int(0);
    if (Sounds()) Sounds()->PlaySound(index);
}

void NumSoundPlaying(ScriptCommandCall& call) {
    const int index = call.Int(0);
    call.result = Sounds() && Sounds()->IsPlaying(index);
}

void LoopSound(ScriptCommandCall& call) {
    const int index = call.Int(0);
    if (Sounds()) Sounds()->LoopSound(index);
}

void StopSoundNum(ScriptCommandCall& call) {
    const int index = call.Int(0);
    if (Sounds()) Sounds()->StopSound(index);
}

void Play3DSound(ScriptCommandCall& call) {
    const int index = call.Int(0);
    const int radius = skFloatToInt(call.Float(1));
    if (!Sounds()) return;
    Sounds()->Play3DSound(kListener, index, kPlayerHearing, static_cast<float>(radius), kCurrentPawnPosition.x,
                          kCurrentPawnPosition.y, kCurrentPawnPosition.z);
}

void SetVolume(ScriptCommandCall& call) {
    float volume = call.Float(0);
    EngineServices& services = *Services();
    // A value that is not a number would pass both limits and play at full volume.
    if (std::isnan(volume)) {
        services.LogError("Script Volume Is Not A Number.");
        return;
    }
    if (volume > 1.0f) volume = 1.0f;
    if (volume < 0.0f) volume = 0.0f;
    services.volume = volume;
    if (Sounds()) Sounds()->ApplyVolume();
}

void GetVolume(ScriptCommandCall& call) {
    call.result = Services()->volume;
}

constexpr ScriptCommand kRows[] = {
    {cmdPlaySound, PlaySound},
    {cmdStopSound, StopSound},
    {cmdSoundPlaying, SoundPlaying},
    {cmdGetSoundNum, GetSoundNum},
    {cmdPlaySoundNum, PlaySoundNum},
    {cmdNumSoundPlaying, NumSoundPlaying},
    {cmdLoopSound, LoopSound},
    {cmdStopSoundNum, StopSoundNum},
    {cmdPlay3DSound, Play3DSound},
    {cmdSetVolume, SetVolume},
    {cmdGetVolume, GetVolume},
};

}  // namespace

ScriptCommandTable SoundCommands() {
    return kRows;
}
