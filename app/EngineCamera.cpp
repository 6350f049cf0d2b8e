// The engine's camera: created and given the configured projection at start-up, deleted at
// shutdown.
#include <new>

#include "app/Engine.h"
#include "engine/render/Camera.h"

bool Engine::CreateCamera() {
    camera = new (std::nothrow) Camera();
    return camera != nullptr;
}

bool Engine::InitCamera() {
    camera->fieldOfView = fieldOfView;
    camera->farPlane = farPlane;
    camera->nearPlane = nearPlane;
    camera->SetProjection();
    return true;
}

void Engine::DeleteCamera() {
    delete camera;
    camera = nullptr;
}
