#pragma once
#include "GLG3DCORE/gltypes.h"
#include <string>

namespace G3D::Core {

// The GL name of an enumerant ("GL_FLOAT_VEC3"); values the table lacks
// come back as "?0x%x?" in one shared buffer that the next such value
// overwrites.
const char* GLenumToString(GLenum e);

// The current context's state as the GL calls that would set it again,
// for inspection while debugging. Changes nothing.
std::string getOpenGLState(bool showDisabled = true);
std::string getBufferBindingState(GLenum bindingQuery, GLenum target);
std::string getVertexAttributeState(int index);
std::string getTextureState(bool showDisabled);

// The first value the matching glGet*v writes for pname.
float glGetFloat(GLenum pname);
bool glGetBoolean(GLenum pname);
double glGetDouble(GLenum pname);

} // namespace G3D::Core
