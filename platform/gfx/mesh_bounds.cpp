/*
 * Computes an axis-aligned box and a bounding sphere around vertex positions spaced by a byte
 * stride, so positions can sit inside larger interleaved vertices. Both functions read each
 * position through At and reject null pointers or zero vertices with E_INVALIDARG, leaving outputs
 * untouched.
 */
#include "platform/gfx/mesh_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gfx {
namespace {

Vector3 At(const Vector3* first, DWORD i, DWORD stride) {
    Vector3 v;
    // memcpy works even when stride leaves the address misaligned for Vector3, and the size_t
    // widening keeps i * stride from wrapping in 32 bits.
    std::memcpy(&v, reinterpret_cast<const BYTE*>(first) + size_t{i} * stride, sizeof v);
    return v;
}

}  // namespace

HRESULT ComputeBoundingBox(const Vector3* first, DWORD count, DWORD stride, Vector3* min, Vector3* max) {
    if (!first || !min || !max || count == 0) return E_INVALIDARG;
    // Both bounds start at the first position, so a single vertex gives a zero-size box.
    Vector3 lo = At(first, 0, stride), hi = lo;
    for (DWORD i = 1; i < count; ++i) {
        const Vector3 v = At(first, i, stride);
        lo = Vector3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = Vector3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    *min = lo;
    *max = hi;
    return S_OK;
}

HRESULT ComputeBoundingSphere(const Vector3* first, DWORD count, DWORD stride, Vector3* center, float* radius) {
    if (!first || !center || !radius || count == 0) return E_INVALIDARG;
    // Summing in double keeps precision over many vertices; for example, (0,0,0) and (2,0,0) give
    // centre (1,0,0) and radius 1.
    double sx = 0, sy = 0, sz = 0;
    for (DWORD i = 0; i < count; ++i) {
        const Vector3 v = At(first, i, stride);
        sx += v.x;
        sy += v.y;
        sz += v.z;
    }
    const Vector3 c(static_cast<float>(sx / count), static_cast<float>(sy / count), static_cast<float>(sz / count));
    float largest = 0.0f;
    for (DWORD i = 0; i < count; ++i) {
        const Vector3 d = At(first, i, stride) - c;
        // Squared distances are compared, and there is one square root at the end.
        largest = std::max(largest, d.x * d.x + d.y * d.y + d.z * d.z);
    }
    *center = c;
    *radius = std::sqrt(largest);
    return S_OK;
}

}  // namespace gfx
