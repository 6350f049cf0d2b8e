// Without a menu manager (its start-up step failed) nothing is drawn or loaded, and the queries
// answer -1.
#include "engine/menu/MenuCommands.h"

#include "engine/core/Services.h"
#include "engine/menu/MenuManager.h"
#include "engine/render/RenderResources.h"

namespace {

// Read on every call, so each command follows whatever manager the services hold at that moment.
MenuManager* Menu() {
    return Services()->menuManager;
}

// Script arguments arrive as image, height, width, x, y, rotation, depth, blend; rotation is moved
// to second place for the manager's call.
void DrawImage(ScriptCommandCall& call) {
    const int image = call.Int(0);
    const int height = call.Int(1), width = call.Int(2);
    const int x = call.Int(3), y = call.Int(4);
    const float rotation = call.Float(5), depth = call.Float(6);
    const bool blend = call.Bool(7);
    if (MenuManager* menu = Menu()) menu->DrawImage(image, rotation, height, width, x, y, depth, blend);
}

// Same as DrawImage with no image index: the scope image is fixed, and rotation again moves ahead
// of height.
void DrawScopeImage(ScriptCommandCall& call) {
    const int height = call.Int(0), width = call.Int(1);
    const int x = call.Int(2), y = call.Int(3);
    const float rotation = call.Float(4), depth = call.Float(5);
    const bool blend = call.Bool(6);
    if (MenuManager* menu = Menu()) menu->DrawScopeImage(rotation, height, width, x, y, depth, blend);
}

// The result stays -1 when the name argument cannot be read or there is no manager; otherwise it
// is the manager's index.
void AddImage(ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    int image = -1;
    if (call.Text(0, name, sizeof name) && Menu()) image = Menu()->AddImage(name);
    call.result = image;
}

// Shown by the next frame only; an index that is not a loaded menu image is refused.
void DrawOverlay(ScriptCommandCall& call) {
    const int image = call.Int(0);
    // A second call in the same frame overwrites the stored index, so only the last valid image is
    // shown.
    if (image == -1 || !Menu() || !Menu()->GetImage(image)) return;
    RenderResources& render = *Services()->renderResources;
    render.overlayImage = image;
    render.overlayFlag = true;
}

void RemoveImage(ScriptCommandCall& call) {
    const int image = call.Int(0);
    // Only -1 is filtered here; any other index goes to the manager as it is.
    if (image != -1 && Menu()) Menu()->RemoveImage(image);
}

void AddRndButton(ScriptCommandCall& call) {
    const int x = call.Int(0), y = call.Int(1), radius = call.Int(2), group = call.Int(3);
    // The group is stored with the button; GetButton tests only buttons of the group it is given.
    call.result = Menu() ? Menu()->AddRndButton(x, y, radius, group) : -1;
}

void AddSqrButton(ScriptCommandCall& call) {
    const int x = call.Int(0), y = call.Int(1), width = call.Int(2), height = call.Int(3), group = call.Int(4);
    call.result = Menu() ? Menu()->AddSqrButton(x, y, width, height, group) : -1;
}

void GetButton(ScriptCommandCall& call) {
    const int x = call.Int(0), y = call.Int(1), group = call.Int(2);
    // The result is whatever the manager reports for the point in that group, or -1 without a
    // manager.
    call.result = Menu() ? Menu()->GetButton(x, y, group) : -1;
}

constexpr ScriptCommand kRows[] = {
    {cmdDrawImage, DrawImage},
    {cmdAddImage, AddImage},
    {cmdDrawOverlay, DrawOverlay},
    {cmdRemoveImage, RemoveImage},
    {cmdDrawScopeImage, DrawScopeImage},
    {cmdAddRndButton, AddRndButton},
    {cmdAddSqrButton, AddSqrButton},
    {cmdGetButton, GetButton},
};

}  // namespace

ScriptCommandTable MenuCommands() {
    return kRows;
}
