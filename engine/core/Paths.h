// The content folders below the program's folder, and the sizes of path and file-name buffers.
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
