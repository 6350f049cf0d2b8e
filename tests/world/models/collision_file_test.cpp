/*
 * Tests two helpers. CollisionFilePath turns a model path into its .col path inside a caller's
 * buffer. ReadCollisionTriangles reads whitespace-separated numbers from an open FILE nine at a
 * time into a collision model. Read feeds text through a temporary file and finalizes the model
 * before its triangle count is checked.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "world/models/CollisionFile.h"

namespace {

TEST(CollisionFile, PathReplacesTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/game/models/crate.x", "/game/models/crate.col"},
        {"/game/models/crate", "/game/models/crate.col"},  // no extension: not "cratcol"
        {"/game/models/a.b.x", "/game/models/a.b.col"},
        {"/game/mod.els/rock", "/game/mod.els/rock.col"},  // a dot in a folder is not an extension
        {"models\\tree.X", "models\\tree.col"},
    };
    // Each case must fit in a 260-character buffer and yield exactly the expected path.
    for (const auto& [model, expected] : cases) {
        char out[260];
        ASSERT_TRUE(CollisionFilePath(model, out, sizeof out)) << model;
        EXPECT_STREQ(out, expected);
    }
    char small[10];
    // "/long/path/crate.col" needs 21 bytes with its terminator, more than the 10 available, so
    // the call fails.
    EXPECT_FALSE(CollisionFilePath("/long/path/crate.x", small, sizeof small));
    // "abcd.col" plus its terminator is 9 bytes, which fits in 10.
    EXPECT_TRUE(CollisionFilePath("abcd.x", small, sizeof small));
    EXPECT_STREQ(small, "abcd.col");
}

// Returns the reader's own count. The finalized model may hold fewer triangles, as with the
// infinite coordinate below.
int Read(const std::string& text) {
    FILE* file = std::tmpfile();
    std::fputs(text.c_str(), file);
    std::rewind(file);
    auto model = collision::newCollisionModel3D(false);
    const int triangles = ReadCollisionTriangles(file, *model);
    std::fclose(file);
    model->finalize();
    EXPECT_LE(model->triangleCount(), static_cast<size_t>(triangles));
    return triangles;
}

TEST(CollisionFile, NineNumbersPerTriangle) {
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += std::to_string(i) + (i % 3 == 2 ? "\n" : " ");
    // Twenty numbers make two full triangles of nine, with two left over.
    EXPECT_EQ(Read(twenty), 2);  // the last two numbers are dropped
    EXPECT_EQ(Read(""), 0);
    EXPECT_EQ(Read("  \n\t "), 0);
    EXPECT_EQ(Read("0 0 0  1 0 0  abc 1 0"), 1);  // "abc" counts as 0
    // All 5000 zeros belong to a single token, so nine numbers still make one triangle.
    EXPECT_EQ(Read("0." + std::string(5000, '0') + "1 0 0 1 0 0 0 1 0"), 1);  // an overlong token is one number
    EXPECT_EQ(Read(std::string(400, '7') + " 0 0 1 0 0 0 1 0"), 1);  // read as infinite: never met, but counted
}

TEST(CollisionFile, TrianglesReachTheModel) {
    FILE* file = std::tmpfile();
    std::fputs("0 0 0 2 0 0 0 0 2\n", file);
    std::rewind(file);
    auto model = collision::newCollisionModel3D(false);
    ReadCollisionTriangles(file, *model);
    std::fclose(file);
    model->finalize();
    // The triangle lies in y = 0 and covers x and z from 0 to 2. A sphere 1 above it touches with
    // radius 1 but misses with 0.9.
    const float above[3] = {0.5f, 1.0f, 0.5f};
    EXPECT_TRUE(model->sphereCollision(above, 1.0f));
    EXPECT_FALSE(model->sphereCollision(above, 0.9f));
}

}  // namespace
