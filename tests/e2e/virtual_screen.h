// An X server of the test's own (Xvfb, 800 x 600), for runs of the program on a real display that
// a test drives with xdotool.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program_run.h"

// Started on the first free display, ended with the object; Display() is empty when it did not
// start.
class VirtualScreen {
public:
    VirtualScreen();
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    const std::string& Display() const { return display; }

private:
    pid_t pid = -1;
    std::string display;
};

// Whether the program is on the PATH.
bool Installed(const char* program);
// Runs xdotool with the words on the display of the environment; true when it ended well.
bool Xdotool(const std::vector<std::string>& words);

// A test whose programs run on a VirtualScreen: DISPLAY and SDL's video driver point at it while
// the test runs. Without Xvfb or xdotool the test is skipped, or fails where everything must be
// installed (OSTREL_CI).
class VirtualScreenTest : public testing::Test {
protected:
    void SetUp() override;

private:
    std::unique_ptr<VirtualScreen> screen;
    std::optional<ScopedVariable> display;
    std::optional<ScopedVariable> driver;
};
