#include "engine/menu/VideoTexture.h"

#include <string>

#include "engine/core/Services.h"
#include "platform/gfx/d3dx.h"
#include "platform/media/media.h"

namespace {

// The texture for a film of the video's size whose pictures can be copied in (A8R8G8B8, or the
// A1R5G5B5 a device may give instead); null with the reason otherwise.
gfx::Texture* MakeTexture(gfx::Device* device, const media::Video& video, gfx::Format* format,
                          std::string* reason) {
    gfx::Texture* texture = nullptr;
    if (FAILED(gfx::CreateTexture(device, video.Width(), video.Height(), 1, 0, gfx::D3DFMT_A8R8G8B8,
                                  gfx::D3DPOOL_MANAGED, &texture)) ||
        !texture) {
        *reason = "the texture cannot be made";
        return nullptr;
    }
    gfx::SurfaceDesc desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc)) ||
        (desc.Format != gfx::D3DFMT_A8R8G8B8 && desc.Format != gfx::D3DFMT_A1R5G5B5)) {
        gfx::SafeRelease(texture);
        *reason = "the texture has no format a picture can be copied into";
        return nullptr;
    }
    *format = desc.Format;
    return texture;
}

}  // namespace

VideoTexture::VideoTexture() = default;

VideoTexture::~VideoTexture() {
    Close();
}

int VideoTexture::Open(gfx::Device* device, const char* path) {
    // The film before keeps showing its last picture; its thread has ended once it is closed.
    gfx::Texture* lastPicture = GetTexture();
    if (lastPicture) lastPicture->AddRef();
    Close();
    previous = lastPicture;
    std::string reason = "no graphics device";
    gfx::Caps caps{};
    if (device && SUCCEEDED(device->GetDeviceCaps(&caps)))
        video = media::Video::Open(path, caps.MaxTextureWidth, caps.MaxTextureHeight, &reason);
    gfx::Format format = gfx::D3DFMT_A8R8G8B8;
    if (video) texture = MakeTexture(device, *video, &format, &reason);
    if (!texture) {
        video.reset();
        gfx::SafeRelease(previous);
        if (EngineServices* services = Services()) {
            services->LogError("Failed To Load Video:", path);
            services->LogErrorLines(reason.c_str());
        }
        return 0;
    }
    // Runs on the film's thread; the texture outlives every call (Close ends the film first).
    gfx::Texture* target = texture;
    std::atomic<bool>* pictureIn = &firstPictureIn;
    const UINT width = video->Width(), height = video->Height();
    video->SetSink([target, pictureIn, format, width, height](const media::Picture& picture) {
        gfx::LockedRect locked{};
        if (FAILED(target->LockRect(0, &locked, nullptr, 0))) return;
        media::CopyPicture(picture, locked.pBits, locked.Pitch, format, width, height);
        target->UnlockRect(0);
        pictureIn->store(true);
    });
    Play();
    return 1;
}

int VideoTexture::PollEvents() {
    if (!video) return 0;
    ReleasePrevious();
    finished = video->IsEnded();
    ReportProblem();
    return 1;
}

int VideoTexture::Play() {
    finished = false;
    if (video) video->Play();
    return 1;
}

int VideoTexture::Stop() {
    if (video) video->Stop();
    return 1;
}

int VideoTexture::Close() {
    if (video) {
        ReportProblem();
        video.reset();  // ends the film's thread: no picture is written after this
    }
    gfx::SafeRelease(texture);
    gfx::SafeRelease(previous);
    firstPictureIn = false;
    return 1;
}

void VideoTexture::ReleasePrevious() {
    if (firstPictureIn) gfx::SafeRelease(previous);
}

void VideoTexture::ReportProblem() {
    const std::string problem = video->TakeProblem();
    if (problem.empty()) return;
    const std::string line = "Video Ended Early: " + problem;
    if (EngineServices* services = Services()) services->LogError(line.c_str());
}
