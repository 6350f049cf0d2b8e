// X-file reader, binary and compressed forms, and the mesh merge of what it reads: the first input
// byte picks the header, the rest is the body.
#include <cstdint>
#include <string>

#include "xfile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kHeaders[] = {"xof 0303bin 0032", "xof 0303bin 0064", "xof 0303bzip0032",
                                           "xof 0303tzip0032"};
    std::string file = kHeaders[data[0] % 4];
    file.append(reinterpret_cast<const char*>(data + 1), size - 1);
    ReadAndBuildMesh(file);
    return 0;
}
