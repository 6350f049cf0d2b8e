/*
 * Reads a whole file into memory and passes it to ParseWave, writing a reason at each step that
 * fails. The size is found by seeking to the end, so a file over kMaxWaveFileSize is refused
 * before any buffer is allocated.
 */
#include "platform/audio/wave.h"

#include <cstdio>
#include <memory>

#include "platform/os/files.h"

namespace audio {

bool ReadWaveFile(const char* path, Wave* wave, std::string* reason) {
    *wave = Wave{};
    std::string ignored;
    // Without a caller's string, reasons go to a local one, so each step can write without a
    // check.
    std::string& why = reason ? *reason : ignored;
    // fclose runs on every return once the file is open.
    std::unique_ptr<FILE, int (*)(FILE*)> file(path ? os::OpenFile(path, "rb") : nullptr, &std::fclose);
    if (!file) {
        why = std::string("cannot open the file: ") + (path ? os::GetLastFileError() : "no path");
        return false;
    }
    long end = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) end = std::ftell(file.get());
    if (end < 0 || static_cast<unsigned long>(end) > kMaxWaveFileSize) {
        why = "unreadable or larger than 64 MiB";
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(end));
    if (std::fseek(file.get(), 0, SEEK_SET) != 0 || std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        why = "cannot read the file";
        return false;
    }
    if (!ParseWave(bytes.data(), bytes.size(), wave)) {
        why = "not an intact WAV file of 8 or 16-bit PCM, mono or stereo";
        return false;
    }
    return true;
}

}  // namespace audio
