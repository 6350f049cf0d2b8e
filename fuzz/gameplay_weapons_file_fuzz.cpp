// Weapons file: any bytes read without a fault. MODEL# reads the named X file of the demo's
// models folder and builds its mesh and scope material without a device, as the X-file fuzzers do.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data_file.h"
#include "engine/core/HashManager.h"
#include "engine/core/KeywordReader.h"
#include "gameplay/weapons/WeaponMeshLoader.h"
#include "gameplay/weapons/WeaponsFile.h"
#include "platform/os/files.h"
#include "xfile_fuzz.h"

namespace {

struct DeviceFreeModels : WeaponModelLoader {
    bool Load(const char* file, WeaponModel& model) override {
        FILE* in = os::OpenFileBeneath(OSTREL_FUZZ_MODELS, file, "rb");
        if (!in) return false;
        std::string text;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
        std::fclose(in);
        std::vector<gfx::XMaterial> materials;
        if (!ReadAndBuildMesh(text, &materials)) return false;
        std::vector<const char*> names;
        for (const gfx::XMaterial& material : materials)
            names.push_back(material.hasTexture ? material.textureFilename.c_str() : nullptr);
        model.materialCount = static_cast<DWORD>(materials.size());
        model.scopeMaterial = FindScopeMaterial(names.data(), names.size());
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static HashManager* names = [] {
        auto* table = new HashManager();
        table->AddParticleName("sparks", 0);
        table->AddParticleName("smoke", 1);
        return table;
    }();
    KeywordReader reader;
    if (!reader.Open(WriteScratchFile(data, size))) return 0;
    DeviceFreeModels models;
    std::vector<Weapon> weapons;
    ReadWeaponsFile(reader, "fuzz", names, models, weapons);
    return 0;
}
