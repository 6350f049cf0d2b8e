/*
 * Caches segments by the path string passed in, and each cache entry holds one reference of its
 * own alongside the caller's. Forgetting an entry drops only that reference, so the segment lives
 * on while callers or playing voices still hold theirs.
 */
#include <algorithm>
#include <utility>

#include "platform/audio/audio.h"

namespace audio {

Loader::~Loader() { ClearCache(GUID_DirectMusicAllTypes); }

HRESULT Loader::LoadObjectFromFile(GUID classId, GUID interfaceId, const char* filePath,
                                   Segment** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (classId != CLSID_DirectMusicSegment || interfaceId != IID_IDirectMusicSegment8 ||
        !filePath)
        return E_INVALIDARG;
    // The match is on the string as given, so two spellings of one file load it twice.
    for (auto& [path, segment] : cache_) {
        if (path == filePath) {
            segment->AddRef();
            *object = segment;
            return S_OK;
        }
    }
    Wave wave;
    if (!ReadWaveFile(filePath, &wave, &lastLoadError_)) return E_FAIL;
    auto* segment = new Segment(std::move(wave));
    // The constructor starts the count at 1, which is the caller's reference; this adds the
    // cache's, making 2.
    segment->AddRef();  // the cache's reference
    cache_.emplace_back(filePath, segment);
    *object = segment;
    return S_OK;
}

HRESULT Loader::ReleaseObjectByUnknown(Segment* object) {
    auto found = std::find_if(cache_.begin(), cache_.end(),
                              [object](const auto& entry) { return entry.second == object; });
    if (found == cache_.end()) return S_FALSE;
    Segment* segment = found->second;
    cache_.erase(found);
    segment->Release();
    return S_OK;
}

HRESULT Loader::ClearCache(GUID classId) {
    if (classId != GUID_DirectMusicAllTypes && classId != CLSID_DirectMusicSegment)
        return E_INVALIDARG;
    // The cache is moved out first, so it is already empty while its segments are released.
    auto cached = std::move(cache_);
    cache_.clear();
    for (auto& entry : cached) entry.second->Release();
    return S_OK;
}

}  // namespace audio
