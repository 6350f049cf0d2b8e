// Opening a path inside a folder so that it cannot lead out of it: the building block of
// OpenFile and ReplaceFile for paths in the program's folder.
#pragma once

#include <sys/types.h>

namespace os {

// Opens path ('/'-separated, relative) beneath the folder open as root, with open(2)'s flags and
// mode; the descriptor, or -1 with errno set. No component may be "..", and the path may not be
// absolute (EXDEV). OpenBeneath asks the kernel (openat2 with RESOLVE_BENEATH: links are followed
// while they stay inside) and walks the path itself where the kernel cannot.
int OpenBeneath(int root, const char* path, int flags, mode_t mode);

// The two ways, for tests. ByKernel fails with ENOSYS where openat2 is missing. ByWalk opens one
// component at a time with O_NOFOLLOW, so it follows no link at all (ELOOP or ENOTDIR).
int OpenBeneathByKernel(int root, const char* path, int flags, mode_t mode);
int OpenBeneathByWalk(int root, const char* path, int flags, mode_t mode);

}  // namespace os
