// Without a menu manager (its start-up step failed) there is no video: the commands do nothing,
// "PlayVideoTrack" stores false and "IsVideoAtEnd" 0.
#include "engine/menu/VideoCommands.h"

#include "engine/core/Services.h"
#include "engine/menu/MenuManager.h"
#include "engine/render/GraphicsDevice.h"

namespace {

VideoTexture* Video() {
    MenuManager* menu = Services()->menuManager;
    return menu ? &menu->videoTexture : nullptr;
}

// The film's path is not media-logged. A name that could leave "stream/" is refused and logged (a
// name too long for an argument is logged by the argument's reader); like a failed open, it
// leaves the video closed.
void PlayVideoTrack(ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    const bool fits = call.Text(0, name, sizeof name);
    call.result = false;
    VideoTexture* video = Video();
    if (!video) return;
    EngineServices& services = *Services();
    const char* path = fits ? services.ProgramPath(folder::kStream, name) : nullptr;
    if (!path) {
        video->Close();
        if (fits) {
            services.LogError("Failed To Load Video:", name);
            services.LogError("not a file name inside the program folder");
        }
        return;
    }
    call.result = video->Open(GraphicsDevice::Instance()->GetDevice(), path) == 1;
}

void UpdateVideo(ScriptCommandCall&) {
    if (VideoTexture* video = Video()) video->PollEvents();
}

void DrawVideoImage(ScriptCommandCall& call) {
    const int height = call.Int(0), width = call.Int(1);
    const int x = call.Int(2), y = call.Int(3);
    const float rotation = call.Float(4), depth = call.Float(5);
    const bool blend = call.Bool(6);
    if (MenuManager* menu = Services()->menuManager) menu->DrawVideoImage(rotation, height, width, x, y, depth, blend);
}

void StopVideo(ScriptCommandCall&) {
    if (VideoTexture* video = Video()) video->Stop();
}

void FreeVideo(ScriptCommandCall&) {
    if (VideoTexture* video = Video()) video->Close();
}

void IsVideoAtEnd(ScriptCommandCall& call) {
    const VideoTexture* video = Video();
    call.result = video && video->IsFinished() ? 1 : 0;
}

constexpr ScriptCommand kRows[] = {
    {cmdPlayVideoTrack, PlayVideoTrack},
    {cmdUpdateVideo, UpdateVideo},
    {cmdDrawVideoImage, DrawVideoImage},
    {cmdStopVideo, StopVideo},
    {cmdFreeVideo, FreeVideo},
    {cmdIsVideoAtEnd, IsVideoAtEnd},
};

}  // namespace

ScriptCommandTable VideoCommands() {
    return kRows;
}
