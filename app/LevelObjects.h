// The objects a level owns, created with each level and deleted with it. The engine is built on
// one set, the live level; a level replaced while a frame runs (a script loaded another one) keeps
// its set, retired, until the frame ends, because the script or loop that replaced it may still be
// running on it.
#pragma once

class Model;
class Player;
class Texture;

struct LevelObjects {
    Texture* textures = nullptr;
    int textureCapacity = 0;
    Model* models = nullptr;
    int modelCapacity = 0;
    Player* player = nullptr;
};
