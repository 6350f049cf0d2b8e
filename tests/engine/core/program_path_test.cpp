/*
 * Tests that Engine::ProgramPath joins the executable's folder, a subfolder and a name into a
 * buffer of kPathSize bytes. When the result would not fit with its terminator, it returns null
 * instead of a cut path.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/Engine.h"

namespace {

TEST(ProgramPath, JoinsOrRefusesWithoutCutting) {
    Engine engine;
    engine.LogMedia = false;
    const std::string folder = engine.GetExePath();
    ASSERT_FALSE(folder.empty());

    const char* path = engine.ProgramPath("scripts/", "errors.log");
    ASSERT_NE(path, nullptr);
    // The folder from GetExePath is used directly as the prefix, so it already ends in a
    // separator.
    EXPECT_EQ(std::string(path), folder + "scripts/errors.log");

    // Exactly filling the buffer leaves no room for the terminating zero.
    const std::string tooLong(static_cast<size_t>(kPathSize) - folder.size(), 'x');
    EXPECT_EQ(engine.ProgramPath("", tooLong.c_str()), nullptr);
    // The refused call leaves the buffer holding only the folder, with no part of the name
    // appended.
    EXPECT_EQ(std::string(engine.GetPathBuffer()), folder);
    // One character shorter gives kPathSize - 1 characters plus the terminator, which fits.
    const std::string fits(tooLong.size() - 1, 'x');
    EXPECT_NE(engine.ProgramPath("", fits.c_str()), nullptr);
}

}  // namespace
