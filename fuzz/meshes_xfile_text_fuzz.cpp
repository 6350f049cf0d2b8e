// X-file reader, text form: the input is the body after a text header.
#include <cstdint>
#include <string>

#include "platform/gfx/xfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file = "xof 0303txt 0032";
    file.append(reinterpret_cast<const char*>(data), size);
    gfx::XFile x;
    std::string error;
    gfx::ReadXFile(file.data(), file.size(), x, error);
    return 0;
}
