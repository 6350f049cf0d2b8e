// The settings the engine runs with: the display mode chosen at entry and the values of
// "configure.osk" over their defaults (Engine::LoadConfiguration opens the file).
#pragma once

#include "engine/core/Paths.h"

class KeywordReader;

struct Configuration {
    // The built-in value of every setting that the file may change.
    void SetDefaults();

    // ---- display mode ------------------------------------------------------------------------
    int screenWidth = 0;
    int screenHeight = 0;

    // ---- limits ------------------------------------------------------------------------------
    int maxSounds = 0;
    int worldScale = 0;
    int maxPawns = 0;
    int maxTerrains = 0;
    int maxEffects = 0;
    int maxFonts = 0;
    int maxTextures = 0;
    int maxModels = 0;
    int maxSegments = 0;

    // ---- switches ----------------------------------------------------------------------------
    bool worldShadows = true;
    bool toonDepth = false;
    bool useGlow = false;
    bool depthShadow = false;
    bool projectedShadow = false;
    bool pointList = false;

    // ---- camera, sound and render targets ------------------------------------------------------
    float farPlane = 0.0f;
    float nearPlane = 0.0f;
    float fieldOfView = 0.0f;
    float volume = 0.0f;  // also set by the script command "SetVolume"
    int glowTargetFormat = 0;
    int glowTargetSize = 0;
    int shadowTargetFormat = 0;
    int shadowTargetSize = 0;
    int projectTargetFormat = 0;
    int projectTargetSize = 0;

    // ---- file names ----------------------------------------------------------------------------
    char menuFile[kFileNameSize] = {};
    char gameFile[kFileNameSize] = {};
    char weaponsFile[kFileNameSize] = {};
    char soundsFile[kFileNameSize] = {};
    char particleFile[kFileNameSize] = {};
    char projectileFile[kFileNameSize] = {};
};

// Applies every setting of an open configuration file. Values out of range, and file names that
// could leave their folder (IsContentName), keep the current setting and log "Ignored
// Configuration Value:" with the key, for the first few of the file; past them one count names the
// file (fileName) with the count of all (FaultCount).
void ReadConfiguration(Configuration& settings, KeywordReader& reader, const char* fileName);
