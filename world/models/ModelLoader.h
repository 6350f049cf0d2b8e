// The level's model array as the world objects see it: a model loaded by name into the array (its
// index, or -1 when it cannot be loaded) and the loaded entry at an index. The owner implements it.
#pragma once

class Model;

class ModelLoader {
public:
    virtual ~ModelLoader() = default;
    virtual int LoadModel(const char* name) = 0;
    // Null for -1 or an index that holds no loaded model.
    virtual Model* GetModelEntry(int index) = 0;
};
