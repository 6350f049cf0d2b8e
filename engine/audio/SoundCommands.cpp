// Names are looked up in the sound name table; the sound manager checks every index against the
// loaded sounds and does nothing for another (a query answers false). Without a sound manager (its
// start-up step failed) the commands read their arguments and find no sound; without a soundtrack
// the track commands do nothing. "Play3DSound", which places its sound at the current pawn for
// the player to hear, is the pawns' (gameplay/pawns/PawnSoundCommands.cpp).
#include "engine/audio/SoundCommands.h"

#include <cmath>

#include "engine/audio/SoundManager.h"
#include "engine/audio/Soundtrack.h"
#include "engine/core/HashManager.h"
#include "engine/core/Services.h"

namespace {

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

// The soundtrack logs why a name is not loaded (a name too long for an argument is logged by
// the argument's reader) and keeps the track it had.
void SetTrack(ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    const bool fits = call.Text(0, name, sizeof name);
    if (Soundtrack* soundtrack = Services()->soundtrack; soundtrack && fits) soundtrack->Load(name);
}

void PlayTrack(ScriptCommandCall&) {
    if (Soundtrack* soundtrack = Services()->soundtrack) soundtrack->Play();
}

void StopTrack(ScriptCommandCall&) {
    if (Soundtrack* soundtrack = Services()->soundtrack) soundtrack->Stop();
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
    {cmdSetVolume, SetVolume},
    {cmdGetVolume, GetVolume},
    {cmdSetTrack, SetTrack},
    {cmdPlayTrack, PlayTrack},
    {cmdStopTrack, StopTrack},
};

}  // namespace

ScriptCommandTable SoundCommands() {
    return kRows;
}
