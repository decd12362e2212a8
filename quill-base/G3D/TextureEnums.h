#pragma once

namespace G3D {

// How texture coordinates outside 0..1 are read. IGNORE and ERROR have no
// OpenGL counterpart.
enum class WrapMode { CLAMP, TILE, ZERO, IGNORE, ERROR };

// Texture filtering; the first three and the last three read mip-maps.
enum class InterpolateMode {
    TRILINEAR_MIPMAP,
    BILINEAR_MIPMAP,
    NEAREST_MIPMAP,
    BILINEAR_NO_MIPMAP,
    NEAREST_NO_MIPMAP,
    LINEAR_MIPMAP_NEAREST,
    NEAREST_MIPMAP_LINEAR,
    NEAREST_MAGNIFICATION_TRILINEAR_MIPMAP_MINIFICATION
};

inline bool requiresMipMaps(InterpolateMode m) {
    return m != InterpolateMode::BILINEAR_NO_MIPMAP && m != InterpolateMode::NEAREST_NO_MIPMAP;
}

// Depth textures: plain values or a comparison with the reference.
enum class DepthReadMode { DEPTH_NORMAL, DEPTH_LEQUAL, DEPTH_GEQUAL };

// The coordinate frame vector data in a texture is expressed in.
enum class FrameName { NONE, WORLD, OBJECT, CAMERA, LIGHT, TANGENT, TEXTURE, SCREEN };

// How a texture's alpha must be treated, found when its data is uploaded.
enum class AlphaFilter { DETECT = 0, ONE = 1, BINARY = 2, COVERAGE_MASK = 3, BLEND = 4 };

enum class CubeFace { POS_X = 0, NEG_X, POS_Y, NEG_Y, POS_Z, NEG_Z };

// How the six face files of a cube map are named.
enum class CubeMapConvention { QUAKE, UNREAL, G3D, DIRECTX };

} // namespace G3D
