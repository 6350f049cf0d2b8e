#include "app/commands/ContentRenderCommands.h"

#include "app/Engine.h"

namespace {

constexpr float kTopViewNearPlane = 0.1f;
constexpr float kTopViewLookBack = 2.0f;

// Looks down at the ground below the eye, tilted slightly so that up (+y) is never the view axis;
// the program ends at the next frame whether or not the picture was made.
void RenderTopView(ScriptCommandCall& call) {
    const gfx::Vector3 eye(call.Float(0), call.Float(1), call.Float(2));
    const gfx::Vector3 at(eye.x, 0.0f, eye.z - kTopViewLookBack);
    g_engine->RenderTopView(eye, at, call.Float(3), call.Float(4), kTopViewNearPlane, call.Float(5));
    g_engine->quit = true;
}

void RenderLODTex(ScriptCommandCall& call) {
    char model[kTextArgumentSize];
    const bool fits = call.Text(2, model, sizeof model);
    g_engine->RenderSideViews(call.Float(0), call.Float(1), fits ? model : nullptr);
    os::PostQuitMessage(0);
}

constexpr ScriptCommand kRows[] = {
    {cmdRenderTopView, RenderTopView},
    {cmdRenderLODTex, RenderLODTex},
};

}  // namespace

ScriptCommandTable ContentRenderCommands() {
    return kRows;
}
