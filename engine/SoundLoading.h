// The engine's sound loaders: one sound by name, and the sound list read at start-up.
#pragma once

#include <functional>

class Engine;
class SoundManager;

// Registers a loaded sound's name under its index in the sound name table.
using RegisterSoundName = std::function<void(const char* name, int index)>;

// Loads "sounds/" + name + ".wav" into the next index. Success registers name (without ".wav")
// and counts the sound; failure logs "Could Not Load Sound:" and the file name, and registers
// nothing, so the next sound takes the index.
bool LoadSound(Engine& engine, SoundManager& sounds, const RegisterSoundName& registerName,
               const char* name);

// Reads the sound list "data/" + listName: a "SOUND#" record per sound, followed by its name.
// False only when the file cannot be opened; sounds that fail to load are logged and skipped.
bool LoadSoundList(Engine& engine, SoundManager& sounds, const RegisterSoundName& registerName,
                   const char* listName);
