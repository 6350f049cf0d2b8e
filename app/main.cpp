// The executable: the command line's words, joined by blanks, are the entry's command line.
#include <string>

#include "app/ProgramEntry.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    os::CatchTerminationSignals();
    os::CatchExitBeforeShutdown();
    static int instance;
    const int status = WinMain(&instance, nullptr, commandLine.data(), 0);
    os::ShutdownDone();
    return status;
}
