#pragma once
#include <glad/gl.h>

// A program of one vertex and one pixel shader given as text; 0 when either
// fails to compile or the two fail to link.
inline GLuint glLinkProgramFromText(const char* vertex, const char* pixel) {
    auto compile = [](GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            glDeleteShader(shader);
            return GLuint(0);
        }
        return shader;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, pixel);
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// A vertex array over a new buffer of interleaved vertices: position (x, y)
// at location 0 and texture coordinate (u, v) at location 1. Both stay bound.
inline void glMakePositionUVArray(GLuint& vao, GLuint& vbo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    // GL takes the offset into the bound buffer in a pointer's place.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const void* uvOffset = reinterpret_cast<const void*>(2 * sizeof(float));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), uvOffset);
}
