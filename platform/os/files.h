// Opening content files named the Windows way.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace os {

// fopen for a path that may use '\' as folder separator and may differ in case from the file on
// disk (content made on Windows): the exact name is tried first, then a case-insensitive match of
// each missing component in its folder. An empty name or a folder cannot be opened (null).
// Modes are fopen's ("t" is accepted and ignored).
FILE* OpenFile(const char* path, const char* mode);

// The whole file at path, opened as OpenFile opens it, when it holds at most maxBytes; false with
// the reason otherwise.
bool ReadWholeFile(const char* path, size_t maxBytes, std::vector<unsigned char>* bytes, std::string* error);

// True for a name a script may give to a file command: relative, non-empty, without ".."
// components, so the file stays inside the folder it is joined to.
bool IsSafeRelativeName(const char* name);

}  // namespace os
