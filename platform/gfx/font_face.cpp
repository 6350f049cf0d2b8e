// Face names to font files through fontconfig. Windows names (Arial, Times New Roman, Courier
// New...) are answered by fontconfig's own aliases; a name it does not know still gets the
// generic family its name suggests, and without fontconfig the DejaVu face is used.
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "platform/gfx/font_internal.h"

namespace gfx {

namespace {

// Used only when fontconfig gives no usable file, and handed out only after IsFile finds it on
// disk.
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Case-insensitive substring test that tries word at every position of name, so "TIMES NEW ROMAN"
// contains "Roman". An empty name never enters the loop and gives false.
bool Contains(const char* name, const char* word) {
    const size_t length = std::strlen(word);
    for (const char* p = name; *p; ++p)
        if (strncasecmp(p, word, length) == 0) return true;
    return false;
}

// Monospace words are tried first, so "Courier New" is monospace. A serif word counts only if
// "Sans" is absent: "Bookman Sans" contains "Book" but still ends as sans-serif. An empty name
// gives sans-serif.
const char* GenericFamily(const char* name) {
    for (const char* word : {"Courier", "Mono", "Console", "Consolas", "Fixed", "Terminal"})
        if (Contains(name, word)) return "monospace";
    for (const char* word : {"Times", "Roman", "Serif", "Georgia", "Garamond", "Book", "Palatino"})
        if (Contains(name, word) && !Contains(name, "Sans")) return "serif";
    return "sans-serif";
}

bool IsFile(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// Semibold and every heavier weight count as a bold request.
bool WantsBold(const FontDesc& desc) { return desc.Weight >= FW_SEMIBOLD; }

// fontconfig's configuration lives from the first font to the end of the program.
bool StartFontconfig() {
    // The lambda runs once, on the first call. FcFini is registered only after FcInit succeeds. A
    // failed FcInit is never retried, so every later match falls through to the fallback file.
    static const bool started = [] {
        if (!FcInit()) return false;
        std::atexit(FcFini);
        return true;
    }();
    return started;
}

bool MatchWithFontconfig(const FontDesc& desc, const char* faceName, ResolvedFace* face) {
    if (!StartFontconfig()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    // The requested family goes in before the generic one, so fontconfig prefers it. An empty name
    // leaves only the generic family.
    if (faceName[0]) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(GenericFamily(faceName)));
    // FW_DONTCARE becomes normal, and weights above 1000 are cut to 1000, the top of the OpenType
    // range FcWeightFromOpenType converts from.
    const UINT weight = desc.Weight == FW_DONTCARE ? FW_NORMAL : desc.Weight;
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(static_cast<int>(weight > 1000 ? 1000 : weight)));
    FcPatternAddInteger(pattern, FC_SLANT, desc.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Configuration substitution, where fontconfig's aliases apply, has to run before the default
    // substitution and before FcFontMatch.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    bool found = false;
    FcChar8* file = nullptr;
    // The file string belongs to match, so it is copied into face->file before match is destroyed
    // below. face is written only on this path, so a false result leaves it unchanged.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
        IsFile(reinterpret_cast<const char*>(file))) {
        face->file = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face->index = index;
        int matchedWeight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
        int matchedSlant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
        // A bold request answered by a face lighter than demibold is emboldened, e.g. weight 700
        // matched to a regular face.
        face->embolden = WantsBold(desc) && matchedWeight < FC_WEIGHT_DEMIBOLD;
        face->oblique = desc.Italic && matchedSlant == FC_SLANT_ROMAN;
        found = true;
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

bool ResolveFontFace(const FontDesc& desc, ResolvedFace* face) {
    char faceName[LF_FACESIZE];
    // The whole array is copied and its last byte forced to zero, so a face name without a
    // terminator is still read as a string.
    std::memcpy(faceName, desc.FaceName, sizeof faceName);
    faceName[LF_FACESIZE - 1] = '\0';
    if (MatchWithFontconfig(desc, faceName, face)) return true;
    if (!IsFile(kFallbackFile)) return false;
    face->file = kFallbackFile;
    face->index = 0;
    // The fallback face's weight and slant are not checked, so bold and italic are both
    // synthesised whenever they are asked for.
    face->embolden = WantsBold(desc);
    face->oblique = desc.Italic != FALSE;
    return true;
}

}  // namespace gfx
