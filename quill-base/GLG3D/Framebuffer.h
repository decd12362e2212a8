#pragma once
#include "G3D/Rect2D.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <string>

namespace G3D {

class Texture;

// A render target of textures: colour attachments and a depth texture. The
// GL object is made and (re)attached when the render device binds it, on the
// render thread; its size is that of its first attachment.
class GLG3D_API Framebuffer {
public:
    enum AttachmentPoint { COLOR0 = 0, COLOR1, COLOR2, COLOR3, COLOR4, COLOR5, COLOR6, COLOR7, DEPTH, NUM_POINTS };

    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    static std::shared_ptr<Framebuffer> create(const std::string& name);
    static std::shared_ptr<Framebuffer> create(const std::shared_ptr<Texture>& color0,
                                               const std::shared_ptr<Texture>& depth = nullptr);

    const std::string& name() const { return m_name; }
    // Null detaches.
    void set(AttachmentPoint point, const std::shared_ptr<Texture>& texture);
    const std::shared_ptr<Texture>& texture(AttachmentPoint point) const { return m_attachments[point]; }
    bool has(AttachmentPoint point) const { return m_attachments[point] != nullptr; }
    int width() const;
    int height() const;
    Rect2D rect() const;
    // The colour attachments, from COLOR0, until the first empty one.
    int numColorAttachments() const;

    // The GL framebuffer with the attachments made current; 0 off the
    // render thread.
    unsigned openGLID();
    // GL_FRAMEBUFFER_COMPLETE after openGLID.
    bool complete();

private:
    Framebuffer() = default;

    std::string m_name;
    std::shared_ptr<Texture> m_attachments[NUM_POINTS];
    // The GL names the object was last attached with, to see a change.
    unsigned m_attached[NUM_POINTS] = {};
    unsigned m_glID = 0;
};

} // namespace G3D
