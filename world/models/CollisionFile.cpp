/*
 * Turns a model path into its collision file path, and reads a stream of numbers separated by
 * white space into collision triangles, nine values at a time.
 */
#include "world/models/CollisionFile.h"

#include <cstdlib>
#include <cstring>

bool CollisionFilePath(const char* modelPath, char* out, size_t size) {
    const size_t length = std::strlen(modelPath);
    size_t stem = length;
    // Scanning back from the end stops at the first separator, so a dot in a directory name is
    // never taken for the extension; for example, dir.v2/tree becomes dir.v2/tree.col.
    for (size_t i = length; i > 0; --i) {
        const char c = modelPath[i - 1];
        if (c == '/' || c == '\\') break;
        if (c == '.') {
            stem = i - 1;
            break;
        }
    }
    if (stem + 5 > size) return false;  // ".col" and the terminator
    std::memcpy(out, modelPath, stem);
    // Copying five bytes brings the terminator along with ".col".
    std::memcpy(out + stem, ".col", 5);
    return true;
}

int ReadCollisionTriangles(FILE* file, collision::CollisionModel3D& model) {
    // Tokens longer than the buffer keep their first characters, which is all atof reads.
    char token[64];
    float values[9];
    int count = 0;
    int triangles = 0;
    int c = std::fgetc(file);
    for (;;) {
        while (c != EOF && (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'))
            c = std::fgetc(file);
        if (c == EOF) break;
        size_t n = 0;
        while (c != EOF && !(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v')) {
            // One byte is kept for the terminator, so at most 63 characters are stored.
            if (n + 1 < sizeof token) token[n++] = static_cast<char>(c);
            c = std::fgetc(file);
        }
        token[n] = '\0';
        // count is always 0..8 here because it resets on reaching 9, so values is never written
        // past its end.
        values[count++] = static_cast<float>(std::atof(token));
        if (count == 9) {
            model.addTriangle(values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
                              values[8]);
            ++triangles;
            count = 0;
        }
    }
    return triangles;
}
