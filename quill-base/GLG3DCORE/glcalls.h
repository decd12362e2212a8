#pragma once
#include "GLG3DCORE/gltypes.h"

namespace G3D {
class Matrix4;
class Vector2;
class Vector3;
class Vector4;
} // namespace G3D

namespace G3D::Core {

// GL state queries into G3D types; the context must be current.
void glGetMatrix(GLenum pname, Matrix4& m);
Matrix4 glGetMatrix(GLenum pname);
Vector2 glGetDepthRange();
Vector3 glGetVector3(GLenum pname);
Vector4 glGetVector4(GLenum pname);
int glGetInteger(GLenum pname);
int glGetTexParameter(GLenum target, GLenum pname);
// glDisable of every fixed-function texture target; in a core context that
// only raises GL errors and changes nothing.
void glDisableAllTextures();
// The entry point of a GL function of the current context (EGL or GLX),
// or null.
void* glGetProcAddress(const char* name);

} // namespace G3D::Core
