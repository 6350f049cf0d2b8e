// Colour conversions and functions of math.h.
#include <algorithm>

#include "platform/gfx/math.h"

namespace gfx {

namespace {

// Takes the byte at the given shift and maps 0..255 to 0..1, so 0x80 becomes 128 / 255, about
// 0.502.
float ChannelToFloat(DWORD argb, int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; }

// Adding 0.5 before truncating rounds to the nearest byte: 0.5 gives 127.5 + 0.5, which truncates
// to 128. The min keeps the result inside one byte before the shift.
DWORD FloatToChannel(float value, int shift) {
    const float clamped = std::clamp(value, 0.0f, 1.0f);  // NaN stays NaN and is caught below
    const DWORD byte = clamped >= 0.0f ? static_cast<DWORD>(clamped * 255.0f + 0.5f) : 0;
    return std::min<DWORD>(byte, 255) << shift;
}

}  // namespace

// Alpha comes from the top byte, then red, green and blue, matching the 0xAARRGGBB layout.
Color::Color(DWORD argb)
    : r(ChannelToFloat(argb, 16)), g(ChannelToFloat(argb, 8)), b(ChannelToFloat(argb, 0)),
      a(ChannelToFloat(argb, 24)) {}

// Each channel sits in its own byte, so OR-ing them packs the value. 0xFF804000 converts back to
// itself because 128 / 255 * 255 + 0.5 truncates to 128.
Color::operator DWORD() const {
    return FloatToChannel(a, 24) | FloatToChannel(r, 16) | FloatToChannel(g, 8) | FloatToChannel(b, 0);
}

// The whole result is built before it is stored, so out may alias a or b. t is not clamped, so
// values outside 0..1 extrapolate, alpha included.
Color* ColorLerp(Color* out, const Color* a, const Color* b, float t) {
    *out = *a + (*b - *a) * t;
    return out;
}

// Multiplies each channel, alpha included, with no clamping.
Color* ColorModulate(Color* out, const Color* a, const Color* b) {
    *out = Color(a->r * b->r, a->g * b->g, a->b * b->b, a->a * b->a);
    return out;
}

Color* ColorScale(Color* out, const Color* c, float s) {
    *out = *c * s;
    return out;
}

}  // namespace gfx
