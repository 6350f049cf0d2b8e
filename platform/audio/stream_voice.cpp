/*
 * Streams 16-bit PCM through one OpenAL source and a fixed set of kBuffers buffers that the
 * Performance creates. free_ holds the buffers not in the source's queue, and queuedFrames_ holds
 * the frame count of each queued buffer in queue order. Reclaim moves finished buffers back to
 * free_ and adds their frames to played_, and Queue fills one free buffer and appends it. Callers
 * therefore call Reclaim before Queue once the free buffers run out. Every method makes the
 * device's context current before it touches OpenAL.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/audio/audio.h"
#include "platform/audio/output_device.h"

namespace audio {

HRESULT Performance::CreateStreamVoice(std::unique_ptr<StreamVoice>* voice) {
    if (!voice) return E_INVALIDARG;
    // Cleared first, so the caller's pointer is empty on every failure path.
    voice->reset();
    if (!output_) return E_FAIL;
    output_->MakeCurrent();
    // Clears any stale error, so the checks below see only these calls.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return E_OUTOFMEMORY;
    ALuint buffers[StreamVoice::kBuffers] = {};
    alGenBuffers(StreamVoice::kBuffers, buffers);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        return E_OUTOFMEMORY;
    }
    // The position is taken relative to the listener, so at the default origin the stream sounds
    // at the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    voice->reset(new StreamVoice(output_, source, buffers));
    return S_OK;
}

StreamVoice::StreamVoice(std::shared_ptr<OutputDevice> output, unsigned int source,
                         const unsigned int (&buffers)[kBuffers])
    : output_(std::move(output)), source_(source) {
    std::copy(std::begin(buffers), std::end(buffers), buffers_);
    free_.assign(std::begin(buffers), std::end(buffers));
}

StreamVoice::~StreamVoice() {
    output_->MakeCurrent();
    alSourceStop(source_);
    alDeleteSources(1, &source_);
    alDeleteBuffers(kBuffers, buffers_);
}

bool StreamVoice::UseOnThisThread() { return output_->UseOnThisThread(); }

void StreamVoice::LeaveThisThread() { OutputDevice::LeaveThisThread(); }

UINT StreamVoice::Reclaim() {
    output_->MakeCurrent();
    alGetError();
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    // Stops once queuedFrames_ is empty, so it never retires more buffers than this voice queued;
    // the frames of each retired buffer move into played_ in queue order.
    while (processed-- > 0 && !queuedFrames_.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) break;
        free_.push_back(buffer);
        played_ += queuedFrames_.front();
        queuedFrames_.erase(queuedFrames_.begin());
    }
    // The number of buffers that Queue can fill right now.
    return static_cast<UINT>(free_.size());
}

HRESULT StreamVoice::Queue(const int16_t* samples, UINT frames, WORD channels, DWORD sampleRate) {
    if (!samples || frames == 0 || (channels != 1 && channels != 2) || sampleRate == 0 ||
        sampleRate > kMaxSampleRate)
        return E_INVALIDARG;
    // The first buffer of an empty queue sets the format; after mono 22050 Hz, a stereo buffer is
    // refused until the queue drains or Stop runs.
    if (queuedFrames_.empty()) {
        channels_ = channels;
        sampleRate_ = sampleRate;
    } else if (channels != channels_ || sampleRate != sampleRate_) {
        return E_INVALIDARG;  // a source's queue holds one format
    }
    if (free_.empty()) return E_FAIL;
    output_->MakeCurrent();
    const ALuint buffer = free_.back();
    alGetError();
    // The size is in bytes; 512 stereo frames give 512 * 2 * 2 = 2048.
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples,
                 static_cast<ALsizei>(static_cast<size_t>(frames) * channels * sizeof(int16_t)),
                 static_cast<ALsizei>(sampleRate));
    alSourceQueueBuffers(source_, 1, &buffer);
    // On failure the buffer stays in free_ and no frames are recorded.
    if (alGetError() != AL_NO_ERROR) return E_FAIL;
    free_.pop_back();
    queuedFrames_.push_back(frames);
    return S_OK;
}

HRESULT StreamVoice::Play() {
    if (queuedFrames_.empty()) return S_FALSE;
    output_->MakeCurrent();
    // alSourcePlay on a playing source restarts it, so only a source that is not playing is
    // started.
    if (!IsSounding()) alSourcePlay(source_);
    return S_OK;
}

HRESULT StreamVoice::Pause() {
    output_->MakeCurrent();
    alSourcePause(source_);
    return S_OK;
}

HRESULT StreamVoice::Stop() {
    output_->MakeCurrent();
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);  // unqueues every buffer, played or not
    // Every buffer is free again, and the frame count starts over from zero.
    free_.assign(std::begin(buffers_), std::end(buffers_));
    queuedFrames_.clear();
    played_ = 0;
    return S_OK;
}

HRESULT StreamVoice::SetVolume(LONG volume) {
    if (volume < kVolumeSilent || volume > kVolumeFull) return E_INVALIDARG;
    output_->MakeCurrent();
    alSourcef(source_, AL_GAIN, VolumeToGain(volume));
    return S_OK;
}

// The offset counts from the first buffer still queued, so played buffers are taken back first.
UINT StreamVoice::OffsetInQueue() {
    Reclaim();
    ALint offset = 0;
    if (!queuedFrames_.empty()) alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    // A negative offset reads as 0.
    return offset > 0 ? static_cast<UINT>(offset) : 0;
}

uint64_t StreamVoice::PlayedFrames() {
    const UINT offset = OffsetInQueue();
    // With 1000 frames retired and an offset of 200, the total is 1200.
    return played_ + offset;
}

UINT StreamVoice::FramesToNextBuffer() {
    const UINT offset = OffsetInQueue();
    if (queuedFrames_.empty()) return 0;
    // With a 512-frame front buffer at offset 300, this returns 212.
    return queuedFrames_.front() > offset ? queuedFrames_.front() - offset : 0;
}

bool StreamVoice::IsSounding() {
    output_->MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace audio
