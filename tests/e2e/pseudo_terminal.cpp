/*
 * Makes a pseudo-terminal and, in a forked child, turns it into a new session's controlling
 * terminal on standard input and output; OpenPseudoTerminal runs first to give the name
 * LeadSessionOnTerminal opens.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

int OpenPseudoTerminal(std::string& name) {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0) return -1;
    const char* otherSide =
        grantpt(terminal) == 0 && unlockpt(terminal) == 0 ? ptsname(terminal) : nullptr;
    if (!otherSide) {
        close(terminal);
        return -1;
    }
    name = otherSide;
    return terminal;
}

void LeadSessionOnTerminal(const std::string& name, int ownSide) {
    // The leader of a new session takes the first terminal it opens without O_NOCTTY as its
    // controlling terminal, so setsid must come before this open.
    setsid();
    const int tty = open(name.c_str(), O_RDWR);
    if (tty < 0) _exit(126);
    dup2(tty, STDIN_FILENO);
    dup2(tty, STDOUT_FILENO);
    close(ownSide);
}
