// The raw OpenGL side of the drawing benchmarks: a program linked from two shader texts, as plain
// as a hand-written renderer would make it.
#pragma once

#include <epoxy/gl.h>

namespace bench {

inline GLuint LinkRawProgram(const char* vertexText, const char* fragmentText) {
    auto compile = [](GLenum kind, const char* text) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexText);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentText);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

}  // namespace bench
