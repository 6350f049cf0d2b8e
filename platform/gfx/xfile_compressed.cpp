// Compressed X files ("tzip", "bzip"): after the header, the 32-bit size of the whole unpacked
// file, then chunks of [16-bit unpacked size][16-bit packed size]["CK"][raw deflate data], where
// the packed size counts the "CK" signature. Each chunk may refer back to the previous chunk's
// output, as in cabinet files, so the inflater gets that output as its dictionary.
#include <zlib.h>

#include <algorithm>

#include "platform/gfx/xfile_tokens.h"

namespace gfx::xfile {
namespace {

// Deflate cannot expand data by more than about 1032:1; a chunk claiming more is corrupt, and this
// keeps a small corrupt file from asking for gigabytes.
constexpr size_t kMaxDeflateRatio = 1032;
constexpr size_t kMaxWindow = 32768;

uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool Decompress(const uint8_t* begin, const uint8_t* end, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (end - begin < 4) {
        error = "truncated compressed header";
        return false;
    }
    const uint8_t* p = begin + 4;  // the declared size is not needed: chunks carry their own

    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) {
        error = "cannot start the inflater";
        return false;
    }
    bool ok = true;
    while (p != end) {
        if (end - p < 4) { error = "truncated chunk header"; ok = false; break; }
        const size_t unpacked = Read16(p);
        const size_t packed = Read16(p + 2);
        p += 4;
        if (packed < 2 || packed > static_cast<size_t>(end - p) || p[0] != 'C' || p[1] != 'K') {
            error = "bad compressed chunk";
            ok = false;
            break;
        }
        if (unpacked > (packed - 2) * kMaxDeflateRatio) {
            error = "compressed chunk claims too much data";
            ok = false;
            break;
        }
        const size_t start = out.size();
        inflateReset(&zs);
        if (start > 0) {
            const size_t window = std::min(start, kMaxWindow);
            inflateSetDictionary(&zs, out.data() + start - window, static_cast<uInt>(window));
        }
        out.resize(start + unpacked);
        zs.next_in = const_cast<Bytef*>(p + 2);
        zs.avail_in = static_cast<uInt>(packed - 2);
        zs.next_out = out.data() + start;
        zs.avail_out = static_cast<uInt>(unpacked);
        const int result = inflate(&zs, Z_FINISH);
        if (result != Z_STREAM_END || zs.avail_out != 0) {
            error = "corrupt compressed chunk";
            ok = false;
            break;
        }
        p += packed;
    }
    inflateEnd(&zs);
    return ok;
}

}  // namespace gfx::xfile
