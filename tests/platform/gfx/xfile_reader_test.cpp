/*
 * Checks the X file reader against fixture files in text, binary and two compressed forms, and
 * against small bodies built inline as text or as binary words. The Dump helpers turn everything
 * the reader keeps into one canonical string, so the different encodings of one model can be
 * compared for equality. Negative cases feed corrupt headers, bodies and truncated files, and
 * expect a false return with a non-empty error. Where the file is checked, no frames or meshes may
 * remain.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gfx/xfile.h"

namespace {

using gfx::XFile;

// Fixtures are found relative to this source file's own path rather than the working directory, so
// the path __FILE__ yields must be usable at run time.
const std::filesystem::path kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "x";

// EXPECT rather than ASSERT is needed here because a helper returning a value cannot use ASSERT;
// on failure an empty XFile is returned, and the caller's size assertions stop the test.
XFile LoadFixture(const char* name) {
    XFile file;
    std::string error;
    EXPECT_TRUE(gfx::LoadXFile((kFixtures / name).c_str(), file, error)) << name << ": " << error;
    return file;
}

// Prepends a text header declaring 32-bit floats, so each test body can be written as bare
// templates.
bool ReadText(const std::string& body, XFile& file, std::string& error) {
    const std::string data = "xof 0303txt 0032\n" + body;
    return gfx::ReadXFile(data.data(), data.size(), file, error);
}

// Canonical dump of everything the reader keeps, so two forms of a file compare as text.
void Dump(std::ostream& o, const gfx::XPolygons& p) {
    // k walks the flat index array across polygons while sizes[i] says how many it takes; sizes
    // {4,3} and indices {0,3,2,1,3,4,2} print as "4:0,3,2,1, 3:3,4,2, ".
    for (size_t i = 0, k = 0; i < p.sizes.size(); ++i) {
        o << p.sizes[i] << ':';
        for (uint32_t c = 0; c < p.sizes[i]; ++c) o << p.indices[k++] << ',';
        o << ' ';
    }
    o << '\n';
}
void Dump(std::ostream& o, const gfx::Matrix& m) {
    // Reads the matrix as 16 consecutive floats starting at _11, relying on the members being laid
    // out contiguously in row order.
    for (int i = 0; i < 16; ++i) o << (&m._11)[i] << ' ';
    o << '\n';
}
// Only some channels of the specular and emissive colors are printed, so a difference in the other
// channels would not show in a comparison.
void Dump(std::ostream& o, const gfx::XMesh& m) {
    o << "mesh " << m.name << '\n';
    for (auto& v : m.positions) o << v.x << ' ' << v.y << ' ' << v.z << ';';
    o << '\n';
    Dump(o, m.faces);
    o << "normals " << m.hasNormals << '\n';
    for (auto& v : m.normals) o << v.x << ' ' << v.y << ' ' << v.z << ';';
    Dump(o, m.normalFaces);
    for (auto& v : m.textureCoords) o << v.x << ' ' << v.y << ';';
    o << "\nmaterials " << m.hasMaterialList << ' ' << m.materialCount << ':';
    for (auto f : m.faceMaterials) o << f << ',';
    o << '\n';
    for (auto& mat : m.materials)
        o << mat.name << ' ' << mat.faceColor.r << ' ' << mat.faceColor.g << ' ' << mat.faceColor.b << ' '
          << mat.faceColor.a << ' ' << mat.power << ' ' << mat.specularColor.r << ' ' << mat.emissiveColor.b << ' '
          << mat.hasTexture << " '" << mat.textureFilename << "'\n";
    o << "skin " << m.hasSkinHeader << ' ' << m.skinHeader.maxSkinWeightsPerVertex << ' '
      << m.skinHeader.maxSkinWeightsPerFace << ' ' << m.skinHeader.bones << '\n';
    for (auto& s : m.skinWeights) {
        o << s.transformNodeName << ':';
        // Indexes weights by the length of vertexIndices, so both vectors are expected to have the
        // same length.
        for (size_t i = 0; i < s.vertexIndices.size(); ++i) o << s.vertexIndices[i] << '=' << s.weights[i] << ',';
        Dump(o, s.matrixOffset);
    }
}
// Recurses into children and closes each frame with a marker line, so a change in nesting changes
// the text even when the contents match.
void Dump(std::ostream& o, const gfx::XFrame& f) {
    o << "frame " << f.name << ' ' << f.hasTransform << '\n';
    Dump(o, f.transform);
    for (auto& m : f.meshes) Dump(o, m);
    for (auto& c : f.children) Dump(o, c);
    o << "end frame\n";
}
// Order is frames, then top-level meshes, then timing, then animation sets, matching the separate
// vectors the reader fills.
std::string Dump(const XFile& file) {
    std::ostringstream o;
    for (auto& f : file.frames) Dump(o, f);
    for (auto& m : file.meshes) Dump(o, m);
    o << "ticks " << file.hasTicksPerSecond << ' ' << file.ticksPerSecond << '\n';
    for (auto& set : file.animationSets) {
        o << "set " << set.name << '\n';
        for (auto& a : set.animations) {
            // The three option fields are printed with no separator; that is enough for equality
            // checks but not to tell the fields apart.
            o << "anim " << a.name << " -> " << a.frameName << ' ' << a.hasOptions << a.openClosed
              << a.positionQuality << '\n';
            for (auto& k : a.keys) {
                o << "key " << k.keyType << ':';
                for (auto& t : k.keys) {
                    o << t.time << '[';
                    for (float v : t.values) o << v << ',';
                    o << ']';
                }
                o << '\n';
            }
        }
    }
    return o.str();
}

TEST(XFileReader, KeepsEveryTemplateAsWritten) {
    const XFile file = LoadFixture("every_template.x");
    ASSERT_EQ(file.frames.size(), 1u);
    EXPECT_TRUE(file.meshes.empty());
    const gfx::XFrame& root = file.frames[0];
    EXPECT_EQ(root.name, "Root");
    EXPECT_TRUE(root.hasTransform);
    EXPECT_FLOAT_EQ(root.transform._41, 10.0f);
    EXPECT_FLOAT_EQ(root.transform._43, -2.5f);
    ASSERT_EQ(root.children.size(), 1u);
    const gfx::XFrame& arm = root.children[0];
    EXPECT_EQ(arm.name, "Arm");
    EXPECT_FLOAT_EQ(arm.transform._13, -1.0f);
    EXPECT_FLOAT_EQ(arm.transform._42, 2.0f);
    ASSERT_EQ(arm.meshes.size(), 1u);

    const gfx::XMesh& mesh = arm.meshes[0];
    EXPECT_EQ(mesh.name, "Panel");
    ASSERT_EQ(mesh.positions.size(), 5u);
    EXPECT_FLOAT_EQ(mesh.positions[4].y, 1.5f);
    // One quad followed by one triangle, stored as per-polygon sizes plus one flat index list.
    EXPECT_EQ(mesh.faces.sizes, (std::vector<uint32_t>{4, 3}));
    EXPECT_EQ(mesh.faces.indices, (std::vector<uint32_t>{0, 3, 2, 1, 3, 4, 2}));
    EXPECT_TRUE(mesh.hasNormals);
    ASSERT_EQ(mesh.normals.size(), 2u);
    EXPECT_FLOAT_EQ(mesh.normals[0].z, -1.0f);
    // The four quad corners all use normal 0 and the three triangle corners use normal 1, matching
    // the face layout above.
    EXPECT_EQ(mesh.normalFaces.indices, (std::vector<uint32_t>{0, 0, 0, 0, 1, 1, 1}));
    ASSERT_EQ(mesh.textureCoords.size(), 5u);
    EXPECT_FLOAT_EQ(mesh.textureCoords[4].y, -0.5f);

    EXPECT_TRUE(mesh.hasMaterialList);
    // Face 0 uses material 1 ("Textured") and face 1 uses material 0.
    EXPECT_EQ(mesh.faceMaterials, (std::vector<uint32_t>{1, 0}));
    ASSERT_EQ(mesh.materials.size(), 2u);
    EXPECT_EQ(mesh.materials[0].name, "Red");  // by reference
    EXPECT_FLOAT_EQ(mesh.materials[0].faceColor.r, 1.0f);
    EXPECT_FLOAT_EQ(mesh.materials[0].power, 8.0f);
    EXPECT_FALSE(mesh.materials[0].hasTexture);
    EXPECT_EQ(mesh.materials[1].name, "Textured");
    EXPECT_FLOAT_EQ(mesh.materials[1].faceColor.a, 0.5f);
    EXPECT_FLOAT_EQ(mesh.materials[1].emissiveColor.b, 0.3f);
    EXPECT_TRUE(mesh.materials[1].hasTexture);
    EXPECT_EQ(mesh.materials[1].textureFilename, "textures\\panel.bmp");

    EXPECT_TRUE(mesh.hasSkinHeader);
    EXPECT_EQ(mesh.skinHeader.maxSkinWeightsPerVertex, 2u);
    EXPECT_EQ(mesh.skinHeader.maxSkinWeightsPerFace, 4u);
    EXPECT_EQ(mesh.skinHeader.bones, 2u);
    ASSERT_EQ(mesh.skinWeights.size(), 2u);
    EXPECT_EQ(mesh.skinWeights[0].transformNodeName, "Root");
    EXPECT_EQ(mesh.skinWeights[0].vertexIndices, (std::vector<uint32_t>{0, 1, 4}));
    EXPECT_EQ(mesh.skinWeights[0].weights, (std::vector<float>{1.0f, 0.75f, 0.25f}));
    EXPECT_FLOAT_EQ(mesh.skinWeights[0].matrixOffset._41, -10.0f);
    EXPECT_FLOAT_EQ(mesh.skinWeights[1].matrixOffset._42, -2.0f);

    EXPECT_TRUE(file.hasTicksPerSecond);
    EXPECT_EQ(file.ticksPerSecond, 30u);
    ASSERT_EQ(file.animationSets.size(), 1u);
    const gfx::XAnimationSet& set = file.animationSets[0];
    EXPECT_EQ(set.name, "Wave");
    ASSERT_EQ(set.animations.size(), 2u);
    const gfx::XAnimation& wave = set.animations[0];
    EXPECT_EQ(wave.frameName, "Arm");
    EXPECT_TRUE(wave.hasOptions);
    EXPECT_EQ(wave.openClosed, 0u);
    EXPECT_EQ(wave.positionQuality, 1u);
    ASSERT_EQ(wave.keys.size(), 3u);
    EXPECT_EQ(wave.keys[0].keyType, gfx::XKEY_ROTATION);
    ASSERT_EQ(wave.keys[0].keys.size(), 2u);
    EXPECT_EQ(wave.keys[0].keys[1].time, 30u);
    // The third value of the second rotation key; rotation keys carry four values, as the corrupt
    // case with three values shows.
    EXPECT_FLOAT_EQ(wave.keys[0].keys[1].values[2], 0.707107f);
    EXPECT_EQ(wave.keys[1].keyType, gfx::XKEY_SCALE);
    EXPECT_EQ(wave.keys[2].keyType, gfx::XKEY_POSITION);
    EXPECT_FLOAT_EQ(wave.keys[2].keys[1].values[1], 3.0f);
    const gfx::XAnimation& matrix = set.animations[1];
    EXPECT_EQ(matrix.name, "RootMatrix");
    EXPECT_EQ(matrix.frameName, "Root");  // the reference may follow the keys
    EXPECT_FALSE(matrix.hasOptions);
    ASSERT_EQ(matrix.keys.size(), 1u);
    EXPECT_EQ(matrix.keys[0].keyType, gfx::XKEY_MATRIX);
    EXPECT_EQ(matrix.keys[0].keys[0].time, 15u);
    EXPECT_EQ(matrix.keys[0].keys[0].values.size(), 16u);
}

// The text fixture's dump is the reference; the binary, text-compressed and binary-compressed
// fixtures must dump to the identical string.
TEST(XFileReader, EveryEncodingGivesTheSameResult) {
    const std::string text = Dump(LoadFixture("every_template.x"));
    for (const char* name : {"every_template_bin.x", "every_template_tzip.x", "every_template_bzip.x"})
        EXPECT_EQ(Dump(LoadFixture(name)), text) << name;
}

// Frame A refers to the top-level mesh Tri by name, while Frame B holds an unnamed inline mesh
// with reversed winding, so the two copies can be told apart by their indices.
TEST(XFileReader, TopLevelMeshesAndReferencesToThem) {
    XFile file;
    std::string error;
    ASSERT_TRUE(ReadText(R"(
        Mesh Tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
        Frame A { { Tri } }
        Frame B { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;2,1,0;; } }
    )", file, error)) << error;
    ASSERT_EQ(file.meshes.size(), 1u);
    EXPECT_EQ(file.meshes[0].name, "Tri");
    ASSERT_EQ(file.frames.size(), 2u);
    ASSERT_EQ(file.frames[0].meshes.size(), 1u);
    EXPECT_EQ(file.frames[0].meshes[0].faces.indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_FALSE(file.frames[0].hasTransform);
    // A frame without a transform still reports an identity matrix: _11 is 1 and the translation
    // _41 is 0.
    EXPECT_FLOAT_EQ(file.frames[0].transform._11, 1.0f);
    EXPECT_FLOAT_EQ(file.frames[0].transform._41, 0.0f);
    EXPECT_EQ(file.frames[1].meshes[0].faces.indices, (std::vector<uint32_t>{2, 1, 0}));
}

TEST(XFileReader, CorruptTextFailsWithAReason) {
    struct Case {
        const char* what;
        std::string body;
    };
    // Three vertices as a count and a list; each case below appends faces and one broken
    // sub-object.
    const std::string tri = "3; 0;0;0;, 1;0;0;, 0;1;0;;";
    // Counts such as 4000000000 promise far more entries than the short text holds, so the reader
    // must reject them rather than try to fill them.
    const std::vector<Case> cases = {
        {"face index past the vertices", "Mesh { " + tri + " 1; 3;0,1,3;; }"},
        {"vertex count beyond the file", "Mesh { 4000000000; 0;0;0;; }"},
        {"face count beyond the file", "Mesh { " + tri + " 3000000000; }"},
        {"polygon size beyond the file", "Mesh { " + tri + " 1; 4000000000;0,1,2;; }"},
        {"normals for fewer faces", "Mesh { " + tri + " 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 0; } }"},
        {"normal index past the normals", "Mesh { " + tri + " 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }"},
        {"normal polygon of another size", "Mesh { " + tri + " 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; } }"},
        {"too few texture coordinates", "Mesh { " + tri + " 1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; } }"},
        {"material index past the list", "Mesh { " + tri + " 1; 3;0,1,2;; MeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; } } }"},
        {"material list lacking materials", "Mesh { " + tri + " 1; 3;0,1,2;; MeshMaterialList { 2; 1; 0;; Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; } } }"},
        {"more material indices than faces", "Mesh { " + tri + " 1; 3;0,1,2;; MeshMaterialList { 1; 2; 0,0;; Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; } } }"},
        {"reference to a missing material", "Mesh { " + tri + " 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; { Nowhere } } }"},
        {"reference to a missing mesh", "Frame { { Nowhere } }"},
        {"skin weight past the vertices", "Mesh { " + tri + " 1; 3;0,1,2;; SkinWeights { \"b\"; 1; 3; 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }"},
        {"rotation key of three values", "AnimationSet { Animation { AnimationKey { 0; 1; 0;3;1,0,0;;; } } }"},
        {"unknown key type", "AnimationSet { Animation { AnimationKey { 7; 1; 0;3;1,0,0;;; } } }"},
        {"key count beyond the file", "AnimationSet { Animation { AnimationKey { 2; 900000000; } } }"},
        {"text where a number belongs", "Mesh { three; }"},
        {"negative count", "Mesh { -3; }"},
        {"missing close brace", "Frame A { Frame B { }"},
        {"unterminated string", "Material M { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; TextureFilename { \"a.bmp; } }"},
        {"unterminated GUID", "Frame { <1234 "},
        {"data at top level", "12;"},
        {"unknown object never closed", "Unknown { " + std::string(100000, '{')},
        {"frames nested too deeply", [] {
             // Builds 300 nested frames, a depth the reader is expected to refuse.
             std::string s;
             for (int i = 0; i < 300; ++i) s += "Frame {";
             for (int i = 0; i < 300; ++i) s += "}";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        XFile file;
        std::string error;
        EXPECT_FALSE(ReadText(c.body, file, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // A failed read must leave no frames or meshes in the output.
        EXPECT_TRUE(file.frames.empty() && file.meshes.empty()) << c.what;
    }
}

TEST(XFileReader, CorruptHeadersFail) {
    // In order: no data, a header cut short, a wrong magic word, an unknown format, and an
    // unsupported float size of 16.
    for (const char* data : {"", "xof 0303", "xif 0303txt 0032", "xof 0303xyz 0032", "xof 0303txt 0016"}) {
        XFile file;
        std::string error;
        EXPECT_FALSE(gfx::ReadXFile(data, std::strlen(data), file, error)) << data;
    }
    XFile file;
    std::string error;
    EXPECT_FALSE(gfx::LoadXFile((kFixtures / "missing.x").c_str(), file, error));
    // A directory path must also fail to load.
    EXPECT_FALSE(gfx::LoadXFile(kFixtures.c_str(), file, error));  // a folder
}

// Reads the whole file as raw bytes; a missing file gives an empty string, which the caller's
// ASSERT catches.
std::string ReadBytes(const char* name) {
    std::ifstream in(kFixtures / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every cut of a binary or compressed file either fails or reads fewer objects; none crashes.
TEST(XFileReader, TruncatedBinaryAndCompressedFilesFail) {
    for (const char* name : {"every_template_bin.x", "every_template_bzip.x", "every_template_tzip.x"}) {
        const std::string data = ReadBytes(name);
        ASSERT_FALSE(data.empty()) << name;
        // Tries every prefix from zero bytes up to one byte short of the full file.
        for (size_t size = 0; size < data.size(); ++size) {
            XFile file;
            std::string error;
            const std::string cut = data.substr(0, size);  // own buffer, so reads past it are caught
            // A cut that still parses is allowed, but it must have lost at least the animation
            // sets.
            if (gfx::ReadXFile(cut.data(), cut.size(), file, error)) EXPECT_TRUE(file.animationSets.empty());
        }
    }
}

TEST(XFileReader, CorruptBinaryAndCompressedBodiesFail) {
    // Appends each 16-bit word in the machine's byte order.
    auto w16 = [](std::initializer_list<uint16_t> words) {
        std::string s;
        for (uint16_t w : words) s.append(reinterpret_cast<const char*>(&w), 2);
        return s;
    };
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    const std::string bin = "xof 0303bin 0032";
    // A shared prefix that opens a Mesh object after the binary header; each case appends the
    // broken payload.
    const std::string mesh = bin + w16({1}) + u32(4) + "Mesh" + w16({10});
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"list count beyond the file", mesh + w16({6}) + u32(0x40000000) + u32(3)},
        {"vertex count beyond the file", mesh + w16({6}) + u32(1) + u32(0x40000000)},
        {"name longer than the file", bin + w16({1}) + u32(0xFFFFFFF0) + "Mesh"},
        {"unknown token", bin + w16({99})},
        {"truncated token", bin + "\x01"},
        {"float where a count belongs", mesh + w16({7}) + u32(1) + u32(0x3f800000)},
        {"chunk claiming too much", "xof 0303tzip0032" + u32(60000) + w16({60000, 4}) + std::string("CK\x03\x00", 4)},
        {"chunk without signature", "xof 0303tzip0032" + u32(100) + w16({10, 4}) + std::string("XY\x03\x00", 4)},
        {"chunk of garbage", "xof 0303bzip0032" + u32(100) + w16({10, 6}) + "CK\xff\xff\xff\xff"},
        {"chunk shorter than it claims", "xof 0303bzip0032" + u32(100) + w16({10, 4}) + std::string("CK\x03\x00", 4)},
        {"chunk longer than the file", "xof 0303bzip0032" + u32(100) + w16({10, 600}) + "CK"},
    };
    // Every case must fail and leave a reason in error.
    for (const auto& [what, data] : cases) {
        XFile file;
        std::string error;
        EXPECT_FALSE(gfx::ReadXFile(data.data(), data.size(), file, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

TEST(XFileReader, BinaryDoublesAndThirtyTwoBitStringTerminators) {
    auto w16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto f64 = [](double v) { return std::string(reinterpret_cast<const char*>(&v), 8); };
    // The header ends in 0064 rather than 0032, and every float in the body is written as an
    // 8-byte double.
    std::string s = "xof 0303bin 0064";
    s += w16(1) + u32(8) + "Material" + w16(1) + u32(1) + "M" + w16(10);
    s += w16(7) + u32(11);
    // Eleven doubles: face color 0.25, 0.5, 0.75, 1.0, then power 2.0, specular 0.1 to 0.3 and
    // emissive 0.4 to 0.6; the checks below read g = 0.5, power 2.0 and emissive b = 0.6.
    for (double v : {0.25, 0.5, 0.75, 1.0, 2.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6}) s += f64(v);
    s += w16(1) + u32(15) + "TextureFilename" + w16(10);
    s += w16(2) + u32(5) + "a.bmp" + u32(20);  // terminator written as 32 bits
    // Two closing words end the texture object and then the material.
    s += w16(11) + w16(11);
    // The vertex count 3 is followed by nine doubles, three per vertex.
    s += w16(1) + u32(4) + "Mesh" + w16(10) + w16(6) + u32(1) + u32(3) + w16(7) + u32(9);
    // Only index 3 (vertex 1's x) and index 7 (vertex 2's y) are 1.0, which the position checks
    // below rely on.
    for (int i = 0; i < 9; ++i) s += f64(i == 3 || i == 7 ? 1.0 : 0.0);
    // Five integers: one face of size 3 with indices 0, 1, 2.
    s += w16(6) + u32(5) + u32(1) + u32(3) + u32(0) + u32(1) + u32(2);
    // Three integers: one material, one face entry, and face 0 using material 0; the material
    // itself is then named by reference.
    s += w16(1) + u32(16) + "MeshMaterialList" + w16(10) + w16(6) + u32(3) + u32(1) + u32(1) + u32(0);
    s += w16(10) + w16(1) + u32(1) + "M" + w16(11) + w16(11) + w16(11);
    XFile file;
    std::string error;
    ASSERT_TRUE(gfx::ReadXFile(s.data(), s.size(), file, error)) << error;
    ASSERT_EQ(file.meshes.size(), 1u);
    const gfx::XMesh& mesh = file.meshes[0];
    EXPECT_FLOAT_EQ(mesh.positions[1].x, 1.0f);
    EXPECT_FLOAT_EQ(mesh.positions[2].y, 1.0f);
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_FLOAT_EQ(mesh.materials[0].faceColor.g, 0.5f);
    EXPECT_FLOAT_EQ(mesh.materials[0].power, 2.0f);
    EXPECT_FLOAT_EQ(mesh.materials[0].emissiveColor.b, 0.6f);
    EXPECT_EQ(mesh.materials[0].textureFilename, "a.bmp");
}

}  // namespace
