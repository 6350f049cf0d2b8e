/*
 * Runs the menu for the scripts. LoadMenu reads the menu script and registers it as the
 * interpreter global MENU. It also looks up the menu effect's parameter handles and fills a
 * four-vertex quad, and RunMenuScript then runs one script order per call. Scripts add buttons and
 * hit-test them, load textures into fixed image slots and queue image, scope and video draws.
 * Render draws that queue with pass 0 of the menu effect, one quad per draw, and then empties it.
 * Every change to the image slots is republished to the render inputs, so the overlay pass reads
 * the same textures.
 */
#include "engine/menu/MenuManager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Services.h"
#include "engine/render/Effect.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderResources.h"
#include "engine/script/ScriptObject.h"
#include "platform/gfx/d3dx.h"
#include "simscript/skBoundsException.h"
#include "simscript/skException.h"

namespace {

// Position plus one texture coordinate pair, matching kQuadFvf (XYZ and TEX1); Render passes
// sizeof(QuadVertex) as the stream stride.
struct QuadVertex {
    float x, y, z;
    float u, v;
};
// The vertex buffer is filled by a raw memcpy of kUnitQuad, so the struct must keep exactly five
// packed floats.
static_assert(sizeof(QuadVertex) == 20);
constexpr DWORD kQuadFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1;

// The unit quad as a triangle strip, centred on the origin.
constexpr QuadVertex kUnitQuad[4] = {
    {-0.5f, -0.5f, 1.0f, 0.0f, 0.0f},
    {-0.5f, 0.5f, 1.0f, 0.0f, 1.0f},
    {0.5f, -0.5f, 1.0f, 1.0f, 0.0f},
    {0.5f, 0.5f, 1.0f, 1.0f, 1.0f},
};

// May be null before the device exists; every caller here checks before use.
gfx::Device* Device() {
    return GraphicsDevice::Instance()->GetDevice();
}

}  // namespace

// ReleaseImages publishes the slots again, so the render inputs are cleared afterwards; otherwise
// the overlay would keep a pointer into this object's publishedImages array.
MenuManager::~MenuManager() {
    delete menuScript;
    ReleaseImages();
    gfx::SafeRelease(quad);
    render.effectInputs.menuImages = nullptr;
    render.effectInputs.menuImageCount = 0;
}

bool MenuManager::LoadMenu(const char* name) {
    EngineServices* services = Services();
    const char* path = services->ContentPath(folder::kScripts, name);
    // An empty reason means success so far. A name that does not resolve inside the scripts folder
    // fails before any script is built.
    std::string reason = path ? "" : "not a file name inside the program folder";
    // A throwing ScriptObject constructor leaves menuScript null, and the caught message becomes
    // the logged reason.
    try {
        if (path) menuScript = new ScriptObject(path);
    } catch (const skException& error) {
        reason = error.toString().c_str();
    } catch (const skBoundsException& error) {
        reason = error.toString().c_str();
    } catch (...) {
        reason = "the script cannot be read";
    }
    // The script reader takes a missing file for an empty script; a menu needs its file.
    if (menuScript && !menuScript->fileOpened()) reason = "cannot open the file: " + menuScript->GetReadError();
    // The reason is tested first, so SetName and SetOrder are only reached with a built script. A
    // failure in either one fails the load with an empty reason line.
    if (!reason.empty() || !menuScript->SetName("MENU") || !menuScript->SetOrder("INIT")) {
        delete menuScript;
        menuScript = nullptr;
        services->LogError("Could Not Menu Script", path ? path : name);
        services->LogErrorLines(reason.c_str());
        return false;
    }
    // Scripts reach this object through MENU only once the script has passed every check above.
    services->interpreter.addGlobal("MENU", skValue(menuScript, false));

    // A missing menu effect leaves the handles null, and Render then draws nothing, though the
    // load still succeeds.
    menuEffect = render.GetEffect(render.menuEffect);
    if (menuEffect) {
        gfx::Effect* fx = menuEffect->GetEffect();
        worldViewProjHandle = fx->GetParameterByName(nullptr, "matWorldViewProj");
        posScaleHandle = fx->GetParameterByName(nullptr, "PosScale");
        uvOffHandle = fx->GetParameterByName(nullptr, "UVOff");
        textureHandle = fx->GetParameterByName(nullptr, "Tex0");
    }

    gfx::Device* device = Device();
    // Four vertices of 20 bytes: an 80-byte managed buffer, with no usage flags.
    if (!device || FAILED(device->CreateVertexBuffer(sizeof kUnitQuad, 0, kQuadFvf, gfx::D3DPOOL_MANAGED, &quad,
                                                     nullptr)))
        return false;
    void* vertices = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    if (FAILED(quad->Lock(0, 0, &vertices, 0))) return false;
    std::memcpy(vertices, kUnitQuad, sizeof kUnitQuad);
    quad->Unlock();
    // Publishes the slots, empty or not, so the overlay has a valid array from the first frame.
    PublishImages();
    return true;
}

// Does nothing until LoadMenu has succeeded.
void MenuManager::RunMenuScript() {
    if (menuScript) menuScript->RunOrder();
}

int MenuManager::AddSqrButton(int x, int y, int width, int height, int group) {
    // Buttons are never removed, so a button's id equals its slot and follows creation order; with
    // all 100 slots used, the next add returns -1.
    if (buttonCount >= kMenuButtonCapacity) return -1;
    MenuButton& button = buttons[buttonCount];
    button = MenuButton{buttonCount, false, 0.0f, group, x, y, width, height};
    return buttonCount++;
}

int MenuManager::AddRndButton(int x, int y, int radius, int group) {
    if (buttonCount >= kMenuButtonCapacity) return -1;
    MenuButton& button = buttons[buttonCount];
    // A round button keeps width and height at 0, and only its radius is tested.
    button = MenuButton{buttonCount, true, static_cast<float>(radius), group, x, y, 0, 0};
    return buttonCount++;
}

int MenuManager::GetButton(int x, int y, int group) const {
    // Widened so that b.x + b.width and b.y + b.height cannot wrap for coordinates near the int
    // limits.
    const long long px = x, py = y;
    for (int i = 0; i < buttonCount; ++i) {
        const MenuButton& b = buttons[i];
        if (b.group != group) continue;
        if (b.round) {
            const double dx = static_cast<double>(px - b.x), dy = static_cast<double>(py - b.y);
            const double r = b.radius;
            // The comparison is strict. For a button at (100, 100) with radius 10, the point (106,
            // 108) gives 36 + 64 = 100, which is not below 100 and misses; (106, 107) gives 85 and
            // hits.
            if (dx * dx + dy * dy < r * r) return b.id;
        } else if (b.x < px && px < static_cast<long long>(b.x) + b.width && b.y < py &&
                   py < static_cast<long long>(b.y) + b.height) {
            // The edges are excluded: a button with x 10 and width 20 holds px 11 through 29.
            return b.id;
        }
    }
    // Also returned for a group that has no buttons.
    return -1;
}

int MenuManager::AddImage(const char* name) {
    const char* reason = nullptr;
    const char* path = nullptr;
    gfx::Device* device = Device();
    // The checks run in order, and only the first failure's reason is logged.
    // CreateTextureFromFile writes straight into the next slot.
    if (imageCount >= kMenuImageCapacity) reason = "the menu holds as many images as it can";
    else if (!(path = Services()->ContentPath(folder::kTextures, name))) reason = "not a file name inside the program folder";
    else if (!device) reason = "no graphics device";
    else if (FAILED(gfx::CreateTextureFromFile(device, path, &images[imageCount]))) reason = gfx::GetLastTextureFileError();
    if (reason) {
        // The guard keeps a full menu (imageCount equal to the capacity) from writing one past the
        // array.
        if (imageCount < kMenuImageCapacity) images[imageCount] = nullptr;
        Services()->LogError("Could Not Load Menu Texture.", name ? name : "");
        Services()->LogErrorLines(reason);
        return -1;
    }
    // A slot is counted only after its texture loaded. RemoveImage never lowers the count, so
    // indices already handed out stay stable.
    ++imageCount;
    PublishImages();
    return imageCount - 1;
}

gfx::Texture* MenuManager::GetImage(int index) const {
    // Null both for an index outside 0 to imageCount - 1 and for a slot emptied by RemoveImage.
    return index >= 0 && index < imageCount ? images[index] : nullptr;
}

void MenuManager::RemoveImage(int index) {
    if (index < 0 || index >= imageCount) return;
    // The slot becomes null, but imageCount keeps its value, so later images keep their indices
    // and this index is never reused.
    gfx::SafeRelease(images[index]);
    PublishImages();
}

void MenuManager::ReleaseImages() {
    // Resets the count, so the next AddImage starts again at index 0.
    for (int i = 0; i < imageCount; ++i) gfx::SafeRelease(images[i]);
    imageCount = 0;
    PublishImages();
}

// The overlay pass shows menu images too.
void MenuManager::PublishImages() {
    // Every slot is copied, not only the counted ones; the overlay takes the count to know how
    // many to read.
    for (int i = 0; i < kMenuImageCapacity; ++i) publishedImages[i] = images[i];
    render.effectInputs.menuImages = publishedImages;
    render.effectInputs.menuImageCount = imageCount;
}

bool MenuManager::Queue(const MenuDraw& draw) {
    // A full queue drops the draw with no log. Only Render empties the queue.
    if (drawCount >= kMenuDrawCapacity) return false;
    draws[drawCount++] = draw;
    return true;
}

void MenuManager::DrawImage(int image, float rotation, int height, int width, int x, int y, float depth, bool blend) {
    // The image is checked when queued; one removed before Render is skipped there.
    if (!GetImage(image)) return;
    // The parameters take height before width, while MenuDraw stores width before height.
    Queue(MenuDraw{image, rotation, width, height, x, y, depth, blend, false, false});
}

void MenuManager::DrawScopeImage(float rotation, int height, int width, int x, int y, float depth, bool blend) {
    // Image -1: the texture is taken from scopeTexture only when Render runs, so it may be set
    // after queueing.
    Queue(MenuDraw{-1, rotation, width, height, x, y, depth, blend, false, true});
}

void MenuManager::DrawVideoImage(float rotation, int height, int width, int x, int y, float depth, bool blend) {
    Queue(MenuDraw{-1, rotation, width, height, x, y, depth, blend, true, false});
}

// For a 64 x 32 draw at (400, 300) on an 800 x 600 screen with rotation 0, the unit quad's corners
// become x 368 to 432 and y 284 to 316. The projection maps x 0 to 800 onto -1 to 1 and y 600 to 0
// onto -1 to 1, so y grows downwards. The quad's z of 1 plus depth is mapped through the 0 to 100
// depth range.
gfx::Matrix MenuManager::ImageTransform(const MenuDraw& draw, int screenWidth, int screenHeight) {
    gfx::Matrix scaling, rotation, translation, projection, result;
    gfx::MatrixScaling(&scaling, static_cast<float>(draw.width), static_cast<float>(draw.height), 1.0f);
    gfx::MatrixRotationZ(&rotation, draw.rotation);
    gfx::MatrixTranslation(&translation, static_cast<float>(draw.x), static_cast<float>(draw.y), draw.depth);
    gfx::MatrixOrthoOffCenterLH(&projection, 0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight),
                                0.0f, 0.0f, 100.0f);
    // With row vectors, scaling comes first, then rotation about the origin (the quad's centre),
    // then translation, so the image turns about its own centre.
    gfx::MatrixMultiply(&result, &scaling, &rotation);
    gfx::MatrixMultiply(&result, &result, &translation);
    gfx::MatrixMultiply(&result, &result, &projection);
    return result;
}

gfx::BaseTexture* MenuManager::DrawTexture(const MenuDraw& draw) const {
    // Video is tested before scope, and only then the image slot.
    if (draw.video) return videoTexture;
    if (draw.scope) return scopeTexture;
    return GetImage(draw.image);
}

void MenuManager::Render() {
    gfx::Device* device = Device();
    // The queue is emptied even when nothing can be drawn, so draws never pile up across frames.
    if (drawCount == 0 || !menuEffect || !device || !quad) {
        drawCount = 0;
        return;
    }
    gfx::Effect* fx = menuEffect->GetEffect();
    // Every draw uses the same quad, so the vertex format and stream are set once per Render.
    device->SetFVF(kQuadFvf);
    device->SetStreamSource(0, quad, 0, sizeof(QuadVertex));
    fx->SetTechnique(menuEffect->GetTechnique());
    // All draws use pass 0; only the texture and the matrix change between them.
    fx->Begin(nullptr, 0);
    fx->Pass(0);
    for (int i = 0; i < drawCount; ++i) {
        const MenuDraw& draw = draws[i];
        // blendOn keeps the last alpha-blend state set, across draws and across frames, so the
        // render state is written only when it changes.
        if (draw.blend != blendOn) {
            device->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, draw.blend ? TRUE : FALSE);
            blendOn = draw.blend;
        }
        gfx::BaseTexture* texture = DrawTexture(draw);
        if (!texture) continue;  // a removed image, or no scope or video yet
        // Reads the screen size at each draw, so a resize takes effect on the next frame.
        const gfx::Matrix transform = ImageTransform(draw, Services()->screenWidth, Services()->screenHeight);
        fx->SetTexture(textureHandle, texture);
        fx->SetMatrix(worldViewProjHandle, &transform);
        // Four strip vertices make two triangles.
        device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2);
    }
    fx->End();
    // Each frame's script must queue its draws again.
    drawCount = 0;
}
