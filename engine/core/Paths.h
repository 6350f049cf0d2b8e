// The content folders below the program's folder, the sizes of path and file-name buffers, and the
// rule every name read from a data file or a script must meet.
#pragma once

namespace folder {
constexpr const char* kData = "data/";
constexpr const char* kScripts = "scripts/";
constexpr const char* kShaders = "shaders/";
constexpr const char* kModels = "models/";
constexpr const char* kTextures = "textures/";
constexpr const char* kSounds = "sounds/";
constexpr const char* kStream = "stream/";
}  // namespace folder

constexpr int kPathSize = 260;
constexpr int kFileNameSize = 32;

// A name that stays inside the folder it is joined to: relative, not empty, no ".." component
// ('\' counts as a separator), shorter than a path buffer.
bool IsContentName(const char* name);
