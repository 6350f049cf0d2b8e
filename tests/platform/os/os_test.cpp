/*
 * Tests the os layer's window and message calls, its message box, module path, clock and file
 * helpers. WindowTest registers a class whose procedure, RecordingProc, logs every message into
 * the shared received list and answers WM_DESTROY by posting a quit with code 3. PumpUntilQuit
 * dispatches queued messages to that procedure until WM_QUIT arrives or the queue stays empty for
 * a while. SetUp clears the list before each window is made, so a test sees only its own messages.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/os.h"
#include "support/temp_folder.h"

namespace {

// Written by RecordingProc and read by the tests; SetUp clears it so messages from an earlier test
// don't count.
std::vector<UINT> received;

LRESULT RecordingProc(os::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back(message);
    // Exit code 3 marks a quit that came through WM_DESTROY, which is how
    // SigtermArrivesAsDestroyAndQuit tells it apart from a quit posted directly with 0.
    if (message == os::WM_DESTROY) {
        os::PostQuitMessage(3);
        return 0;
    }
    return os::DefWindowProc(window, message, wParam, lParam);
}

// Takes messages until WM_QUIT (true) or until none is pending after a while (false).
bool PumpUntilQuit(int* exitCode) {
    os::MSG message{};
    // Only empty polls advance idle: 200 polls with 1 ms sleeps give up after about 0.2 s with
    // nothing pending.
    for (int idle = 0; idle < 200;) {
        if (!os::PeekMessage(&message, nullptr, 0, 0, os::PM_REMOVE)) {
            ++idle;
            usleep(1000);
            continue;
        }
        if (message.message == os::WM_QUIT) {
            *exitCode = static_cast<int>(message.wParam);
            return true;
        }
        os::DispatchMessage(&message);
    }
    return false;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        received.clear();
        os::WNDCLASSEX windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "TestClass";
        ASSERT_NE(os::RegisterClassEx(&windowClass), 0);
        window = os::CreateWindowEx(0, "TestClass", "", os::WS_OVERLAPPEDWINDOW, os::CW_USEDEFAULT,
                                    os::CW_USEDEFAULT, 320, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        os::ShowWindow(window, os::SW_SHOW);
    }
    void TearDown() override { os::UnregisterClass("TestClass", nullptr); }

    os::HWND window = nullptr;
};

TEST_F(WindowTest, KeepsItsClassAndSize) {
    EXPECT_STREQ(os::GetClassName(window), "TestClass");
    RECT rect{};
    ASSERT_TRUE(os::GetClientRect(window, &rect));
    EXPECT_EQ(rect.right, 320);
    EXPECT_EQ(rect.bottom, 200);
}

TEST_F(WindowTest, PostedMessagesComeBeforeQuit) {
    os::PostQuitMessage(0);
    // The quit is posted first, yet the paint must be taken before it: posted messages come ahead
    // of WM_QUIT whatever the order of posting.
    os::PostMessage(window, os::WM_PAINT, 0, 0);
    os::MSG message{};
    // Skips other queued messages, such as any left by ShowWindow, until the paint or the quit
    // turns up.
    do ASSERT_TRUE(os::PeekMessage(&message, nullptr, 0, 0, os::PM_REMOVE));
    while (message.message != os::WM_PAINT && message.message != os::WM_QUIT);
    EXPECT_EQ(message.message, os::WM_PAINT);
    int exitCode = -1;
    EXPECT_TRUE(PumpUntilQuit(&exitCode));
    EXPECT_EQ(exitCode, 0);
    // WM_QUIT is taken once.
    EXPECT_FALSE(PumpUntilQuit(&exitCode));
}

TEST_F(WindowTest, SigtermArrivesAsDestroyAndQuit) {
    os::CatchTerminationSignals();
    // CatchTerminationSignals turns the signal into WM_DESTROY for the window, so the quit code is
    // RecordingProc's 3.
    std::raise(SIGTERM);
    int exitCode = -1;
    ASSERT_TRUE(PumpUntilQuit(&exitCode));
    EXPECT_EQ(exitCode, 3);
    EXPECT_NE(std::find(received.begin(), received.end(), os::WM_DESTROY), received.end());
}

TEST(MessageBox, WithoutADisplayAnswersAsAFailedBox) {
    // The expected answer is 0, as for a box that failed, and not the id of a Yes or No button.
    EXPECT_EQ(os::MessageBox(nullptr, "Full Screen Mode?", "Window Mode", os::MB_YESNO), 0);
}

TEST(Program, ModuleFileNameIsThisExecutable) {
    char path[MAX_PATH];
    ASSERT_GT(os::GetModuleFileName(nullptr, path, sizeof path), 0u);
    EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
    char tiny[4];
    // Four bytes can't hold the path, so the call returns 0 and leaves an empty string rather than
    // a truncated path.
    EXPECT_EQ(os::GetModuleFileName(nullptr, tiny, sizeof tiny), 0u);  // never a cut path
    EXPECT_STREQ(tiny, "");
}

TEST(Clock, IsMonotonic) {
    const DWORD first = os::timeGetTime();
    usleep(20000);
    const DWORD elapsed = os::timeGetTime() - first;
    // A 20 ms sleep must read at least 19 ms, allowing for millisecond rounding; the upper bound
    // only guards against a clock that jumps.
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(Files, SafeRelativeNames) {
    struct Case { const char* name; bool safe; };
    // A '..' component is rejected with either separator, as are absolute, drive and
    // leading-backslash names; '..' inside a name such as a..b.txt is allowed.
    for (const Case& c : {Case{"save.txt", true}, {"saves/slot1.txt", true}, {"saves\\slot1.txt", true},
                          {"a..b.txt", true}, {"", false}, {"/etc/passwd", false},
                          {"..", false}, {"../x", false}, {"a/../../x", false}, {"a\\..\\x", false},
                          {"C:\\x.txt", false}, {"\\x.txt", false}})
        EXPECT_EQ(os::IsSafeRelativeName(c.name), c.safe) << c.name;
    EXPECT_FALSE(os::IsSafeRelativeName(nullptr));
}

TEST(Files, OpensByCaseInsensitiveMatchAndNeverAFolder) {
    const TempFolder temp;
    const auto& folder = temp.path;
    std::filesystem::create_directories(folder / "Models");
    { FILE* f = std::fopen((folder / "Models" / "Tree.X").c_str(), "w"); std::fputs("x", f); std::fclose(f); }
    // Backslashes and lower case still find Models/Tree.X.
    FILE* file = os::OpenFile((folder.string() + "\\models\\tree.x").c_str(), "rt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file), 'x');
    std::fclose(file);
    // Folders, the empty name and a missing file all give nullptr.
    EXPECT_EQ(os::OpenFile(folder.c_str(), "rt"), nullptr);
    EXPECT_EQ(os::OpenFile((folder / "Models").c_str(), "r"), nullptr);
    EXPECT_EQ(os::OpenFile("", "r"), nullptr);
    EXPECT_EQ(os::OpenFile((folder / "none.txt").c_str(), "r"), nullptr);
    // A new file keeps the name it was given; an existing one is found in any case.
    FILE* created = os::OpenFile((folder / "models" / "New.txt").c_str(), "w");
    ASSERT_NE(created, nullptr);
    std::fclose(created);
    EXPECT_TRUE(std::filesystem::exists(folder / "Models" / "New.txt"));
}

}  // namespace
