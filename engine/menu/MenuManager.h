// The menu: runs the menu script (global "MENU") one order a frame, keeps the screen-space
// buttons that scripts hit-test, the images they load from textures/, and the image draws they
// queue for the frame, drawn with the menu effect near the end of the frame.
//
// Screen space: pixels from the top-left corner, y down; a draw covers width x height pixels
// centred on (x, y), turned about its centre.
#pragma once

#include "engine/menu/VideoTexture.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/gfx.h"

class Effect;
class RenderResources;
class ScriptObject;

constexpr int kMenuButtonCapacity = 100;
constexpr int kMenuImageCapacity = 100;
constexpr int kMenuDrawCapacity = 100;

struct MenuButton {
    int id = 0;
    bool round = false;
    float radius = 0.0f;
    int group = 0;
    int x = 0, y = 0;
    int width = 0, height = 0;
};

struct MenuDraw {
    int image = -1;  // -1 for the scope and video draws
    float rotation = 0.0f;
    int width = 0, height = 0;
    int x = 0, y = 0;
    float depth = 0.0f;
    bool blend = false;
    bool video = false;
    bool scope = false;
};

class MenuManager {
public:
    // Draws with render's menu effect and shows its images to the overlay through render's scene
    // inputs.
    explicit MenuManager(RenderResources& render) : render(render) {}
    virtual ~MenuManager();
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    // Loads scripts/ + name as "MENU" with the order "INIT", the menu effect's handles and the
    // quad; false (logged) when the script cannot be read or the quad cannot be made.
    bool LoadMenu(const char* name);
    void RunMenuScript();

    // The new button's id, or -1 when all buttons are used.
    int AddSqrButton(int x, int y, int width, int height, int group);
    int AddRndButton(int x, int y, int radius, int group);
    // The first button of the group, in creation order, under the point; -1 when none. A square
    // button holds the points strictly inside it, a round one those strictly within its radius of
    // (x, y).
    int GetButton(int x, int y, int group) const;

    // The loaded image's index, or -1 (logged) when it cannot be loaded or every slot is used.
    int AddImage(const char* name);
    // The image of a slot; null for an index outside the slots or an emptied slot.
    gfx::Texture* GetImage(int index) const;
    // Releases the slot's image and empties the slot; nothing for an empty or unknown slot.
    void RemoveImage(int index);
    void ReleaseImages();

    // Queue a draw for this frame; an image that is not loaded, or a full queue, queues nothing.
    void DrawImage(int image, float rotation, int height, int width, int x, int y, float depth, bool blend);
    void DrawScopeImage(float rotation, int height, int width, int x, int y, float depth, bool blend);
    void DrawVideoImage(float rotation, int height, int width, int x, int y, float depth, bool blend);
    // Draws the queue in order and empties it.
    void Render();

    // Scaling x rotation about z x translation x the screen's orthographic projection.
    static gfx::Matrix ImageTransform(const MenuDraw& draw, int screenWidth, int screenHeight);

    int GetButtonCount() const { return buttonCount; }
    int GetImageCount() const { return imageCount; }
    int GetDrawCount() const { return drawCount; }
    const MenuDraw& GetDraw(int index) const { return draws[index]; }
    ScriptObject* GetMenuScript() const { return menuScript; }

    // The texture the scope draws show, set by its owner (the weapons' scope target); a draw of
    // it while it is not set shows nothing.
    gfx::BaseTexture* scopeTexture = nullptr;
    // The video the video draws show; while it is closed they show nothing.
    VideoTexture videoTexture;

private:
    bool Queue(const MenuDraw& draw);
    gfx::BaseTexture* DrawTexture(const MenuDraw& draw) const;
    void PublishImages();

    MenuButton buttons[kMenuButtonCapacity];
    int buttonCount = 0;
    MenuDraw draws[kMenuDrawCapacity];
    int drawCount = 0;
    ScriptObject* menuScript = nullptr;
    gfx::Texture* images[kMenuImageCapacity] = {};
    gfx::BaseTexture* publishedImages[kMenuImageCapacity] = {};  // the same, as the overlay reads them
    gfx::VertexBuffer* quad = nullptr;
    int imageCount = 0;
    RenderResources& render;
    Effect* menuEffect = nullptr;
    gfx::D3DXHANDLE worldViewProjHandle = nullptr;
    gfx::D3DXHANDLE posScaleHandle = nullptr;
    gfx::D3DXHANDLE uvOffHandle = nullptr;
    gfx::D3DXHANDLE textureHandle = nullptr;
    bool blendOn = false;
};
