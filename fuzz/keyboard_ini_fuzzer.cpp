// Key bindings file: any bytes load without a fault, and every binding test stays in its tables.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/input/InputController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char path[] = "/tmp/keyboard-ini-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) return 0;
    FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        close(descriptor);
        unlink(path);
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    InputController controller;
    if (controller.LoadBindingsFile(path)) {
        for (int slot = 0; slot < InputController::kBindingCount; ++slot)
            controller.IsBindingDown(static_cast<KeyBinding>(slot));
        controller.SaveBindingsFile(path);
    }
    unlink(path);
    return 0;
}
