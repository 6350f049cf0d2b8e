// Opening and writing files named the Windows way, kept inside the program's folder.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// fopen for a path that may use '\' as folder separator and may differ in case from the file on
// disk (content made on Windows): the exact name is tried first, then a case-insensitive match of
// each missing component in its folder. Modes are fopen's ("t" is accepted and ignored).
// A path inside the program's folder (GetProgramFolder) opens beneath it: a ".." component, or a
// link leading out of the folder, is refused (see beneath.h). Only regular files open: a folder,
// pipe, socket or device is refused before anything is read or emptied, so none can hang a reader.
// Null on failure, with the reason in GetLastFileError.
FILE* OpenFile(const char* path, const char* mode);
// The same for a path relative to folder, kept beneath folder wherever the folder is.
FILE* OpenFileBeneath(const char* folder, const char* path, const char* mode);

// The whole file at path, opened as OpenFile opens it, when it holds at most maxBytes; false with
// the reason otherwise.
bool ReadWholeFile(const char* path, size_t maxBytes, std::vector<unsigned char>* bytes, std::string* error);
// The same for a file the caller has opened (and closes), for a reader that tells a file that
// cannot be opened from one that cannot be read.
bool ReadOpenedFile(FILE* file, size_t maxBytes, std::vector<unsigned char>* bytes, std::string* error);

// Replaces the file at path with contents in one step: the text goes into a new file in the same
// folder, which is renamed over path once it is fully written and synced, so a failed write
// leaves the old file as it was and no partial file behind. A new file takes the old one's
// permissions. Same path rules as OpenFile; false on failure, with the reason in GetLastFileError.
bool ReplaceFile(const char* path, std::string_view contents);
bool ReplaceFileBeneath(const char* folder, const char* path, std::string_view contents);

// Whether path, found as OpenFile finds it (links followed), and other are one existing file.
bool IsSameFile(const char* path, const char* other);

// Why the last OpenFile or ReplaceFile of this thread failed ("No such file or directory",
// "not a regular file", "leads outside the program folder" ...).
const char* GetLastFileError();

// True for a name a script or data file may give: relative, non-empty, without ".."
// components, so the file stays inside the folder it is joined to.
bool IsSafeRelativeName(const char* name);

}  // namespace os
