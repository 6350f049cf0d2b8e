// Files under a folder stay under it: links out, "..", pipes and devices are refused, and a file
// is replaced whole or not at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/beneath.h"
#include "platform/os/files.h"
#include "platform/os/os.h"
#include "support/small_tmpfs.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A program folder with links that lead out of it, a link to a device, a pipe and a link that
// stays inside; a folder beside it holds what the links lead to.
class FolderTest : public ::testing::Test {
protected:
    // The program folder gets a real file, an absolute link to the outside folder, a link to a
    // device, a relative link that climbs out, a relative link back into data, and a pipe.
    void SetUp() override {
        program.Write("data/configure.osk", "MAXFONTS# 3");
        outside.Write("secret.txt", "secret");
        fs::create_directory_symlink(outside.path, program.path / "linkdir");
        fs::create_symlink("/dev/zero", program.path / "data" / "zero.osk");
        // The relative target climbs one level and names the outside folder, so it reaches
        // secret.txt only while both temporary folders share a parent.
        fs::create_symlink("../" + outside.path.filename().string() + "/secret.txt", program.path / "escape");
        fs::create_directory_symlink("data", program.path / "inner");
        ASSERT_EQ(mkfifo((program.path / "data" / "pipe.osk").c_str(), 0644), 0);
    }

    std::string Root() const { return program.path.string(); }

    TempFolder program;
    TempFolder outside;
};

TEST_F(FolderTest, NothingLeadsOutOfTheFolderEitherWay) {
    // An O_PATH descriptor of the folder is the base both openers resolve against; it can name the
    // directory but not read it.
    const int root = open(program.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root, 0);
    struct Case {
        const char* path;
        int flags;
        bool byKernel;  // opens when the kernel resolves it
        bool byWalk;    // opens when the path is walked without following links
    };
    // Walking refuses every link, even inner, which stays inside, while the kernel follows it; any
    // .. is refused by both, even data/../data, which would end inside.
    const Case cases[] = {
        {"data/configure.osk", O_RDONLY, true, true},
        {"./data//configure.osk", O_RDONLY, true, true},
        {"inner/configure.osk", O_RDONLY, true, false},  // a link that stays inside
        {"linkdir/secret.txt", O_RDONLY, false, false},
        {"linkdir/new.txt", O_WRONLY | O_CREAT, false, false},
        {"escape", O_RDONLY, false, false},
        {"data/zero.osk", O_RDONLY, false, false},
        {"../secret.txt", O_RDONLY, false, false},
        {"data/../data/configure.osk", O_RDONLY, false, false},
        {"/etc/passwd", O_RDONLY, false, false},
    };
    for (const Case& c : cases) {
        const int byKernel = os::OpenBeneathByKernel(root, c.path, c.flags, 0644);
        // GTEST_SKIP returns from the test, so on a kernel without openat2 the walk cases are
        // skipped as well.
        if (byKernel < 0 && errno == ENOSYS) GTEST_SKIP() << "this kernel has no openat2";
        EXPECT_EQ(byKernel >= 0, c.byKernel) << c.path;
        if (byKernel >= 0) close(byKernel);
        const int byWalk = os::OpenBeneathByWalk(root, c.path, c.flags, 0644);
        EXPECT_EQ(byWalk >= 0, c.byWalk) << c.path;
        if (byWalk >= 0) close(byWalk);
    }
    // The O_CREAT case through linkdir must not have made a file in the outside folder.
    EXPECT_FALSE(fs::exists(outside.path / "new.txt"));
    close(root);
}

// A pipe opened for reading with a plain open blocks until a writer appears, so refusing it as not
// a regular file also keeps the test from hanging.
TEST_F(FolderTest, OnlyRegularFilesOpenAndNoneHangs) {
    struct Case {
        const char* path;
        const char* mode;
        const char* reason;  // null: opens
    };
    // Backslashes and another case still find data/configure.osk; links out give the folder
    // reason, while directories and missing names give the system's error texts.
    const Case cases[] = {
        {"DATA\\Configure.OSK", "rt", nullptr},
        {"data/pipe.osk", "rt", "not a regular file"},
        {"data/pipe.osk", "w", "not a regular file"},
        {"data/zero.osk", "rt", "leads outside the program folder"},
        {"linkdir/secret.txt", "rt", "leads outside the program folder"},
        {"linkdir/new.txt", "w", "leads outside the program folder"},
        {"data", "r", "Is a directory"},
        {"data/", "r", "Is a directory"},
        {"data/none.osk", "r", "No such file or directory"},
    };
    for (const Case& c : cases) {
        FILE* file = os::OpenFileBeneath(Root().c_str(), c.path, c.mode);
        // A null reason means the open must succeed; otherwise the last file error must match the
        // reason exactly.
        EXPECT_EQ(file != nullptr, c.reason == nullptr) << c.path;
        if (file) std::fclose(file);
        else EXPECT_STREQ(os::GetLastFileError(), c.reason) << c.path;
    }
    EXPECT_FALSE(fs::exists(outside.path / "new.txt"));
    EXPECT_TRUE(fs::is_fifo(program.path / "data" / "pipe.osk"));
}

TEST_F(FolderTest, PathsInTheProgramFolderAreKeptInsideIt) {
    // The program's real folder is used, since OpenFile takes no root: a folder made inside it
    // with mkdtemp holds the link that leads out.
    const fs::path folder = os::GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    std::string pattern = (folder / "files-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path inside = pattern;
    fs::create_directory_symlink(outside.path, inside / "linkdir");

    // Through a link inside the program folder, both opening and replacing are refused, and the
    // outside file keeps its text.
    EXPECT_EQ(os::OpenFile((inside / "linkdir" / "secret.txt").c_str(), "r"), nullptr);
    EXPECT_STREQ(os::GetLastFileError(), "leads outside the program folder");
    EXPECT_FALSE(os::ReplaceFile((inside / "linkdir" / "secret.txt").c_str(), "changed"));
    EXPECT_EQ(outside.Read("secret.txt"), "secret");
    // The same file named by a path outside the program's folder is somebody else's business.
    FILE* file = os::OpenFile((outside.path / "secret.txt").c_str(), "r");
    EXPECT_NE(file, nullptr);
    if (file) std::fclose(file);
    // remove_all deletes the link itself, not the folder it points to.
    fs::remove_all(inside);
}

// What is in the folder besides the given names: a replacement leaves no temporary file behind.
std::vector<std::string> Others(const fs::path& folder, std::initializer_list<std::string> names) {
    std::vector<std::string> others;
    // Every entry whose name is not listed is returned; an empty result means no temporary file
    // was left behind.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(names.begin(), names.end(), name) == names.end()) others.push_back(name);
    }
    return others;
}

TEST_F(FolderTest, ReplacingWritesAWholeFileAndNeverThroughALink) {
    const std::string root = Root();
    ASSERT_TRUE(os::ReplaceFileBeneath(root.c_str(), "errors.log", "one\ntwo\n"));
    EXPECT_EQ(program.Read("errors.log"), "one\ntwo\n");

    // A log that is a link to a file elsewhere: the link is replaced, its target left alone.
    fs::remove(program.path / "errors.log");
    fs::create_symlink(outside.path / "secret.txt", program.path / "errors.log");
    // With errors.log now a link to the outside file, replacing puts a regular file in place of
    // the link and leaves the target's text as it was.
    ASSERT_TRUE(os::ReplaceFileBeneath(root.c_str(), "errors.log", "log\n"));
    EXPECT_FALSE(fs::is_symlink(program.path / "errors.log"));
    EXPECT_EQ(program.Read("errors.log"), "log\n");
    EXPECT_EQ(outside.Read("secret.txt"), "secret");

    // The old file's permissions stay; its case-insensitive twin is the one replaced.
    program.Write("Saves/Slot.txt", "old");
    fs::permissions(program.path / "Saves" / "Slot.txt", fs::perms::owner_read | fs::perms::owner_write);
    // saves\\slot.txt finds Saves/Slot.txt, and the replaced file keeps the owner-only read and
    // write permissions set on the old one.
    ASSERT_TRUE(os::ReplaceFileBeneath(root.c_str(), "saves\\slot.txt", "new"));
    EXPECT_EQ(program.Read("Saves/Slot.txt"), "new");
    EXPECT_EQ(fs::status(program.path / "Saves" / "Slot.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // What cannot be replaced stays as it was.
    fs::create_directory(program.path / "media.log");
    // A directory, a link out and a name ending in a slash are each refused, and the directory
    // stays a directory.
    EXPECT_FALSE(os::ReplaceFileBeneath(root.c_str(), "media.log", "x"));
    EXPECT_STREQ(os::GetLastFileError(), "Is a directory");
    EXPECT_TRUE(fs::is_directory(program.path / "media.log"));
    EXPECT_FALSE(os::ReplaceFileBeneath(root.c_str(), "linkdir/secret.txt", "x"));
    EXPECT_EQ(outside.Read("secret.txt"), "secret");
    EXPECT_FALSE(os::ReplaceFileBeneath(root.c_str(), "data/", "x"));

    // Only the entries the test made may remain, in the program folder and in Saves alike.
    EXPECT_EQ(Others(program.path, {"data", "linkdir", "escape", "inner", "errors.log", "Saves", "media.log"}),
              std::vector<std::string>{});
    EXPECT_EQ(Others(program.path / "Saves", {"Slot.txt"}), std::vector<std::string>{});
}

TEST(FullDisk, AFailedReplacementKeepsTheOldFile) {
    const TempFolder folder;
    // A 64 KiB tmpfs over the folder; if it cannot be mounted, the test is skipped with the
    // reason.
    const SmallTmpfs disk(folder.path, 64 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.WhyNot();
    const std::string root = folder.path.string();
    ASSERT_TRUE(os::ReplaceFileBeneath(root.c_str(), "errors.log", "the old log\n"));
    // The old log is written before the disk is filled, so the later failure has something to
    // keep.
    disk.Fill();

    EXPECT_FALSE(os::ReplaceFileBeneath(root.c_str(), "errors.log", std::string(16 * 1024, 'x')));
    EXPECT_STREQ(os::GetLastFileError(), "No space left on device");
    EXPECT_EQ(folder.Read("errors.log"), "the old log\n");
    // Besides the log, only filler may remain, so the failed replacement left no partial temporary
    // file.
    EXPECT_EQ(Others(folder.path, {"errors.log", "filler"}), std::vector<std::string>{});

    // Appending through the stream may buffer, so the full disk may show at fwrite or only at
    // fclose; the check accepts either.
    FILE* file = os::OpenFileBeneath(root.c_str(), "errors.log", "a");
    ASSERT_NE(file, nullptr);
    const std::string more(16 * 1024, 'y');
    const bool written = std::fwrite(more.data(), 1, more.size(), file) == more.size();
    EXPECT_FALSE(std::fclose(file) == 0 && written) << "a full disk shows by the time the file is closed";
}

}  // namespace
