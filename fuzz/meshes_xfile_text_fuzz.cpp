// X-file reader, text form, and the mesh merge of what it reads: the input is the body after a
// text header.
#include <cstdint>
#include <string>

#include "xfile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file = "xof 0303txt 0032";
    file.append(reinterpret_cast<const char*>(data), size);
    ReadAndBuildMesh(file);
    return 0;
}
