#pragma once
#include "G3D/Any.h"
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "G3D/ReferenceCountedObject.h"
#include "GLG3D/Texture.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <string>

namespace G3D {

// The engine's surface material. Textures are named here and made by
// whoever loads them; this class never touches GL.
class GLG3D_API UniversalMaterial : public ReferenceCountedObject {
public:
    class GLG3D_API Specification {
    public:
        class GLG3D_API BumpSettings {
        public:
            float scale = 0.05f;
            float bias = 0.0f;
            int iterations = 0;
            bool operator==(const BumpSettings& o) const {
                return scale == o.scale && bias == o.bias && iterations == o.iterations;
            }
        };

        float depthWriteHintDistance = std::nanf("");
        Texture::Specification lambertian;
        Color4 lambertianConstant = Color4(0.85f, 0.85f, 0.85f, 1.0f);
        Texture::Specification glossy;
        float specularAmount = 0.0f;
        float specularRoughness = 0.5f;
        float specularSharpness = 0.5f;
        float reflectAmount = 0.0f;
        Texture::Specification normals;
        float normalAmount = 0.0f;
        std::string customShaderPrefix;
        std::string refractionHint = "DYNAMIC_FLAT";
        BumpSettings bump;
        std::string mirrorHint = "STATIC_PROBE";

        // The file its Specification is stored in (the scene's "materials" entry).
        std::string filename;

        // Loaded textures, kept while their file name is unchanged.
        std::shared_ptr<Texture> lambertianTexture;
        std::shared_ptr<Texture> glossyTexture;
        std::shared_ptr<Texture> normalsTexture;

        Specification() = default;
        // Reads the keys toAny writes; a key nothing reads is an error.
        explicit Specification(const Any& a);
        Any toAny() const;

        bool operator==(const Specification& o) const;
    };

    static std::shared_ptr<UniversalMaterial> create(const std::string& name, const Specification& spec);
    static std::shared_ptr<UniversalMaterial> createDiffuse(const Color3& c);

    const std::string& name() const { return m_name; }
    void setName(const std::string& n) { m_name = n; }
    const Specification& specification() const { return m_specification; }
    Specification& specification() { return m_specification; }
    void setSpecification(const Specification& s);

    // Shader defines follow its Specification: specular when either specular
    // or reflection is on, normal mapping when its amount is above 0.
    bool hasSpecular() const { return m_specification.specularAmount > 0.0f || m_specification.reflectAmount > 0.0f; }
    bool hasNormalMap() const { return m_specification.normalAmount > 0.0f; }

protected:
    UniversalMaterial() = default;

    std::string m_name;
    Specification m_specification;
};

} // namespace G3D
