/*
 * Opens, replaces and compares files named with '\' or '/' whose case may differ from the names on
 * disk. Each public call first builds a Place: an O_PATH descriptor of a folder, the path below
 * it, and the opener to use (OpenBeneath for a path in the program folder or a given folder, plain
 * openat otherwise). OpenIn and ReplaceIn try the exact path, fall back to ResolveCase on ENOENT,
 * and open only through place.open, so the case search stays within the same bounds as the open. A
 * failure leaves its reason in the thread-local lastError, and the Place destructor closes the
 * root.
 */
#include "platform/os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/beneath.h"
#include "platform/os/os.h"

namespace os {
namespace {

// Per thread, so one thread's failure does not overwrite the reason another is reading; a success
// does not clear it.
thread_local std::string lastError;

// Gives the module's own words for EXDEV, ELOOP and ENXIO, which opening beneath a folder or
// non-blocking opens report; any other code takes strerror's text.
void SetError(int error) {
    switch (error) {
    case EXDEV: lastError = "leads outside the program folder"; break;
    case ELOOP: lastError = "a link that is not followed"; break;
    case ENXIO: lastError = "not a regular file"; break;  // a pipe without a reader, a socket
    default: lastError = std::strerror(error); break;
    }
}

// Only the separator changes: "a\\b/c" becomes "a/b/c", and "//" or "." are left as they are.
std::string WithSlashes(const char* path) {
    std::string result(path);
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

using Opener = int (*)(int root, const char* path, int flags, mode_t mode);

// The opener for paths outside the program folder, bounded only by openat itself; O_CLOEXEC keeps
// the descriptor out of child processes.
int OpenAsGiven(int root, const char* path, int flags, mode_t mode) {
    return openat(root, path, flags | O_CLOEXEC, mode);
}

// Where a path is opened: a folder, the path below it and the way to open it.
struct Place {
    Place() = default;
    // Not copyable: two copies would both close root.
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    // -1 means OpenRoot never opened a folder, so there is nothing to close.
    ~Place() {
        if (root >= 0) close(root);
    }

    // An O_PATH descriptor that only anchors the *at calls, or -1.
    int root = -1;
    // Relative to root, with '/' separators.
    std::string path;
    // Switched to OpenBeneath when the path must stay under root.
    Opener open = OpenAsGiven;
};

// False with lastError set when the folder cannot be opened; root is then -1.
bool OpenRoot(const std::string& folder, Place* place) {
    place->root = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (place->root < 0) SetError(errno);
    return place->root >= 0;
}

// Beneath the program's folder when the path lies in it; elsewhere (a test's files, a tool's
// input) as given.
bool Locate(const char* path, Place* place) {
    // Separators are converted first so that a Windows-style path into the program folder still
    // matches its '/' prefix.
    const std::string name = WithSlashes(path);
    const std::string folder = GetProgramFolder();
    // A case-sensitive byte compare of the prefix; because the folder ends in '/', the folder
    // "/g/" does not claim "/game/x".
    if (!folder.empty() && name.compare(0, folder.size(), folder) == 0) {
        // E.g. "/opt/g/data/a.txt" with folder "/opt/g/" leaves "data/a.txt".
        place->path = name.substr(folder.size());
        place->open = OpenBeneath;
        return OpenRoot(folder, place);
    }
    // Leading slashes are stripped so the path is relative to the root chosen below: "/tmp/x"
    // becomes "tmp/x" under "/". An all-slash path becomes empty, which NamesAFile refuses.
    const size_t start = name.find_first_not_of('/');
    place->path = start == std::string::npos ? "" : name.substr(start);
    return OpenRoot(name[0] == '/' ? "/" : ".", place);
}

// No program-folder check: every path goes beneath folder, which is used as given while path has
// its '\' turned to '/'.
bool LocateBeneath(const char* folder, const char* path, Place* place) {
    place->path = WithSlashes(path);
    place->open = OpenBeneath;
    return OpenRoot(folder, place);
}

// An empty path, or one ending in '/', names a folder; it fails as EISDIR before anything is
// opened.
bool NamesAFile(const std::string& path) {
    if (path.empty() || path.back() == '/') {
        SetError(EISDIR);
        return false;
    }
    return true;
}

// The name in folder that matches part ignoring case, or part itself when none does.
std::string MatchInFolder(int folder, const std::string& part) {
    struct stat info{};
    // An entry with the exact name, link or not, is kept; the folder is listed only for names that
    // are missing.
    if (fstatat(folder, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return part;
    // fdopendir needs a readable descriptor, which an O_PATH one is not, so "." is reopened
    // relative to it.
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return part;
    // On success dir owns listing, and closedir closes it.
    DIR* dir = fdopendir(listing);
    if (!dir) {
        close(listing);
        return part;
    }
    std::string match = part;
    // The first case-insensitive match in readdir's order wins; when "Data" and "DATA" both exist,
    // which one comes back depends on that order.
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, part.c_str()) == 0) {
            match = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return match;
}

// Rebuilds the path component by component, replacing each one that does not exist by a
// case-insensitive match in its folder. Components that match nothing are kept as written, so a
// file about to be created keeps its given name. Folders are opened the place's way, so the
// search never looks outside where the open may go.
std::string ResolveCase(const Place& place) {
    std::string resolved;
    size_t start = 0;
    while (start < place.path.size()) {
        size_t end = place.path.find('/', start);
        if (end == std::string::npos) end = place.path.size();
        // rest is the unresolved tail from this component on, kept for the early return.
        const std::string part = place.path.substr(start, end - start);
        const std::string rest = place.path.substr(start);
        start = end + 1;
        // Empty components from "//" are skipped and add no separator.
        if (part.empty()) continue;
        // Each prefix is opened through the place's opener, so a prefix leading out of the root is
        // refused just as the final open would be.
        const int folder = place.open(place.root, resolved.empty() ? "." : resolved.c_str(),
                                      O_PATH | O_DIRECTORY, 0);
        // When the folder reached so far cannot be opened, the rest is appended as written:
        // "Maps/New/x.dat" with only "maps" on disk gives "maps/New/x.dat".
        if (folder < 0) return resolved + rest;
        const std::string name = MatchInFolder(folder, part);
        close(folder);
        resolved += name;
        // Only components that had a '/' after them get one, so the last component ends without
        // it.
        if (end < place.path.size()) resolved += '/';
    }
    return resolved;
}

// What ParseMode reads from an fopen mode string.
struct Mode {
    int flags = 0;
    bool create = false;
    // Applied by OpenRegular after the type check, not as O_TRUNC, so a refused file is never
    // emptied.
    bool truncate = false;
    std::string stdio;  // for fdopen
};

bool ParseMode(const char* text, Mode* mode) {
    // 't' is dropped wherever it appears, so "rt" opens as "r"; every other character, 'b'
    // included, is passed on to fdopen.
    for (const char* c = text; *c; ++c)
        if (*c != 't') mode->stdio += *c;
    // A '+' anywhere counts, as in both "r+b" and "rb+".
    const bool update = mode->stdio.find('+') != std::string::npos;
    // Only the first character chooses the mode; any other start, or an empty string, makes OpenIn
    // fail with EINVAL.
    switch (text[0]) {
    case 'r': mode->flags = update ? O_RDWR : O_RDONLY; return true;
    case 'w':
        mode->flags = update ? O_RDWR : O_WRONLY;
        mode->create = mode->truncate = true;
        return true;
    case 'a':
        mode->flags = (update ? O_RDWR : O_WRONLY) | O_APPEND;
        mode->create = true;
        return true;
    default: return false;
    }
}

// A regular file, or -1 with the reason set. A pipe opened for reading without O_NONBLOCK would
// wait for a writer, so the type is checked on a non-blocking descriptor first.
int OpenRegular(const Place& place, const Mode& mode) {
    if (!NamesAFile(place.path)) return -1;
    // O_NONBLOCK is only for the check and is removed below once the file is known to be regular.
    const int flags = mode.flags | O_NONBLOCK;
    int fd = place.open(place.root, place.path.c_str(), flags, 0);
    // The case search and O_CREAT come only after the exact name is missing, so a new file is
    // created only when no name matches in any case.
    if (fd < 0 && errno == ENOENT) {
        const std::string resolved = ResolveCase(place);
        fd = place.open(place.root, resolved.c_str(), flags | (mode.create ? O_CREAT : 0), 0666);
    }
    if (fd < 0) {
        SetError(errno);
        return -1;
    }
    struct stat info{};
    // A folder, FIFO, socket or device is closed here, before any truncation.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        if (S_ISDIR(info.st_mode)) SetError(EISDIR);
        else lastError = "not a regular file";
        return -1;
    }
    // F_SETFL with mode.flags clears O_NONBLOCK and keeps O_APPEND; F_SETFL ignores the
    // access-mode bits it also carries.
    if ((mode.truncate && ftruncate(fd, 0) != 0) || fcntl(fd, F_SETFL, mode.flags) != 0) {
        SetError(errno);
        close(fd);
        return -1;
    }
    return fd;
}

FILE* OpenIn(const Place& place, const char* modeText) {
    Mode mode;
    if (!ParseMode(modeText, &mode)) {
        SetError(EINVAL);
        return nullptr;
    }
    const int fd = OpenRegular(place, mode);
    if (fd < 0) return nullptr;
    // fdopen gets the mode without 't'; on success the FILE owns fd and fclose closes it.
    FILE* file = fdopen(fd, mode.stdio.c_str());
    if (!file) {
        SetError(errno);
        // Closed here only because fdopen did not take it.
        close(fd);
    }
    return file;
}

bool WriteAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = write(fd, contents.data(), contents.size());
        // A write interrupted by a signal is retried; a zero-byte write counts as failure so that
        // the loop cannot spin.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // A partial write continues from the first unwritten byte.
        contents.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// A new file beside name, its name starting with a dot so that a listing hides it.
int CreateTemporary(int folder, const std::string& name, std::string* temporary) {
    // Shared by all threads; together with the pid it keeps names apart across threads and
    // processes, e.g. ".a.ini.4211.7".
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char made[256];
        // %.200s limits how much of the name is copied, so the result fits in made.
        std::snprintf(made, sizeof made, ".%.200s.%d.%u", name.c_str(), static_cast<int>(getpid()), counter.fetch_add(1));
        *temporary = std::string(made);
        // O_EXCL with O_NOFOLLOW never opens an existing file or a link at that name; EEXIST moves
        // on to the next counter value, and any other error ends the attempts.
        const int fd = openat(folder, temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    // Reached after 100 names that were all taken.
    errno = EEXIST;
    return -1;
}

bool ReplaceIn(const Place& place, std::string_view contents) {
    if (!NamesAFile(place.path)) return false;
    std::string path = place.path;
    // Only a missing exact path is resolved by case, so an existing file is replaced under its own
    // name.
    const int existing = place.open(place.root, path.c_str(), O_PATH, 0);
    if (existing >= 0) close(existing);
    else if (errno == ENOENT) path = ResolveCase(place);
    // The temporary goes in the target's own folder, so renameat stays on one file system and
    // replaces the file in one step.
    const size_t slash = path.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A last component of "." or ".." names a folder and is refused.
    if (name == "." || name == "..") {
        SetError(EISDIR);
        return false;
    }
    // Opened through the place's opener, so the temporary and the rename are bound by the same
    // rules as the path.
    const int folder = place.open(place.root, folderPath.c_str(), O_PATH | O_DIRECTORY, 0);
    if (folder < 0) {
        SetError(errno);
        return false;
    }
    std::string temporary;
    const int fd = CreateTemporary(folder, name, &temporary);
    if (fd < 0) {
        SetError(errno);
        close(folder);
        return false;
    }
    struct stat old{};
    // Permission bits are copied only from a regular file; a new name gets 0666 narrowed by the
    // umask.
    if (fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
        fchmod(fd, old.st_mode & 07777);
    // A full disk may show only at fsync or close.
    bool ok = WriteAll(fd, contents) && fsync(fd) == 0;
    // errno is saved at once because close may change it; after a failed write, that first error
    // is the one reported.
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // The rename happens only after the data is synced; a link at the name is replaced, not
    // followed.
    if (ok && renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    // On any failure the temporary is removed and the old file is left untouched.
    if (!ok) {
        SetError(error);
        unlinkat(folder, temporary.c_str(), 0);
    }
    close(folder);
    return ok;
}

}  // namespace

// A null path or mode fails without setting lastError.
FILE* OpenFile(const char* path, const char* mode) {
    Place place;
    if (!path || !mode || !Locate(path, &place)) return nullptr;
    return OpenIn(place, mode);
}

FILE* OpenFileBeneath(const char* folder, const char* path, const char* mode) {
    Place place;
    if (!folder || !path || !mode || !LocateBeneath(folder, path, &place)) return nullptr;
    return OpenIn(place, mode);
}

bool ReplaceFile(const char* path, std::string_view contents) {
    Place place;
    return path && Locate(path, &place) && ReplaceIn(place, contents);
}

bool ReplaceFileBeneath(const char* folder, const char* path, std::string_view contents) {
    Place place;
    return folder && path && LocateBeneath(folder, path, &place) && ReplaceIn(place, contents);
}

bool IsSameFile(const char* path, const char* other) {
    Place place;
    // path is found as OpenFile finds it, while other goes to stat as written, following links,
    // with no separator change or case search.
    if (!path || !other || !Locate(path, &place) || !NamesAFile(place.path)) return false;
    int fd = place.open(place.root, place.path.c_str(), O_PATH, 0);
    if (fd < 0 && errno == ENOENT) fd = place.open(place.root, ResolveCase(place).c_str(), O_PATH, 0);
    if (fd < 0) return false;
    struct stat file{}, otherFile{};
    // The same device and inode, so two hard links of one file also match.
    const bool same = fstat(fd, &file) == 0 && stat(other, &otherFile) == 0 && file.st_dev == otherFile.st_dev &&
                      file.st_ino == otherFile.st_ino;
    close(fd);
    return same;
}

// Points into this thread's string and changes with the next failure on this thread.
const char* GetLastFileError() {
    return lastError.c_str();
}

bool ReadWholeFile(const char* path, size_t maxBytes, std::vector<unsigned char>* bytes, std::string* error) {
    FILE* file = OpenFile(path, "rb");
    if (!file) {
        *error = std::string("cannot open the file: ") + (path ? GetLastFileError() : "no path");
        return false;
    }
    const bool read = ReadOpenedFile(file, maxBytes, bytes, error);
    std::fclose(file);
    return read;
}

bool ReadOpenedFile(FILE* file, size_t maxBytes, std::vector<unsigned char>* bytes, std::string* error) {
    bool read = false;
    long size = -1;
    // The size comes from seeking to the end; ftell gives -1 on a stream that cannot seek.
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0) {
        *error = "cannot read the file";
    } else if (static_cast<unsigned long>(size) > maxBytes) {
        *error = "the file is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        // Returns to the start, wherever the caller left the position.
        std::rewind(file);
        bytes->resize(static_cast<size_t>(size));
        // A short read, such as a file that shrank after ftell, fails the whole call; an empty
        // file reads as success with no bytes.
        read = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
        if (!read) *error = "cannot read the file";
    }
    return read;
}

bool IsSafeRelativeName(const char* name) {
    if (!name || !*name) return false;
    const std::string path = WithSlashes(name);
    // After the '\' conversion, both "\\a" and "C:x" are refused: a leading '/' or any ':' fails.
    if (path[0] == '/' || path.find(':') != std::string::npos) return false;
    size_t start = 0;
    // The <= also checks the component after the last '/'; "a/.." and "../a" fail, while "a..b"
    // and "..." pass.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace os
