// The menu's video: a film from "stream/" played into a texture that the menu's video draws and
// the level's "VIDEO.bmp" materials show (GetTexture, asked at each draw). The film's thread
// writes the texture's texels; the graphics layer uploads them when the main thread next uses it.
// Picture only: a film's sound is not played.
#pragma once

#include <atomic>
#include <memory>

#include "platform/gfx/gfx.h"

namespace media {
class Video;
}

class VideoTexture {
public:
    VideoTexture();
    ~VideoTexture();  // Close
    VideoTexture(const VideoTexture&) = delete;
    VideoTexture& operator=(const VideoTexture&) = delete;

    // Closes the current film, opens the file at path into a texture of its size and plays it.
    // 1, or 0 with "Failed To Load Video:", the path and the reason logged and nothing kept. The
    // closed film's last picture stays on show until the new film's first picture is in.
    int Open(gfx::Device* device, const char* path);
    // 0 when closed; otherwise takes the film's state (the end sets the finished flag, a damaged
    // file is logged once) and returns 1.
    int PollEvents();
    bool IsFinished() const { return finished; }
    int Play();  // clears the finished flag; resumes, or starts again after the end
    int Stop();
    int Close();  // stops the film and releases the textures: GetTexture is null after
    // The texture to draw: the film's once its first picture is in, until then the last picture
    // of the film before (or null: nothing to show). Null while closed.
    gfx::Texture* GetTexture() const { return firstPictureIn.load() ? texture : previous; }

private:
    void ReportProblem();
    // The film before's texture once the new film shows its own picture.
    void ReleasePrevious();

    std::unique_ptr<media::Video> video;
    gfx::Texture* texture = nullptr;
    // A new texture holds no picture until the film's thread has copied its first one in; drawn
    // before that, it would show black.
    std::atomic<bool> firstPictureIn{false};
    gfx::Texture* previous = nullptr;  // the last picture of the film before, its thread ended
    bool finished = false;
};
