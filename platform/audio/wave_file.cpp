#include "platform/audio/wave.h"

#include <cstdio>
#include <memory>

#include "platform/os/files.h"

namespace audio {

bool ReadWaveFile(const char* path, Wave* wave) {
    *wave = Wave{};
    std::unique_ptr<FILE, int (*)(FILE*)> file(os::OpenFile(path, "rb"), &std::fclose);
    if (!file) return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    const long end = std::ftell(file.get());
    if (end < 0 || static_cast<unsigned long>(end) > kMaxWaveFileSize) return false;
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(end));
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return false;
    return ParseWave(bytes.data(), bytes.size(), wave);
}

}  // namespace audio
