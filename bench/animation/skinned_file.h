// The benchmark's animated model: a tube of 100 rings of 100 sides (20,000 triangles, normals,
// texture coordinates, one material) skinned to a chain of 60 bones (each ring follows the two
// nearest bones), with two animation sets of 200 rotation and 200 translation keys per bone.
// Written as a text X file and converted token by token to the binary form.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace animbench {

// Bones, keys per bone and set, rings along the tube and sides around it; the meshes and
// animations below are sized from these.
constexpr int kBones = 60;
constexpr int kKeys = 200;
// 101 rings leave 100 bands of 100 quads, two triangles each, so 20,000 triangles over 10,100
// vertices.
constexpr int kRings = 101;  // 100 quads along the tube
constexpr int kSides = 100;

// Six decimals mean every float token contains a '.', which Binary relies on to tell floats from
// integers.
inline std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
}

// Joins items with ",\n" and ends the last one with last; an empty list gives an empty string.
inline std::string List(const std::vector<std::string>& items, const char* last) {
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) s += items[i] + (i + 1 < items.size() ? ",\n" : last);
    return s;
}

inline std::string Text() {
    // The 16-character header is the part that Binary skips and replaces with its own header.
    std::string x = "xof 0303txt 0032\nAnimTicksPerSecond { 4800; }\n";
    // Bones: a chain up the y axis, 2 units apart.
    for (int b = 0; b < kBones; ++b)
        x += "Frame Bone" + std::to_string(b) + " {\nFrameTransformMatrix { 1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0," +
             Num(b == 0 ? 0.0 : 2.0) + ",0.0,1.0;; }\n";
    // The bone frames are left open in the loop above, so each one nests inside the one before it;
    // these 60 braces close the chain, placing bone b at y = 2b.
    for (int b = 0; b < kBones; ++b) x += "}\n";
    x += "Frame Body {\nMesh Tube {\n" + std::to_string(kRings * kSides) + ";\n";
    std::vector<std::string> positions, normals, uvs, faces, normalFaces;
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSides; ++s) {
            // The tube has radius 1 and spans y from 0 to 118, in steps of 1.18 per ring.
            const double a = 2 * M_PI * s / kSides, y = 118.0 * r / (kRings - 1);
            positions.push_back(Num(std::cos(a)) + ";" + Num(y) + ";" + Num(std::sin(a)) + ";");
            normals.push_back(Num(std::cos(a)) + ";0.000000;" + Num(std::sin(a)) + ";");
            uvs.push_back(Num(double(s) / kSides) + ";" + Num(double(r) / (kRings - 1)) + ";");
        }
    for (int r = 0; r + 1 < kRings; ++r)
        for (int s = 0; s < kSides; ++s) {
            // a and b lie on ring r and c and d on the next ring; the modulo closes the tube, so r
            // = 0, s = 99 gives a 99, b 0, c 199, d 100.
            const int a = r * kSides + s, b = r * kSides + (s + 1) % kSides, c = a + kSides, d = b + kSides;
            faces.push_back("3;" + std::to_string(a) + "," + std::to_string(c) + "," + std::to_string(d) + ";");
            faces.push_back("3;" + std::to_string(a) + "," + std::to_string(d) + "," + std::to_string(b) + ";");
        }
    x += List(positions, ";\n") + std::to_string(faces.size()) + ";\n" + List(faces, ";\n");
    // Normals are indexed like the positions, so the same face list is written again.
    x += "MeshNormals {\n" + std::to_string(normals.size()) + ";\n" + List(normals, ";\n") +
         std::to_string(faces.size()) + ";\n" + List(faces, ";\n") + "}\n";
    x += "MeshTextureCoords {\n" + std::to_string(uvs.size()) + ";\n" + List(uvs, ";\n") + "}\n";
    x += "MeshMaterialList {\n1;\n" + std::to_string(faces.size()) + ";\n";
    // Every face uses material 0; the last entry ends with ";;" to close the list.
    for (size_t f = 0; f < faces.size(); ++f) x += f + 1 < faces.size() ? "0," : "0;;\n";
    x += "Material {\n1.0;1.0;1.0;1.0;;\n8.0;\n0.2;0.2;0.2;;\n0.0;0.0;0.0;;\nTextureFilename { \"tube.bmp\"; }\n}\n}\n";
    // Header values: at most 2 weights per vertex, 6 per face, and 60 bones.
    x += "XSkinMeshHeader {\n2;\n6;\n" + std::to_string(kBones) + ";\n}\n";
    for (int b = 0; b < kBones; ++b) {
        // Ring r sits at bone position y / 2; it follows the two bones around it.
        std::vector<std::string> vertices, weights;
        for (int r = 0; r < kRings; ++r) {
            // A ring's position in bone units is 0.59 r; for ring 10, at is 5.9, so bone 5 gets
            // weight 0.1 and bone 6 gets 0.9, which sum to 1.
            const double at = 118.0 * r / (kRings - 1) / 2.0;
            const double w = 1.0 - std::fabs(at - b);
            // Bones more than one unit away get no entry; ring 100 sits at 59 exactly, so only
            // bone 59 weighs it, with weight 1.
            if (w <= 0.0) continue;
            for (int s = 0; s < kSides; ++s) {
                vertices.push_back(std::to_string(r * kSides + s));
                weights.push_back(Num(w));
            }
        }
        // The offset matrix moves down by 2b, undoing the bone's rest height at y = 2b.
        x += "SkinWeights {\n\"Bone" + std::to_string(b) + "\";\n" + std::to_string(vertices.size()) + ";\n" +
             List(vertices, ";\n") + List(weights, ";\n") +
             "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0," + Num(-2.0 * b) + ",0.0,1.0;;\n}\n";
    }
    x += "}\n}\n";
    for (int set = 0; set < 2; ++set) {
        x += std::string("AnimationSet ") + (set == 0 ? "Walk" : "Run") + " {\n";
        for (int b = 0; b < kBones; ++b) {
            std::vector<std::string> rotations, translations;
            for (int k = 0; k < kKeys; ++k) {
                // Keys are 48 ticks apart, so 200 keys span 9,552 ticks, just under 2 seconds at
                // 4,800 ticks per second; the rotation is about x, with w first.
                const double angle = 0.3 * std::sin(0.2 * k + b + set), half = angle / 2;
                rotations.push_back(std::to_string(k * 48) + ";4;" + Num(std::cos(half)) + "," + Num(std::sin(half)) +
                                    ",0.000000,0.000000;;");
                // The root stays at the origin; the other bones keep their 2-unit spacing with a
                // small wobble in y.
                translations.push_back(std::to_string(k * 48) + ";3;0.000000," +
                                       Num(b == 0 ? 0.0 : 2.0 + 0.1 * std::sin(0.1 * k + set)) + ",0.000000;;");
            }
            x += "Animation {\n{Bone" + std::to_string(b) + "}\nAnimationKey {\n0;\n" + std::to_string(kKeys) + ";\n" +
                 List(rotations, ";\n") + "}\nAnimationKey {\n2;\n" + std::to_string(kKeys) + ";\n" +
                 List(translations, ";\n") + "}\n}\n";
        }
        x += "}\n";
    }
    return x;
}

// The binary form of a text X file: names, strings, braces, and runs of integers or floats
// (numbers written with a '.' are floats).
inline std::string Binary(const std::string& text) {
    // Same length as the text header, which is why the scan below starts at index 16.
    std::string out = "xof 0303bin 0032";
    // Values are written in the host's byte order.
    auto w16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    auto w32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    std::vector<uint32_t> run;
    bool runFloat = false;
    // A pending run of numbers is written as one list token, 6 for integers or 7 for floats,
    // followed by its count and its values.
    auto flush = [&] {
        if (run.empty()) return;
        w16(runFloat ? 7 : 6);
        w32(static_cast<uint32_t>(run.size()));
        for (uint32_t v : run) w32(v);
        run.clear();
    };
    size_t i = 16;
    while (i < text.size()) {
        const char c = text[i];
        // Separators are dropped; the counts in the list tokens stand in for them.
        if (std::strchr(" \t\r\n,;", c)) {
            ++i;
            continue;
        }
        // A brace ends any pending number run first, so numbers never span a brace.
        if (c == '{' || c == '}') {
            flush();
            w16(c == '{' ? 10 : 11);
            ++i;
            continue;
        }
        // A quoted string is written as token 2 with its length and bytes, then token 20; the
        // generated text has no escaped quotes.
        if (c == '"') {
            flush();
            const size_t end = text.find('"', i + 1);
            w16(2);
            w32(static_cast<uint32_t>(end - i - 1));
            out += text.substr(i + 1, end - i - 1);
            w16(20);
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !std::strchr(" \t\r\n,;{}\"", text[end])) ++end;
        const std::string token = text.substr(i, end - i);
        i = end;
        // A token is a number only if it starts with a digit or '-'; every name in the generated
        // text starts with a letter.
        const bool number = (token[0] >= '0' && token[0] <= '9') || token[0] == '-';
        if (!number) {
            flush();
            w16(1);
            w32(static_cast<uint32_t>(token.size()));
            out += token;
            continue;
        }
        const bool isFloat = token.find('.') != std::string::npos;
        // A change between integer and float starts a new run, so "0; 200; 0; 4; 0.99…" gives the
        // integer run {0, 200, 0, 4} followed by a float run.
        if (!run.empty() && isFloat != runFloat) flush();
        runFloat = isFloat;
        uint32_t bits = 0;
        if (isFloat) {
            const float f = std::strtof(token.c_str(), nullptr);
            // A float is stored as its 4-byte bit pattern.
            std::memcpy(&bits, &f, 4);
        } else {
            // Every negative value in Text goes through Num and carries a '.', so integer tokens
            // here are never negative.
            bits = static_cast<uint32_t>(std::strtoul(token.c_str(), nullptr, 10));
        }
        run.push_back(bits);
    }
    // The last run has no brace after it to flush it, so it is written here.
    flush();
    return out;
}

}  // namespace animbench
