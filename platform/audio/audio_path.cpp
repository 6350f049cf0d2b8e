/*
 * Stores an audio path's volume, active flag and 3D position, and hands each change to the owning
 * performance's ApplyPath, which pushes gain and position to the path's voices. Once the
 * performance has closed down (performance_ null), every change returns E_FAIL, but the path can
 * still be released.
 */
#include <cmath>

#include "platform/audio/audio.h"

namespace audio {

// For example, -600 gives 10^-0.3, about 0.5, and kVolumeSilent (-9600) gives 10^-4.8, which is
// near zero but not zero.
float VolumeToGain(LONG volume) { return static_cast<float>(std::pow(10.0, volume / 2000.0)); }

AudioPath::AudioPath(Performance* performance, DWORD type, bool active)
    : performance_(performance), type_(type), active_(active) {}

ULONG AudioPath::AddRef() { return ++references_; }

ULONG AudioPath::Release() {
    const ULONG left = --references_;
    if (left == 0) {
        // Removes the path from the performance's list, so CloseDown never touches a freed path.
        if (performance_) std::erase(performance_->paths_, this);
        delete this;
    }
    return left;
}

HRESULT AudioPath::SetVolume(LONG volume, DWORD /*duration*/) {
    if (volume < kVolumeSilent || volume > kVolumeFull) return E_INVALIDARG;
    if (!performance_) return E_FAIL;
    volume_ = volume;
    performance_->ApplyPath(this);
    return S_OK;
}

HRESULT AudioPath::Activate(BOOL activate) {
    if (!performance_) return E_FAIL;
    active_ = activate != FALSE;
    performance_->ApplyPath(this);
    return S_OK;
}

HRESULT AudioPath::SetPosition(float x, float y, float z) {
    if (!performance_ || type_ != DMUS_APATH_DYNAMIC_3D) return E_FAIL;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return E_INVALIDARG;
    position_[0] = x;
    position_[1] = y;
    position_[2] = z;
    performance_->ApplyPath(this);
    return S_OK;
}

}  // namespace audio
