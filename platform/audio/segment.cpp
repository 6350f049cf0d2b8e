/*
 * Reference-counted holder of one Wave that can be downloaded into at most one Performance at a
 * time. Download and Unload only check their argument and hand the work to the Performance. The
 * last Release unloads the segment from its performance before deleting it. A repeat count is
 * either DMUS_SEG_REPEAT_INFINITE or at most kMaxFiniteRepeats.
 */
#include "platform/audio/audio.h"

#include <utility>

namespace audio {

Segment::Segment(Wave wave) : wave_(std::move(wave)) {}

Segment::~Segment() = default;

ULONG Segment::AddRef() { return ++references_; }

ULONG Segment::Release() {
    const ULONG left = --references_;
    if (left == 0) {
        if (performance_) performance_->UnloadSegment(this);
        delete this;
    }
    return left;
}

HRESULT Segment::Download(Performance* performance) {
    if (!performance) return E_INVALIDARG;
    // Already downloaded to this performance: S_FALSE and nothing is done.
    if (performance_ == performance) return S_FALSE;
    if (performance_) return E_FAIL;  // one performance at a time
    return performance->DownloadSegment(this);
}

HRESULT Segment::Unload(Performance* performance) {
    if (!performance) return E_INVALIDARG;
    // Downloaded to another performance or to none: S_FALSE, as there is nothing to undo.
    if (performance_ != performance) return S_FALSE;
    return performance->UnloadSegment(this);
}

HRESULT Segment::SetRepeats(DWORD repeats) {
    if (repeats != DMUS_SEG_REPEAT_INFINITE && repeats > kMaxFiniteRepeats) return E_INVALIDARG;
    repeats_ = repeats;
    return S_OK;
}

HRESULT Segment::GetRepeats(DWORD* repeats) const {
    if (!repeats) return E_INVALIDARG;
    *repeats = repeats_;
    return S_OK;
}

}  // namespace audio
