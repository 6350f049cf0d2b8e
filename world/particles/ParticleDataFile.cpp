/*
 * Reads the particle data file's records into definitions that the caller has already sized.
 * ReadParticleDefinitions walks the tokens and opens a record at each "BEGIN#", which Begin
 * resets. It hands every token ending in '#' to ParticleRecordReader, which fills the definition
 * from the following arguments. Inside a record, the reader also files the effect name and loads
 * the textures through the ParticleTextureLoader. Keywords outside a record fill a scratch
 * definition and are logged, and a texture that cannot be loaded ends the whole read with false.
 */
#include "world/particles/ParticleDataFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/FaultCount.h"
#include "engine/core/HashManager.h"
#include "engine/core/KeywordReader.h"
#include "engine/core/Paths.h"
#include "engine/core/RenderStateNames.h"
#include "engine/core/Services.h"

namespace {

constexpr int kDefaultBlendSource = 5;       // D3DBLEND_SRCALPHA
constexpr int kDefaultBlendDestination = 6;  // D3DBLEND_INVSRCALPHA

// Three floats in x, y, z order.
void ReadVector(KeywordReader& reader, gfx::Vector3& out) {
    out.x = reader.NextFloat();
    out.y = reader.NextFloat();
    out.z = reader.NextFloat();
}

// Four floats in r, g, b, a order, so a colour keyword always takes four arguments.
void ReadColour(KeywordReader& reader, gfx::Color& out) {
    out.r = reader.NextFloat();
    out.g = reader.NextFloat();
    out.b = reader.NextFloat();
    out.a = reader.NextFloat();
}

// The device value of a blend name, or fallback for a name that has none.
int BlendValue(const char* name, int fallback) {
    EngineServices* services = Services();
    if (!services || !services->hashManager) return fallback;
    // The name table's index is 1-based into the StateValue names: index 3 gives names[2].value,
    // and 0 or anything past values.count falls back.
    const int index = services->hashManager->GetRenderStateIndex(name, RenderStateGroup::StateValue);
    const RenderStateNameGroup& values = GetRenderStateNames(RenderStateGroup::StateValue);
    if (index < 1 || index > values.count) return fallback;
    return static_cast<int>(values.names[index - 1].value);
}

// The file's keywords, each filling the definition being read. A definition that is not a
// record's (a keyword outside any) is a scratch copy: its values are read and dropped, and it
// loads no texture and files no name.
class ParticleRecordReader {
public:
    // Holds references only, so the keyword reader and the texture loader must outlive it.
    ParticleRecordReader(KeywordReader& file, ParticleTextureLoader& textureLoader)
        : reader(file), textures(textureLoader) {}

    // False when a texture of the record cannot be loaded.
    bool Read(const char* keyword, ParticleType& target, bool inRecord) {
        // One zeroed buffer serves the name arguments of "TYPE#", "TEXTURENAME#" and "BLEND#".
        char name[kFileNameSize] = {};
        if (!std::strcmp(keyword, "TYPE#")) {
            reader.NextName(name, sizeof name);
            // Only "ANIMATED" reads further arguments; any other type leaves frames as Begin set
            // it, 0, which is a plain one-texture particle. A frame count of -3 becomes 0, and one
            // above kParticleTexturesPerEffect becomes that limit.
            if (!std::strcmp(name, "ANIMATED")) {
                target.frames = std::clamp(reader.NextInt(), 0, kParticleTexturesPerEffect);
                target.frameRate = reader.NextFloat();
            }
        } else if (!std::strcmp(keyword, "EFFECTNAME#")) {
            reader.NextName(target.effectName, sizeof target.effectName);
            EngineServices* services = Services();
            // Filed only inside a record and only for a non-empty name, under the index Begin gave
            // the record.
            if (inRecord && target.effectName[0] && services && services->hashManager)
                services->hashManager->AddParticleName(target.effectName, target.index);
        } else if (!std::strcmp(keyword, "GROW#")) {
            target.grow = reader.NextFloat();
            // Only this keyword turns growing on; Begin turns it off for each record.
            target.grows = true;
        } else if (!std::strcmp(keyword, "RADIUS#")) {
            target.radius = reader.NextFloat();
        } else if (!std::strcmp(keyword, "VELOCITY#")) {
            ReadVector(reader, target.velocityMin);
            ReadVector(reader, target.velocityMax);
        } else if (!std::strcmp(keyword, "ACCELERATION#")) {
            ReadVector(reader, target.accelerationMin);
            ReadVector(reader, target.accelerationMax);
        } else if (!std::strcmp(keyword, "LIFETIME#")) {
            target.lifetime = reader.NextFloat();
        } else if (!std::strcmp(keyword, "BLENDTWO#")) {
            // A false value leaves blendTwo as it was, so only Begin's reset can clear it.
            if (reader.NextBool()) target.blendTwo = true;
        } else if (!std::strcmp(keyword, "COLOR#")) {
            ReadColour(reader, target.colour);
        } else if (!std::strcmp(keyword, "COLORFADE01#")) {
            ReadColour(reader, target.fade1);
        } else if (!std::strcmp(keyword, "COLORFADE02#")) {
            ReadColour(reader, target.fade2);
        } else if (!std::strcmp(keyword, "COLORFADE03#")) {
            ReadColour(reader, target.fade3);
        } else if (!std::strcmp(keyword, "STARTOFFSET#")) {
            ReadVector(reader, target.startOffsetMin);
            ReadVector(reader, target.startOffsetMax);
        } else if (!std::strcmp(keyword, "TEXTURENAME#")) {
            reader.NextName(name, sizeof name);
            // Outside a record the name is read off and no texture is loaded. The frame count that
            // decides plain or animated is whatever "TYPE#" set before this keyword, so "TYPE#"
            // must come first.
            return !inRecord || LoadTextures(name, target);
        } else if (!std::strcmp(keyword, "GRAVITY#")) {
            ReadVector(reader, target.gravity);
        } else if (!std::strcmp(keyword, "USEZWRITE#")) {
            target.zWrite = reader.NextBool();
        } else if (!std::strcmp(keyword, "BOUNCE#")) {
            target.bounce = reader.NextBool();
        } else if (!std::strcmp(keyword, "TOTALTIME#")) {
            target.totalTime = reader.NextFloat();
            // 3 runs the effect three seconds once; 0 or a negative value makes it loop.
            target.loop = target.totalTime <= 0.0f;
        } else if (!std::strcmp(keyword, "SIZE#")) {
            target.size = reader.NextFloat();
        } else if (!std::strcmp(keyword, "BLEND#")) {
            reader.NextName(name, sizeof name);
            // Each of the two names falls back on its own default when the table lacks it.
            target.blendSource = BlendValue(name, kDefaultBlendSource);
            reader.NextName(name, sizeof name);
            target.blendDestination = BlendValue(name, kDefaultBlendDestination);
        } else if (!std::strcmp(keyword, "EMITRATE#")) {
            target.emitRate = reader.NextFloat();
        } else if (!std::strcmp(keyword, "NUMPARTICLES#")) {
            // A negative count becomes 0.
            target.particleCount = std::max(reader.NextInt(), 0);
        }
        return true;
    }

private:
    // A plain particle's one texture; an animated one's frames: the name cut before its last '.'
    // (the whole name when it has none) and "<frame>.bmp" appended, smoke.bmp giving smoke0.bmp ...
    bool LoadTextures(const char* name, ParticleType& target) {
        // A plain particle loads the name as given into slot 0.
        if (target.frames == 0) return LoadTexture(name, name, target.textures[0]);
        const char* dot = std::strrchr(name, '.');
        const int stem = static_cast<int>(dot ? static_cast<size_t>(dot - name) : std::strlen(name));
        for (int k = 0; k < target.frames; ++k) {
            char frameName[kPathSize];
            // The name is cut at kPathSize by snprintf.
            std::snprintf(frameName, sizeof frameName, "%.*s%i.bmp", stem, name, k);
            // The first frame that fails ends the read; frames loaded before it stay in the
            // texture table.
            if (!LoadTexture(frameName, frameName, target.textures[k])) return false;
        }
        return true;
    }

    // The slot is overwritten even on failure, so it holds -1 afterwards.
    bool LoadTexture(const char* file, const char* logged, int& slot) {
        slot = textures.LoadParticleTexture(file);
        if (slot != -1) return true;
        LogEngineError("Could Not Load Particle Texture.", logged);
        return false;
    }

    KeywordReader& reader;
    ParticleTextureLoader& textures;
};

// Resets the fields a record may leave unset. Colours, vectors, textures and the effect name keep
// what the definition already held.
void Begin(ParticleType& definition, int index) {
    definition.index = index;
    definition.blendSource = kDefaultBlendSource;
    definition.blendDestination = kDefaultBlendDestination;
    definition.blendTwo = false;
    definition.frames = 0;
    definition.radius = 0.0f;
    definition.emitRate = 0.0f;
    definition.totalTime = 0.0f;
    definition.loop = true;  // until a positive "TOTALTIME#" says how long it runs
    definition.size = 0.0f;
    definition.particleCount = 0;
    definition.grows = false;
    definition.grow = 0.0f;
}

}  // namespace

bool ReadParticleDefinitions(KeywordReader& reader, const char* fileName, std::vector<ParticleType>& definitions,
                             ParticleTextureLoader& textures) {
    // Reading starts at the top wherever earlier passes over the file, such as counting "BEGIN#",
    // left the position.
    reader.Rewind();
    ParticleRecordReader records(reader, textures);
    ParticleType scratch = EmptyParticleType();
    size_t current = 0;
    bool inRecord = false;
    bool read = true;
    // Counts keywords met outside a record, so that the first few are named and the rest are
    // summed in one log line at the end.
    FaultCount outside;
    const auto logOutside = [&outside](const char* keyword) {
        if (outside.Add()) LogEngineError("Particle Keyword Outside A Record:", keyword);
    };
    while (const char* token = reader.Next()) {
        if (!std::strcmp(token, "BEGIN#")) {
            // Stopping here still returns true, with the definitions read so far kept.
            if (current >= definitions.size()) break;  // more than the first pass counted
            inRecord = true;
            // current only moves on at "END#", so a second "BEGIN#" without one restarts the same
            // definition from its defaults.
            Begin(definitions[current], static_cast<int>(current));
        } else if (!std::strcmp(token, "END#")) {
            // A stray "END#" is logged and never moves current.
            if (inRecord) ++current;
            else logOutside(token);
            inRecord = false;
        } else if (token[0] && token[std::strlen(token) - 1] == '#') {
            if (!inRecord) {
                logOutside(token);
                // Its result is ignored, since outside a record no texture is loaded and Read
                // returns true.
                records.Read(token, scratch, false);
            } else if (!records.Read(token, definitions[current], true)) {
                read = false;
                break;
            }
        }
    }
    // Logs the summary of keywords outside a record.
    outside.Log("Particle Keywords Outside A Record:", fileName);
    return read;
}
