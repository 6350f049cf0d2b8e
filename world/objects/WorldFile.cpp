/*
 * Parses the world file's text token by token into group records that are handed to a sink. Tokens
 * walks the text with a cursor and keeps the latest fault in reason. ReadObject and ReadGroup read
 * fixed token sequences through it and put the object index in front of a fault. ReadWorldFile
 * reads the texture and the group count, then fills one reused group record per group and passes
 * it on. The load-stop flag is polled between objects and groups, and inside a token scan every
 * kLoadStopCheckBytes characters; a stop empties the reason so that it is not reported as a fault
 * in the file.
 */
#include "world/objects/WorldFile.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Services.h"

namespace {

// Whitespace as the C library's token reading sees it in text mode.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

class Tokens {
public:
    explicit Tokens(std::string_view text) : text(text) {}

    // The next token into a buffer of kFileNameSize; false at the end or for a longer token, and
    // with no reason when the level load is stopped in a long stretch of the file.
    bool Next(char (&token)[kFileNameSize], const char* what) {
        size_t passed = 0;
        const auto stopped = [&] {
            // The flag is polled only every kLoadStopCheckBytes characters, so a long run of text
            // does not query it byte by byte; a stop clears reason, which the callers take to mean
            // no fault.
            if (++passed % kLoadStopCheckBytes != 0 || !EngineLevelLoadStopped()) return false;
            reason.clear();
            return true;
        };
        while (at < text.size() && IsSpace(text[at])) {
            if (stopped()) return false;
            ++at;
        }
        const size_t start = at;
        while (at < text.size() && !IsSpace(text[at])) {
            if (stopped()) return false;
            ++at;
        }
        const size_t length = at - start;
        // Zero length means only whitespace was left, so the text ran out before this token.
        if (length == 0) return Fault(std::string("the file ends before ") + what);
        if (length >= kFileNameSize) return Fault(std::string(what) + " is longer than 31 characters");
        // The length is below kFileNameSize here, so the token and its terminator fit.
        std::memcpy(token, text.data() + start, length);
        token[length] = '\0';
        return true;
    }

    bool Count(int* count, const char* what) {
        char token[kFileNameSize];
        if (!Next(token, what)) return false;
        errno = 0;
        // As with atoi, a token that is not a number reads as 0 and trailing letters are ignored:
        // "12ab" gives 12.
        const long value = std::strtol(token, nullptr, 10);
        if (errno == ERANGE || value < 0 || value > INT_MAX)
            return Fault(std::string(what) + " \"" + token + "\" is not a count");
        *count = static_cast<int>(value);
        return true;
    }

    bool Number(float* number, const char* what) {
        char token[kFileNameSize];
        return Next(token, what) && Convert(token, number, what);
    }

    bool Convert(const char* token, float* number, const char* what) {
        // Non-numeric text reads as 0; "1e40" is finite as a double but beyond FLT_MAX, so it is
        // refused instead of becoming infinity as a float.
        const double value = std::strtod(token, nullptr);
        if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
            return Fault(std::string(what) + " \"" + token + "\" is not a finite number");
        *number = static_cast<float>(value);
        return true;
    }

    bool Flag(bool* flag, const char* what) {
        char token[kFileNameSize];
        // Only the exact token TRUE sets the flag; any other word, lower-case "true" included,
        // clears it.
        if (!Next(token, what)) return false;
        *flag = std::strcmp(token, "TRUE") == 0;
        return true;
    }

    // Details are fractions of a mesh's faces.
    bool Detail(float* detail, const char* what) {
        // Details out of range are clamped: 1.5 becomes 1 and -0.2 becomes 0.
        if (!Number(detail, what)) return false;
        *detail = std::fmin(std::fmax(*detail, 0.0f), 1.0f);
        return true;
    }

    // Returns false so that a caller can record the reason and fail in one statement.
    bool Fault(std::string message) {
        reason = std::move(message);
        return false;
    }

    std::string reason;

private:
    std::string_view text;
    size_t at = 0;
};

bool ReadObject(Tokens& tokens, WorldObjectRecord* object) {
    char y[kFileNameSize];
    if (!tokens.Next(object->model, "the model name") || !tokens.Number(&object->yaw, "the yaw") ||
        !tokens.Number(&object->x, "x") || !tokens.Next(y, "y"))
        return false;
    // y is read as a raw token because "S" may stand in its place; it is converted only otherwise,
    // and a grounded object's y stays 0.
    object->onGround = std::strcmp(y, "S") == 0;
    object->y = 0.0f;
    if (!object->onGround && !tokens.Convert(y, &object->y, "y")) return false;
    return tokens.Number(&object->z, "z") && tokens.Flag(&object->boxCollision, "the box-collision flag") &&
           tokens.Next(object->hitParticle, "the hit particle") && tokens.Next(object->hitSound, "the hit sound") &&
           tokens.Number(&object->farDistance, "the far distance") && tokens.Detail(&object->farDetail, "the far detail") &&
           tokens.Number(&object->middleDistance, "the middle distance") &&
           tokens.Detail(&object->middleDetail, "the middle detail") &&
           tokens.Number(&object->nearDistance, "the near distance") &&
           tokens.Detail(&object->nearDetail, "the near detail") && tokens.Flag(&object->render, "the render flag");
}

bool ReadGroup(Tokens& tokens, WorldGroupRecord* group) {
    int objects = 0;
    if (!tokens.Count(&objects, "the object count") || !tokens.Number(&group->x, "the group x") ||
        !tokens.Number(&group->y, "the group y") || !tokens.Number(&group->z, "the group z"))
        return false;
    // No room is taken on the count's word: a file that ends early fails before it is filled.
    group->objects.clear();
    for (int i = 0; i < objects; ++i) {
        if (EngineLevelLoadStopped()) return false;
        WorldObjectRecord object{};
        if (!ReadObject(tokens, &object))
            return tokens.Fault("object " + std::to_string(i) + ": " + tokens.reason);
        group->objects.push_back(object);
    }
    return true;
}

}  // namespace

bool ReadWorldFile(std::string_view text, WorldFileSink& sink, std::string* error) {
    Tokens tokens(text);
    char texture[kFileNameSize];
    error->clear();
    if (!tokens.Next(texture, "the world texture")) {
        *error = tokens.reason;
        return false;
    }
    // When the sink refuses, the read returns with error left empty.
    if (!sink.WorldTexture(texture)) return false;
    int groups = 0;
    if (!tokens.Count(&groups, "the group count")) {
        *error = tokens.reason;
        return false;
    }
    WorldGroupRecord group{};  // one record, its room used again group after group
    for (int i = 0; i < groups; ++i) {
        if (EngineLevelLoadStopped()) return false;
        if (!ReadGroup(tokens, &group)) {
            // A group cut short by a stopped load is no fault of the file.
            if (!EngineLevelLoadStopped()) *error = "group " + std::to_string(i) + ": " + tokens.reason;
            return false;
        }
        sink.Group(group);
    }
    // A stop that arrives after the last group still makes the read fail.
    return !EngineLevelLoadStopped();
}
