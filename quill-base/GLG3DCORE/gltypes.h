#pragma once

// The GL scalar types the canvas layer's headers name, without pulling the
// loader header (and its macros) into every includer. The same definitions
// as glad's, so both may meet in one file.
typedef unsigned int GLenum;
typedef unsigned int GLuint;
typedef int GLint;
typedef int GLsizei;
