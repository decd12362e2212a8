#pragma once
#include "G3D/Array.h"
#include "G3D/platform.h"
#include "GLG3DCORE/Texture.h"
#include <memory>

// Process-wide state the texture source files share.
namespace G3D::Core {

namespace TextureInternal {

// Bytes of all counted textures.
int64& memoryCounter();
void registerTexture(const std::shared_ptr<Texture>& t);
// Every live registered texture, in the registry's order.
void liveTextures(Array<std::shared_ptr<Texture>>& out);

} // namespace TextureInternal

// Lets the source files of the texture class reach its private parts.
class TextureAccess {
public:
    static void setBrowsable(Texture& t, bool b) { t.m_browsable = b; }
    static void setOwning(Texture& t, bool b) { t.m_destroyGLTextureInDestructor = b; }
    static std::shared_ptr<Texture> adopt(const std::string& name, GLuint id, Texture::Dimension d,
                                          const Texture::Encoding& e, bool opaque, AlphaFilter a, int samples) {
        return std::shared_ptr<Texture>(new Texture(name, id, d, e, opaque, a, samples));
    }
    static std::shared_ptr<Texture> fromBuffers(const Array<Array<std::shared_ptr<PixelTransferBuffer>>>& bytes,
                                                const Texture::Encoding& e, Texture::Dimension d) {
        return std::shared_ptr<Texture>(new Texture(bytes, e, d));
    }
};
} // namespace G3D::Core
