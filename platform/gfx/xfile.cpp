// X-file entry points: the 16-byte header chooses the encoding and the float width.
#include <cstdio>
#include <cstring>

#include "platform/gfx/xfile_tokens.h"
#include "platform/os/files.h"

namespace gfx {

bool ReadXFile(const void* data, size_t size, XFile& out, std::string& error) {
    // Both results are reset first, so a failure never leaves values from an earlier read.
    out = XFile{};
    error.clear();
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (size < 16 || std::memcmp(bytes, "xof ", 4) != 0) {
        error = "not an X file";
        return false;
    }
    // The header holds the magic at byte 0, the format at byte 8 and the float width at byte 12;
    // bytes 4 to 7 are not read.
    const char* format = reinterpret_cast<const char*>(bytes + 8);
    const char* floatSize = reinterpret_cast<const char*>(bytes + 12);
    // The width matters only to the binary reader, whose float lists hold doubles when the width
    // is 0064.
    const bool doubles = std::memcmp(floatSize, "0064", 4) == 0;
    if (!doubles && std::memcmp(floatSize, "0032", 4) != 0) {
        error = "unknown float size";
        return false;
    }
    const bool text = std::memcmp(format, "txt ", 4) == 0 || std::memcmp(format, "tzip", 4) == 0;
    const bool binary = std::memcmp(format, "bin ", 4) == 0 || std::memcmp(format, "bzip", 4) == 0;
    if (!text && !binary) {
        error = "unknown X file format";
        return false;
    }
    const uint8_t* begin = bytes + 16;
    const uint8_t* end = bytes + size;
    std::vector<uint8_t> unpacked;
    // The format is already one of the four accepted names, and only tzip and bzip have z as their
    // second letter.
    if (format[1] == 'z') {
        if (!xfile::Decompress(begin, end, unpacked, error)) return false;
        // From here on, begin and end point into unpacked, which must outlive the reader built
        // below.
        begin = unpacked.data();
        end = begin + unpacked.size();
        if (end - begin >= 16 && std::memcmp(begin, "xof ", 4) == 0) begin += 16;  // some tools repeat the header
    }
    auto reader = text ? xfile::MakeTextReader(reinterpret_cast<const char*>(begin), reinterpret_cast<const char*>(end))
                       : xfile::MakeBinaryReader(begin, end, doubles);
    if (!xfile::ParseObjects(*reader, out, error)) {
        // A half-filled result is cleared, so callers see the same empty XFile on every failure.
        out = XFile{};
        return false;
    }
    return true;
}

bool LoadXFile(const char* path, XFile& out, std::string& error) {
    FILE* file = os::OpenFile(path, "rb");
    if (!file) {
        error = "cannot open the file";
        return false;
    }
    std::vector<uint8_t> data;
    // The file is read in 64 KiB pieces appended to data, so its size need not be known
    // beforehand.
    uint8_t buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.insert(data.end(), buffer, buffer + n);
    // The error flag is read before fclose, while the stream is still open. An empty file reads
    // without error and then fails in ReadXFile's header check.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) {
        error = "cannot read the file";
        return false;
    }
    return ReadXFile(data.data(), data.size(), out, error);
}

}  // namespace gfx
