#pragma once
// The stage draws on an OpenGL 2.1 compatibility context through GLEW. The
// canvas layer uses glad; the two loaders never meet in one source file.
#include <GL/glew.h>
