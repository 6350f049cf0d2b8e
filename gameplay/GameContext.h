// What the gameplay layer's script commands and variables act on: the owner's player slot (always
// the live level's player, null without one), its camera and its camera mode. The owner fills it
// once, when it is made; nothing in it is owned here.
#pragma once

class Camera;
class Player;

struct GameContext {
    Player* const* player = nullptr;
    Camera* const* camera = nullptr;
    int* cameraMode = nullptr;

    Player* GetPlayer() const { return player ? *player : nullptr; }
    Camera* GetCamera() const { return camera ? *camera : nullptr; }
};

// The owner's context; an empty one while no owner has set it (a part tested on its own).
GameContext& Game();
void SetGameContext(const GameContext& context);
