// Vertex layouts: a vertex declaration object, and the OpenGL attribute list that a declaration
// or a flexible vertex format code becomes. Attribute locations are fixed by meaning, so the
// built-in program and effect programs read the same inputs:
//   0 position, 1 normal, 2 colour 0 (diffuse), 3 colour 1 (specular), 4-11 texture coordinate
//   sets 0-7, 12 tangent, 13 binormal, 14 blend weights, 15 blend indices.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <vector>

#include "platform/gfx/types.h"
#include "platform/gfx/unknown.h"

namespace gfx {

constexpr GLuint kPositionLocation = 0;
constexpr GLuint kNormalLocation = 1;
constexpr GLuint kDiffuseLocation = 2;
constexpr GLuint kSpecularLocation = 3;
constexpr GLuint kTexCoordLocation = 4;  // + set
constexpr GLuint kTangentLocation = 12;
constexpr GLuint kBinormalLocation = 13;
constexpr GLuint kBlendWeightLocation = 14;
constexpr GLuint kBlendIndicesLocation = 15;
constexpr unsigned kStreamCount = 16;

struct VertexAttribute {
    GLuint location;
    WORD stream;
    WORD offset;
    GLint size;  // components, or GL_BGRA for packed colours
    GLenum type;
    GLboolean normalized;
    WORD bytes;  // size of the input in a vertex
};

struct VertexLayout {
    std::vector<VertexAttribute> attributes;
    bool pretransformed = false;  // positions are screen x, y, depth and 1/w
    bool hasNormal = false;
    bool hasDiffuse = false;
    bool hasSpecular = false;
    UINT texCoordSets = 0;
    UINT fvfStride = 0;  // vertex size of a flexible vertex format; 0 for declarations
};

// The layout of a flexible vertex format code; false for codes the device cannot read.
bool LayoutFromFvf(DWORD fvf, VertexLayout* layout);
// The layout of declaration elements up to D3DDECL_END; false for an element it cannot read.
bool LayoutFromElements(const VertexElement* elements, VertexLayout* layout);
// Bytes of one vertex of a flexible vertex format (0 for an unreadable code).
UINT FvfVertexSize(DWORD fvf);

class VertexDeclaration : public Unknown {
public:
    // Null when an element cannot be read or there are more than MAXD3DDECLLENGTH.
    static VertexDeclaration* Create(const VertexElement* elements);

    // Elements including the closing D3DDECL_END; count receives their number. A null elements
    // pointer only asks for the count.
    HRESULT GetDeclaration(VertexElement* elements, UINT* count);

    const VertexLayout& Layout() const { return layout_; }

private:
    VertexDeclaration() = default;
    std::vector<VertexElement> elements_;
    VertexLayout layout_;
};

}  // namespace gfx
