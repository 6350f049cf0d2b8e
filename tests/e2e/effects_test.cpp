// Start-up with a missing or broken effect file: the file is named in "errors.log", start-up ends
// with "Failed To Load All Effects." and the program closes before its first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

// The index of the line, or -1.
long Find(const std::vector<std::string>& lines, const std::string& line) {
    const auto at = std::find(lines.begin(), lines.end(), line);
    return at == lines.end() ? -1 : at - lines.begin();
}

TEST(Effects, AMissingOrBrokenEffectFileEndsStartUp) {
    const struct {
        const char* file;
        bool remove;
        const char* text;
        const char* compilerWords;
        const char* later;  // a file after it in the load order, never tried
    } cases[] = {
        {"water.fx", true, "", nullptr, "pawnEffect.fx"},
        {"glowEffect.fx", false,
         "vertex V { void main() { gl_Position = notDeclared; } }\n"
         "fragment F { void main() { fragColor = vec4(1.0); } }\n"
         "technique T { pass P { vertex = V; fragment = F; } }\n",
         "notDeclared", "menuEffect.fx"},
        {"toonShader.fx", false, "technique T {", "toonShader.fx(1)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ProgramRun program;
        const std::string path = std::string("shaders/") + c.file;
        if (c.remove) program.Remove(path);
        else program.Write(path, c.text);
        EXPECT_EQ(program.Run("W4", 20.0), EXIT_FAILURE);  // ends by itself, as a failure

        const auto errors = program.Lines("errors.log");
        const long failed = Find(errors, "Could Not Effect:");
        ASSERT_GE(failed, 0);
        EXPECT_EQ(errors[static_cast<size_t>(failed) + 1], c.file);
        const long ended = Find(errors, "Failed To Load All Effects.");
        ASSERT_GT(ended, failed);
        if (c.compilerWords) {
            bool shown = false;
            for (long i = failed + 2; i < ended; ++i)
                shown = shown || errors[static_cast<size_t>(i)].find(c.compilerWords) != std::string::npos;
            EXPECT_TRUE(shown) << "the compiler's message follows the name";
        }
        EXPECT_EQ(Find(errors, "Engine Initiated Successfully."), -1);
        ASSERT_GE(errors.size(), 2u);
        EXPECT_EQ(errors.back(), "Shutting Down Engine.");
        // The files before it loaded; the ones after it were never tried.
        const auto media = program.Lines("media.log");
        EXPECT_GE(Find(media, (program.Folder() / "shaders" / "terrain.fx").string()), 0);
        if (c.later) EXPECT_EQ(Find(media, (program.Folder() / "shaders" / c.later).string()), -1);
    }
}

}  // namespace
