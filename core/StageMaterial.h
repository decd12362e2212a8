#pragma once
#include "G3D/Color3.h"
#include "QuillCoreExport.h"
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace G3D {
class BinaryInput;
class BinaryOutput;
class Texture;
class UniversalMaterial;
} // namespace G3D

struct StageMaterialData;

// A surface material of a stage: diffuse colour and texture, specular
// texture and settings, normal map, reflection. It keeps an engine material
// in step with its settings and loads texture files into it.
class QUILLCORE_API StageMaterial {
public:
    static const uint32_t fileVersion;

    // Turns a texture file into an engine texture (decoded, GL upload left
    // to the renderer). Process-wide; null gives back the engine's own
    // load, which makes no texture of a file it cannot read.
    using TextureLoader = std::function<std::shared_ptr<G3D::Texture>(const std::string& path)>;
    static void setTextureLoader(TextureLoader loader);

    StageMaterial();
    explicit StageMaterial(const std::string& label);
    // Same uuid and settings, no textures and no users; the engine material
    // is made only when asked.
    StageMaterial(const StageMaterial& other, bool createEngineMaterial = true);
    StageMaterial& operator=(const StageMaterial&) = delete;
    virtual ~StageMaterial();

    virtual bool streamOut(G3D::BinaryOutput& output, std::string& error) const;
    // Loads no texture; the stage loader does that afterwards.
    virtual bool streamIn(G3D::BinaryInput& input, std::string& error);
    virtual void setUuid(const std::string& uuid);

    // A new engine material with the current settings and no textures.
    void createUniversalMaterial();
    std::shared_ptr<G3D::UniversalMaterial> universalMaterial() const;

    const std::string& uuid() const;
    const std::string& label() const;
    void setLabel(const std::string& label);

    const float& diffuseAmount() const;
    void setDiffuseAmount(const float& v);
    const G3D::Color3& diffuseColor() const;
    void setDiffuseColor(const G3D::Color3& c);
    const std::string& diffuseLibrary() const;
    void setDiffuseLibrary(const std::string& s);
    const std::string& diffuseFilename() const;
    void setDiffuseFilename(const std::string& s);
    const float& specularAmount() const;
    void setSpecularAmount(const float& v);
    const float& specularRoughness() const;
    void setSpecularRoughness(const float& v);
    const float& specularSharpness() const;
    void setSpecularSharpness(const float& v);
    const std::string& specularLibrary() const;
    void setSpecularLibrary(const std::string& s);
    const std::string& specularFilename() const;
    void setSpecularFilename(const std::string& s);
    const float& normalAmount() const;
    void setNormalAmount(const float& v);
    const std::string& normalLibrary() const;
    void setNormalLibrary(const std::string& s);
    const std::string& normalFilename() const;
    void setNormalFilename(const std::string& s);
    const float& reflectAmount() const;
    void setReflectAmount(const float& v);

    // Uuids of the stage objects drawn with this material.
    std::map<std::string, bool> mappedOjects() const;
    void addMappedObject(const std::string& uuid);
    void removeMappedObject(const std::string& uuid);

    // A path that is no existing file clears the component.
    void loadDiffuse(const std::string& path);
    void loadSpecular(const std::string& path);
    void loadNormal(const std::string& path);
    // Whether the engine material already holds the file; callers load when not.
    bool loadedDiffuse(const std::string& path) const;
    bool loadedSpecular(const std::string& path) const;
    bool loadedNormal(const std::string& path) const;

    // Settings equal, floats exactly; textures and users are not compared.
    bool compare(const StageMaterial& other, bool compareLabel, bool compareUuid) const;

protected:
    void updateUniversalMaterials();

private:
    std::unique_ptr<StageMaterialData> m_data;
};
