// The configuration file: limits, switches, render targets, camera, volume and file names.
#include "engine/core/Configuration.h"

#include <cstring>

#include "engine/core/FaultCount.h"
#include "engine/core/KeywordReader.h"
#include "engine/core/Services.h"
#include "simscript/skNumber.h"

namespace {

// The codes the render target settings hold; Target maps the file's choices 0, 1 and 2 onto them,
// and the defaults use them directly.
constexpr int kD3dFormatA8R8G8B8 = 21;
constexpr int kD3dFormatR16F = 111;
constexpr int kD3dFormatShadow = 41;

// Limits beyond these are taken for typing errors: they would ask for arrays of gigabytes.
constexpr int kMaxCapacity = 100000;
// Render target sizes are accepted from 1 up to this many.
constexpr int kMaxTargetSize = 8192;

// Copies at most kFileNameSize - 1 characters and always terminates; Name rejects longer names
// before they get here.
void SetName(char (&field)[kFileNameSize], const char* name) {
    std::strncpy(field, name, kFileNameSize - 1);
    field[kFileNameSize - 1] = '\0';
}

// Applies one configuration file to one Configuration: each keyword handler pulls its own values
// from the shared reader, and one FaultCount counts the values ignored in this file.
class ConfigurationReader {
public:
    ConfigurationReader(Configuration& settings, KeywordReader& reader, const char* fileName)
        : settings(settings), reader(reader), fileName(fileName) {}

    // The keyword is copied: reading its values reuses the reader's token buffer.
    void ReadAll() {
        while (const char* token = reader.Next()) {
            char key[KeywordReader::kTokenSize];
            std::memcpy(key, token, sizeof key);
            Apply(key);
        }
        // Prints only when more values were ignored than were named one by one.
        ignored.Log("Ignored Configuration Values:", fileName);
    }

private:
    // Keys match exactly and case-sensitively. An unmatched token consumes nothing, so the token
    // after it is tried as a key in turn. A key that ends the file changes nothing.
    void Apply(const char* key) {
        if (std::strcmp(key, "MAXSOUNDS#") == 0) Capacity(key, settings.maxSounds);
        else if (std::strcmp(key, "WORLDSCALE#") == 0) WorldScale(key);
        else if (std::strcmp(key, "MAXPAWNS#") == 0) Capacity(key, settings.maxPawns);
        else if (std::strcmp(key, "WORLDSHADOWS#") == 0) Switch(settings.worldShadows);
        else if (std::strcmp(key, "TOONDEPTH#") == 0) Switch(settings.toonDepth);
        else if (std::strcmp(key, "MAXTERRAINS#") == 0) Capacity(key, settings.maxTerrains);
        else if (std::strcmp(key, "MAXEFFECTS#") == 0) Capacity(key, settings.maxEffects);
        else if (std::strcmp(key, "MAXFONTS#") == 0) Capacity(key, settings.maxFonts);
        else if (std::strcmp(key, "MAXTEXTURES#") == 0) Capacity(key, settings.maxTextures);
        else if (std::strcmp(key, "MAXMODELS#") == 0) Capacity(key, settings.maxModels);
        else if (std::strcmp(key, "MAXSEGMENTS#") == 0) Capacity(key, settings.maxSegments);
        else if (std::strcmp(key, "USEGLOW#") == 0) Switch(settings.useGlow);
        else if (std::strcmp(key, "DEPTHSHADOW#") == 0) Switch(settings.depthShadow);
        else if (std::strcmp(key, "PROJSHADOW#") == 0) Switch(settings.projectedShadow);
        else if (std::strcmp(key, "FARNEARFOV#") == 0) FarNearFov(key);
        else if (std::strcmp(key, "VOLUME#") == 0) Volume(key);
        else if (std::strcmp(key, "GLOWTARGET#") == 0) Target(key, settings.glowTargetFormat, settings.glowTargetSize);
        else if (std::strcmp(key, "SHADOWTARGET#") == 0)
            Target(key, settings.shadowTargetFormat, settings.shadowTargetSize);
        else if (std::strcmp(key, "PROJECTTARGET#") == 0)
            Target(key, settings.projectTargetFormat, settings.projectTargetSize);
        else if (std::strcmp(key, "POINTLIST#") == 0) PointList();
        else if (std::strcmp(key, "MENU#") == 0) Name(key, settings.menuFile);
        else if (std::strcmp(key, "GAME#") == 0) Name(key, settings.gameFile);
        else if (std::strcmp(key, "WEAPONS#") == 0) Name(key, settings.weaponsFile);
        else if (std::strcmp(key, "SOUNDS#") == 0) Name(key, settings.soundsFile);
        else if (std::strcmp(key, "PARTICLE#") == 0) Name(key, settings.particleFile);
        else if (std::strcmp(key, "BULLETS#") == 0) Name(key, settings.projectileFile);
        // any other token is a comment or a stray word
    }

    // Every ignored value is counted; only the first kNamedFaults of the file are logged with
    // their key.
    void Ignore(const char* key) {
        EngineServices* services = Services();
        if (ignored.Add() && services) services->LogError("Ignored Configuration Value:", key);
    }

    // Accepts 1 to 100000: "0", "-5" and "250000" are ignored, and text without leading digits
    // parses to 0 and is ignored too.
    void Capacity(const char* key, int& field) {
        const char* value = reader.Next();
        if (!value) return;
        const int number = ParseInt(value);
        if (number <= 0 || number > kMaxCapacity) return Ignore(key);
        field = number;
    }

    // The value is read as a real number and turned into an int by skFloatToInt; results of 0 or
    // below are ignored.
    void WorldScale(const char* key) {
        const char* value = reader.Next();
        if (!value) return;
        const int number = skFloatToInt(ParseDouble(value));
        if (number <= 0) return Ignore(key);
        settings.worldScale = number;
    }

    // Anything other than exactly "TRUE", including "true", sets the switch to false and is not
    // counted as ignored.
    void Switch(bool& field) {
        if (const char* value = reader.Next()) field = std::strcmp(value, "TRUE") == 0;
    }

    // Unlike Switch, a value other than "TRUE" leaves pointList as it was.
    void PointList() {
        const char* value = reader.Next();
        if (value && std::strcmp(value, "TRUE") == 0) settings.pointList = true;
    }

    // Reads far, near, then the angle; a file ending before all three sets nothing. The three are
    // checked together, so "564 0.1 1" is taken while "564 0 1" keeps all three old values.
    void FarNearFov(const char* key) {
        const char* farText = reader.Next();
        if (!farText) return;
        const float farValue = static_cast<float>(ParseDouble(farText));
        const char* nearText = reader.Next();
        if (!nearText) return;
        const float nearValue = static_cast<float>(ParseDouble(nearText));
        const char* fovText = reader.Next();
        if (!fovText) return;
        const float fovValue = static_cast<float>(ParseDouble(fovText));
        // The projection needs 0 < near < far and an angle strictly between 0 and pi.
        if (!(nearValue > 0.0f) || !(farValue > nearValue) || !(fovValue > 0.0f) || !(fovValue < 3.14159f))
            return Ignore(key);
        settings.farPlane = farValue;
        settings.nearPlane = nearValue;
        settings.fieldOfView = fovValue;
    }

    // A master volume from silent (0) to full (1); NaN would pass every later limit.
    void Volume(const char* key) {
        const char* value = reader.Next();
        if (!value) return;
        // Text that does not parse reads as 0.0, which is accepted as silence; "1.5" or "-0.2" is
        // ignored.
        const double volume = ParseDouble(value);
        if (!(volume >= 0.0 && volume <= 1.0)) return Ignore(key);
        settings.volume = static_cast<float>(volume);
    }

    // The format is set as soon as its code is read, before the size is checked: "1 512" gives
    // R16F at 512, "7 512" keeps the format and takes 512, and "1 0" sets R16F and ignores the
    // size.
    void Target(const char* key, int& format, int& size) {
        const char* codeText = reader.Next();
        if (!codeText) return;
        switch (ParseInt(codeText)) {
        case 0: format = kD3dFormatA8R8G8B8; break;
        case 1: format = kD3dFormatR16F; break;
        case 2: format = kD3dFormatShadow; break;
        default: break;  // the format stays as it was
        }
        const char* sizeText = reader.Next();
        if (!sizeText) return;
        const int number = ParseInt(sizeText);
        if (number <= 0 || number > kMaxTargetSize) return Ignore(key);
        size = number;
    }

    // A name is ignored when the reader had to cut its token, when it would not fit the field with
    // its terminator, or when IsContentName refuses it.
    void Name(const char* key, char (&field)[kFileNameSize]) {
        const char* value = reader.Next();
        if (!value) return;
        if (reader.TokenWasCut() || std::strlen(value) >= kFileNameSize || !IsContentName(value)) return Ignore(key);
        SetName(field, value);
    }

    Configuration& settings;
    KeywordReader& reader;
    const char* fileName;
    FaultCount ignored;
};

}  // namespace

// screenWidth and screenHeight are left as they are; every other field gets its built-in value,
// which ReadConfiguration then overrides key by key.
void Configuration::SetDefaults() {
    maxSounds = 50;
    worldScale = 32;
    maxPawns = 100;
    worldShadows = true;
    toonDepth = false;
    maxTerrains = 2;
    maxEffects = 20;
    maxFonts = 10;
    maxTextures = 500;
    maxModels = 200;
    maxSegments = 500;
    useGlow = true;
    depthShadow = false;
    projectedShadow = true;
    farPlane = 564.0f;
    nearPlane = 0.1f;
    fieldOfView = 1.0f;
    volume = 0.85f;
    glowTargetFormat = kD3dFormatA8R8G8B8;
    glowTargetSize = 256;
    shadowTargetFormat = kD3dFormatShadow;
    shadowTargetSize = 64;
    projectTargetFormat = kD3dFormatShadow;
    projectTargetSize = 1024;
    pointList = false;
    SetName(menuFile, "menu.s");
    SetName(gameFile, "gamescript.s");
    SetName(weaponsFile, "weapons.osk");
    SetName(soundsFile, "sounds.osk");
    SetName(particleFile, "particle.osk");
    SetName(projectileFile, "projectiles.osk");
}

// A fresh reader per call, so the ignored count and its named lines start over for each file.
void ReadConfiguration(Configuration& settings, KeywordReader& reader, const char* fileName) {
    ConfigurationReader(settings, reader, fileName).ReadAll();
}
