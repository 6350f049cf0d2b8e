// One entry of the engine's font array, and one entry of its text queue.
#pragma once

#include "platform/gfx/font.h"

class Font {
public:
    Font() = default;
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Stores the six values with the fixed character set, precision, quality and pitch; a face
    // name longer than the description holds is cut.
    void SetDescription(int height, int width, int weight, int mipLevels, bool italic, const char* faceName);
    bool Create();
    // Draws the text with its top-left corner at (x, y); each colour component is taken modulo 256.
    void DrawText(const char* text, int x, int y, int red, int green, int blue, int alpha);

    gfx::Font* GetFont() const { return font; }
    const gfx::FontDesc& GetDescription() const { return description; }

private:
    gfx::Font* font = nullptr;
    gfx::FontDesc description{};
};

constexpr int kQueuedTextSize = 256;

struct QueuedText {
    int font = 0;
    char text[kQueuedTextSize] = {};
    int x = 0, y = 0;
    int red = 0, green = 0, blue = 0, alpha = 0;
};
