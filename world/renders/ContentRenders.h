// The content tool's pictures, drawn with the fixed-function pipeline into a render target of
// their own and saved as BMP files in the program folder: the level's world objects and forests
// from above ("TopView.bmp", a map image), and one model from four sides ("side01.bmp" to
// "side04.bmp", the pictures flat far versions of a model are made from). Each draws between a
// scene begin and end of its own, outside the frame, and gives the device back its own surfaces.
#pragma once

#include <span>

#include "platform/gfx/math.h"

class Camera;
class MaterialsManager;
class ModelLoader;
class RenderResources;
class TextureLoader;
class WorldManager;

// One forest as the top view draws it: where each tree stands, and the model shown near.
struct ContentForest {
    const gfx::Matrix* trees;
    int treeCount;
    int nearModel;
};

// An orthographic view of width x height world units from eye towards at, up along +y.
struct TopView {
    gfx::Vector3 eye;
    gfx::Vector3 at;
    float width;
    float height;
    float nearPlane;
    float farPlane;
};

class ContentRenders {
public:
    static constexpr unsigned kTopViewSize = 1024;
    static constexpr unsigned kSideViewSize = 512;
    static constexpr const char* kTopViewFile = "TopView.bmp";
    static constexpr const char* kSideViewFiles[4] = {"side01.bmp", "side02.bmp", "side03.bmp", "side04.bmp"};

    ContentRenders(RenderResources& resources, TextureLoader& textures, ModelLoader& models,
                   const MaterialsManager& materials);

    // Every world object (drawn or not, progressive meshes at full detail) in preset material 3
    // with its textures, every tree black in preset material 1, on white. world may be null (no
    // level: a blank picture). False, logged, when the view is refused (a size not above 0 or not
    // finite, a far plane not beyond the near one) or the target cannot be made ("No RT") or the
    // picture not saved (its path); the two failures are shown in a message box as well.
    bool RenderTopView(const TopView& view, const WorldManager* world, std::span<const ContentForest> forests);

    // The model at (0, 0, distance) seen from the camera's projection at the origin looking towards
    // (0, lookHeight, distance), turned a quarter more for each picture, alpha-tested at 16 on
    // white. The camera's eye becomes (0, lookHeight, 0). False, logged, when the numbers are
    // refused (not finite, distance 0), the model is not loaded, the target cannot be made, or a
    // picture cannot be saved (logged; the others still are).
    bool RenderSideViews(Camera& camera, float lookHeight, float distance, int model);

private:
    // The model's subsets, with their textures (none for a material without one) or as they are.
    void DrawModel(int model, bool textured);

    RenderResources& resources;
    TextureLoader& textureLoader;
    ModelLoader& modelLoader;
    const MaterialsManager& materials;
};
