// A pseudo-terminal for the tests that run a program as a terminal's job and close the terminal.
#pragma once

#include <string>

// A new pseudo-terminal: the terminal's own side, or -1 when none could be made; `name` is the
// side a program opens.
int OpenPseudoTerminal(std::string& name);

// In the child: the leader of a session of its own whose controlling terminal is `name`, on its
// standard input and output, as a shell's job is: closing the terminal hangs it up. The
// terminal's own side is closed; the child ends with 126 when the terminal cannot be opened.
void LeadSessionOnTerminal(const std::string& name, int ownSide);
