// The font array and the text queue: fonts made at a script's request, texts queued during the
// frame and drawn once near its end.
#include <cstring>
#include <new>

#include "engine/core/Services.h"
#include "engine/render/Font.h"
#include "engine/render/RenderResources.h"

namespace {

// The characters preloaded with every font, in this order.
constexpr char kGlyphString[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&*()_+=-'~\"\\[]{}";
// Pins the glyph list at 84 characters, not counting the terminating null, so a change to the list
// is caught at compile time.
static_assert(sizeof kGlyphString - 1 == 84);

}  // namespace

// A negative maximum fails without allocating. A maximum of zero gives an empty array, so every
// AddFont call then returns -1.
bool RenderResources::CreateFonts() {
    const int maxFonts = Services()->maxFonts;
    if (maxFonts < 0) return false;
    fonts = new (std::nothrow) Font[static_cast<size_t>(maxFonts)];
    return fonts != nullptr;
}

bool RenderResources::CreateTextQueue() {
    // Resets the count so a recreated queue starts empty.
    textQueue = new (std::nothrow) QueuedText[kTextQueueSize];
    textQueueCount = 0;
    return textQueue != nullptr;
}

// Zeroing fontCount keeps AddFont and QueueText from treating the freed array as holding fonts.
void RenderResources::DeleteFonts() {
    delete[] fonts;
    fonts = nullptr;
    fontCount = 0;
}

void RenderResources::DeleteTextQueue() {
    delete[] textQueue;
    textQueue = nullptr;
    textQueueCount = 0;
}

// Returns the new font's index, or -1. If Create fails the count does not advance, so the next
// call reuses the same slot. Preload failures are only logged, and the font still counts. Example:
// with maxFonts 4 and three fonts made, the call returns 3 and the one after returns -1.
int RenderResources::AddFont(int height, int width, int weight, int mipLevels, bool italic, const char* faceName) {
    EngineServices& services = *Services();
    if (!fonts || fontCount >= services.maxFonts) return -1;
    Font& font = fonts[fontCount];
    font.SetDescription(height, width, weight, mipLevels, italic, faceName);
    if (!font.Create()) return -1;
    const char* face = font.GetDescription().FaceName;
    if (FAILED(font.GetFont()->PreloadCharacters(0, 255))) services.LogError("Could Not Load Font:", face);
    if (FAILED(font.GetFont()->PreloadText(kGlyphString, sizeof kGlyphString - 1)))
        services.LogError("Could Not Optimize Font:", face);
    return fontCount++;
}

// Requests past the queue's end are dropped (logged once), as are fonts that were never made.
void RenderResources::QueueText(int font, const char* text, int x, int y, int red, int green, int blue, int alpha) {
    // The check against fontCount admits only fonts that AddFont has made.
    if (!textQueue || font < 0 || font >= fontCount || !text) return;
    if (textQueueCount >= kTextQueueSize) {
        // The flag stops every later overflow from logging again.
        if (!textQueueFullLogged) Services()->LogError("Text Queue Full: Text Dropped.");
        textQueueFullLogged = true;
        return;
    }
    QueuedText& entry = textQueue[textQueueCount++];
    entry.font = font;
    // strncpy leaves no terminator when the text fills the buffer, so the last byte is forced to
    // null and longer texts are cut.
    std::strncpy(entry.text, text, sizeof entry.text - 1);
    entry.text[sizeof entry.text - 1] = '\0';
    entry.x = x;
    entry.y = y;
    entry.red = red;
    entry.green = green;
    entry.blue = blue;
    entry.alpha = alpha;
}

// Draws in the order queued and empties the queue for the next frame. The full-queue flag is not
// reset here.
void RenderResources::FlushTextQueue() {
    if (!textQueue) return;
    for (int i = 0; i < textQueueCount; ++i) {
        const QueuedText& entry = textQueue[i];
        fonts[entry.font].DrawText(entry.text, entry.x, entry.y, entry.red, entry.green, entry.blue, entry.alpha);
    }
    textQueueCount = 0;
}
