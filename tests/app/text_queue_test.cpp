// The engine's fonts and text queue on the real device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/Font.h"
#include "support/engine_display.h"

namespace {

// Supplies the fonts and text queue arrays itself on top of the display fixture, so each test
// starts with no fonts and an empty queue.
class TextQueueTest : public EngineDisplayTest {
protected:
    void SetUp() override {
        EngineDisplayTest::SetUp();
        // The font array is sized by maxFonts, which bounds AddFont, and the queue is sized by
        // kTextQueueSize, which bounds QueueText.
        engine.fonts = new Font[static_cast<size_t>(engine.maxFonts)];
        engine.textQueue = new QueuedText[kTextQueueSize];
    }
    void TearDown() override {
        delete[] engine.fonts;
        delete[] engine.textQueue;
        engine.fonts = nullptr;
        engine.textQueue = nullptr;
        // The counts are zeroed together with the freed arrays, so no count is left pointing past
        // an array that is gone.
        engine.fontCount = engine.textQueueCount = 0;
        EngineDisplayTest::TearDown();
    }

    // One frame's drawing of the queue on a black back buffer.
    std::vector<uint32_t> Frame() {
        graphics->Clear();
        graphics->BeginScene();
        // Flushing both draws the queued requests in order and empties the queue, so a second
        // Frame with no new requests draws nothing.
        engine.FlushTextQueue();
        graphics->EndScene();
        return ReadBackBuffer();
    }

    static int Lit(const std::vector<uint32_t>& texels) {
        int lit = 0;
        // Only the low 24 colour bits are tested, so a texel that has only its top byte set does
        // not count as lit.
        for (uint32_t t : texels) lit += (t & 0xFFFFFF) != 0;
        return lit;
    }
};

TEST_F(TextQueueTest, EleventhFontIsRefused) {
    ASSERT_EQ(engine.maxFonts, 10);
    // Fonts get indices 0 to 9 in order, so the eleventh request returns -1 and leaves the count
    // at 10.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(engine.AddFont(12 + i, 0, 400, 1, false, "Arial"), i);
    EXPECT_EQ(engine.AddFont(20, 0, 400, 1, false, "Arial"), -1);
    EXPECT_EQ(engine.GetFontCount(), 10);
}

TEST_F(TextQueueTest, FaceNameIsCutToTheDescription) {
    // A 63-character face name comes back as its first 31 characters.
    const std::string longName(63, 'F');
    ASSERT_EQ(engine.AddFont(16, 0, 400, 1, false, longName.c_str()), 0);
    EXPECT_EQ(std::string(engine.fonts[0].GetDescription().FaceName), std::string(31, 'F'));
    EXPECT_EQ(engine.fonts[0].GetDescription().CharSet, gfx::DEFAULT_CHARSET);
    EXPECT_EQ(engine.fonts[0].GetDescription().OutputPrecision, gfx::OUT_TT_PRECIS);
}

TEST_F(TextQueueTest, TextShowsForOneFrameInQueueOrder) {
    ASSERT_EQ(engine.AddFont(30, 0, 700, 1, false, "Arial"), 0);
    engine.QueueText(0, "MMMM", 10, 10, 255, 0, 0, 255);
    // Both requests sit at the same position, so wherever green is strong the later request must
    // have covered the red.
    engine.QueueText(0, "MMMM", 10, 10, 0, 255, 0, 255);
    EXPECT_EQ(engine.textQueueCount, 2);
    auto texels = Frame();
    EXPECT_EQ(engine.textQueueCount, 0);
    int green = 0;
    for (uint32_t t : texels) {
        if (Channel(t, 8) < 250) continue;
        ++green;
        EXPECT_LE(Channel(t, 16), 8) << "the later request draws over the earlier";
    }
    EXPECT_GT(green, 50);
    EXPECT_EQ(Lit(Frame()), 0) << "gone in the next frame unless requested again";
}

TEST_F(TextQueueTest, ColourComponentsWrapAt256) {
    ASSERT_EQ(engine.AddFont(30, 0, 700, 1, false, "Arial"), 0);
    engine.QueueText(0, "IIII", 10, 10, 300, 0, -1, 255);  // red 44, blue 255 (-1 & 0xFF)
    int strongest = 0;
    // Only the strongest red matters, since the text's edges are blended at lower strengths.
    for (uint32_t t : Frame()) {
        strongest = std::max(strongest, Channel(t, 16));
        EXPECT_EQ(Channel(t, 8), 0) << "a negative blue spills into no other channel";
    }
    EXPECT_EQ(strongest, 44);
}

TEST_F(TextQueueTest, WidthZeroFontsAreMeasuredNotCut) {
    ASSERT_EQ(engine.AddFont(24, 0, 400, 1, false, "Arial"), 0);
    // The second font has a negative height, and both fonts have width 0; each must still light
    // more than 40 texels for "Hello".
    ASSERT_EQ(engine.AddFont(-20, 0, 400, 1, false, "Arial"), 1);
    for (int font : {0, 1}) {
        SCOPED_TRACE(font);
        engine.QueueText(font, "Hello", 5, 5, 255, 255, 255, 255);
        EXPECT_GT(Lit(Frame()), 40);
    }
}

TEST_F(TextQueueTest, BadRequestsAreRefusedSafely) {
    ASSERT_EQ(engine.AddFont(16, 8, 400, 1, false, "Arial"), 0);
    // Only font 0 exists, so index 1 and index -1 are both refused without queuing anything.
    engine.QueueText(1, "no such font", 0, 0, 255, 255, 255, 255);
    engine.QueueText(-1, "no such font", 0, 0, 255, 255, 255, 255);
    EXPECT_EQ(engine.textQueueCount, 0);
    const std::string longText(1000, 'W');
    engine.QueueText(0, longText.c_str(), 0, 0, 255, 255, 255, 255);
    EXPECT_EQ(std::string(engine.textQueue[0].text), longText.substr(0, 255));
    // The long text already holds slot 0, so slot k holds the request with x equal to k - 1 and
    // the last slot kept has x of kTextQueueSize - 2. The count check needs kTextQueueSize to be
    // at most 151, the one earlier request plus these 150.
    for (int i = 0; i < 150; ++i) engine.QueueText(0, "x", i, 0, 255, 255, 255, 255);
    EXPECT_EQ(engine.textQueueCount, kTextQueueSize) << "requests past the queue are dropped";
    EXPECT_EQ(engine.textQueue[kTextQueueSize - 1].x, kTextQueueSize - 2);
    Frame();
    EXPECT_EQ(engine.textQueueCount, 0);
    // A position far off screen draws nothing and does not overflow the rectangle.
    engine.QueueText(0, longText.c_str(), 2147483000, 2147483000, 255, 255, 255, 255);
    EXPECT_EQ(Lit(Frame()), 0);
}

}  // namespace
