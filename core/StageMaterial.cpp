#include "StageMaterial.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/FileSystem.h"
#include "G3D/Image.h"
#include "G3D/ImageFormat.h"
#include "GLG3D/FileSystemLock.h"
#include "GLG3D/Texture.h"
#include "GLG3D/UniversalMaterial.h"
#include "Guid.h"
#include "QuillCoreStreams.h"
#include <mutex>
#include <ostream>

struct StageMaterialData {
    std::string label;
    std::string uuid;
    float diffuseAmount = 1.0f;
    G3D::Color3 diffuseColor{1, 1, 1};
    std::string diffuseLibrary = "local";
    std::string diffuseFilename;
    std::shared_ptr<G3D::Texture> diffuseTexture;
    float specularAmount = 0.0f;
    float specularRoughness = 0.1f;
    float specularSharpness = 0.0f;
    std::string specularLibrary = "local";
    std::string specularFilename;
    std::shared_ptr<G3D::Texture> specularTexture;
    float normalAmount = 1.0f;
    std::string normalLibrary = "local";
    std::string normalFilename;
    std::shared_ptr<G3D::Texture> normalTexture;
    float reflectAmount = 0.0f;
    std::map<std::string, bool> mappedObjects;
    std::shared_ptr<G3D::UniversalMaterial> universalMaterial;
};

const uint32_t StageMaterial::fileVersion = 4;

namespace {

std::mutex loaderMutex;

std::shared_ptr<G3D::Texture> engineTexture(const std::string& path) {
    try {
        return G3D::Texture::fromFile(path, G3D::ImageFormat::RGBA8(), G3D::Texture::DIM_2D);
    } catch (const G3D::Image::Error& e) {
        *out << "! StageMaterial: " << e.reason << ": " << path << std::endl;
    } catch (const std::exception& e) {
        *out << "! StageMaterial: " << e.what() << ": " << path << std::endl;
    }
    return nullptr;
}

StageMaterial::TextureLoader& textureLoader() {
    static StageMaterial::TextureLoader loader = engineTexture;
    return loader;
}

std::shared_ptr<G3D::UniversalMaterial> newEngineMaterial(const std::string& uuid) {
    return G3D::UniversalMaterial::create(uuid, G3D::UniversalMaterial::Specification());
}

bool usableFile(const std::string& path) {
    G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
    return !G3D::FileSystem::isDirectory(path) && G3D::FileSystem::exists(path, false);
}

// One texture component of the engine specification and its fields here.
struct Component {
    const char* clearWord;
    const char* loadWord;
    G3D::Texture::Specification G3D::UniversalMaterial::Specification::*spec;
    std::shared_ptr<G3D::Texture> G3D::UniversalMaterial::Specification::*texture;
    std::string StageMaterialData::*library;
    std::string StageMaterialData::*filename;
    std::shared_ptr<G3D::Texture> StageMaterialData::*installed;
};

const Component diffuse{"clearDiffuse: ",
                        "loadDiffuse: ",
                        &G3D::UniversalMaterial::Specification::lambertian,
                        &G3D::UniversalMaterial::Specification::lambertianTexture,
                        &StageMaterialData::diffuseLibrary,
                        &StageMaterialData::diffuseFilename,
                        &StageMaterialData::diffuseTexture};
const Component specular{"clearSpecular: ",
                         "loadSpecular: ",
                         &G3D::UniversalMaterial::Specification::glossy,
                         &G3D::UniversalMaterial::Specification::glossyTexture,
                         &StageMaterialData::specularLibrary,
                         &StageMaterialData::specularFilename,
                         &StageMaterialData::specularTexture};
const Component normal{"clearNormal: ",
                       "loadNormal: ",
                       &G3D::UniversalMaterial::Specification::normals,
                       &G3D::UniversalMaterial::Specification::normalsTexture,
                       &StageMaterialData::normalLibrary,
                       &StageMaterialData::normalFilename,
                       &StageMaterialData::normalTexture};

void load(StageMaterialData& d, const Component& c, const std::string& path) {
    if (!d.universalMaterial) return;
    G3D::UniversalMaterial::Specification spec = d.universalMaterial->specification();
    if (!usableFile(path)) {
        *out << c.clearWord << std::endl;
        (spec.*c.spec).filename.clear();
        (spec.*c.texture).reset();
        (d.*c.installed).reset();
    } else {
        *out << c.loadWord << d.*c.library << " : " << path << std::endl;
        std::shared_ptr<G3D::Texture> texture = spec.*c.texture;
        if (!texture || (spec.*c.spec).filename != path) {
            StageMaterial::TextureLoader loader;
            {
                std::lock_guard<std::mutex> lock(loaderMutex);
                loader = textureLoader();
            }
            texture = loader ? loader(path) : nullptr;
        }
        (spec.*c.spec).filename = path;
        spec.*c.texture = texture;
        d.*c.installed = texture;
    }
    // Setting the whole specification recomputes the shader defines.
    d.universalMaterial->setSpecification(spec);
}

bool loaded(const StageMaterialData& d, const Component& c, const std::string& path) {
    const auto& texture = d.*c.installed;
    if (texture && texture->valid() && d.universalMaterial &&
        (d.universalMaterial->specification().*c.spec).filename == path)
        return true;
    return (d.*c.filename).empty();
}

} // namespace

void StageMaterial::setTextureLoader(TextureLoader loader) {
    std::lock_guard<std::mutex> lock(loaderMutex);
    textureLoader() = loader ? std::move(loader) : StageMaterial::TextureLoader(engineTexture);
}

StageMaterial::StageMaterial() : StageMaterial("Unnamed Material") {}

StageMaterial::StageMaterial(const std::string& label) : m_data(std::make_unique<StageMaterialData>()) {
    m_data->label = label;
    Guid::create(m_data->uuid, true);
    m_data->universalMaterial = newEngineMaterial(m_data->uuid);
    updateUniversalMaterials();
}

StageMaterial::StageMaterial(const StageMaterial& other, bool createEngineMaterial)
    : m_data(std::make_unique<StageMaterialData>()) {
    *out << "StageMaterial::StageMaterial" << (createEngineMaterial ? 1 : 0) << " " << other.m_data->uuid << std::endl;
    const StageMaterialData& o = *other.m_data;
    StageMaterialData& d = *m_data;
    d.label = o.label;
    d.uuid = o.uuid;
    d.diffuseAmount = o.diffuseAmount;
    d.diffuseColor = o.diffuseColor;
    d.diffuseLibrary = o.diffuseLibrary;
    d.diffuseFilename = o.diffuseFilename;
    d.specularAmount = o.specularAmount;
    d.specularRoughness = o.specularRoughness;
    d.specularSharpness = o.specularSharpness;
    d.specularLibrary = o.specularLibrary;
    d.specularFilename = o.specularFilename;
    d.normalAmount = o.normalAmount;
    d.normalLibrary = o.normalLibrary;
    d.normalFilename = o.normalFilename;
    d.reflectAmount = o.reflectAmount;
    if (createEngineMaterial) createUniversalMaterial();
}

StageMaterial::~StageMaterial() = default;

void StageMaterial::createUniversalMaterial() {
    *out << "StageMaterial::createUniversalMaterial" << m_data->uuid << std::endl;
    m_data->universalMaterial = newEngineMaterial(m_data->uuid);
    updateUniversalMaterials();
}

std::shared_ptr<G3D::UniversalMaterial> StageMaterial::universalMaterial() const { return m_data->universalMaterial; }

void StageMaterial::updateUniversalMaterials() {
    if (!m_data->universalMaterial) return;
    G3D::UniversalMaterial::Specification spec = m_data->universalMaterial->specification();
    spec.lambertianConstant = G3D::Color4(m_data->diffuseColor * m_data->diffuseAmount, 1.0f);
    spec.specularAmount = m_data->specularAmount;
    spec.specularRoughness = m_data->specularRoughness;
    spec.specularSharpness = m_data->specularSharpness;
    spec.reflectAmount = m_data->reflectAmount;
    spec.normalAmount = m_data->normalAmount;
    m_data->universalMaterial->setSpecification(spec);
}

void StageMaterial::setUuid(const std::string& uuid) {
    m_data->uuid = uuid;
    if (m_data->universalMaterial) m_data->universalMaterial->setName(uuid);
}

const std::string& StageMaterial::uuid() const { return m_data->uuid; }
const std::string& StageMaterial::label() const { return m_data->label; }
void StageMaterial::setLabel(const std::string& label) { m_data->label = label; }

const float& StageMaterial::diffuseAmount() const { return m_data->diffuseAmount; }
void StageMaterial::setDiffuseAmount(const float& v) {
    m_data->diffuseAmount = v;
    updateUniversalMaterials();
}
const G3D::Color3& StageMaterial::diffuseColor() const { return m_data->diffuseColor; }
void StageMaterial::setDiffuseColor(const G3D::Color3& c) {
    m_data->diffuseColor = c;
    updateUniversalMaterials();
}
const std::string& StageMaterial::diffuseLibrary() const { return m_data->diffuseLibrary; }
void StageMaterial::setDiffuseLibrary(const std::string& s) { m_data->diffuseLibrary = s; }
const std::string& StageMaterial::diffuseFilename() const { return m_data->diffuseFilename; }
void StageMaterial::setDiffuseFilename(const std::string& s) { m_data->diffuseFilename = s; }
const float& StageMaterial::specularAmount() const { return m_data->specularAmount; }
void StageMaterial::setSpecularAmount(const float& v) {
    m_data->specularAmount = v;
    updateUniversalMaterials();
}
const float& StageMaterial::specularRoughness() const { return m_data->specularRoughness; }
void StageMaterial::setSpecularRoughness(const float& v) {
    m_data->specularRoughness = v;
    updateUniversalMaterials();
}
const float& StageMaterial::specularSharpness() const { return m_data->specularSharpness; }
void StageMaterial::setSpecularSharpness(const float& v) {
    m_data->specularSharpness = v;
    updateUniversalMaterials();
}
const std::string& StageMaterial::specularLibrary() const { return m_data->specularLibrary; }
void StageMaterial::setSpecularLibrary(const std::string& s) { m_data->specularLibrary = s; }
const std::string& StageMaterial::specularFilename() const { return m_data->specularFilename; }
void StageMaterial::setSpecularFilename(const std::string& s) { m_data->specularFilename = s; }
const float& StageMaterial::normalAmount() const { return m_data->normalAmount; }
void StageMaterial::setNormalAmount(const float& v) {
    m_data->normalAmount = v;
    updateUniversalMaterials();
}
const std::string& StageMaterial::normalLibrary() const { return m_data->normalLibrary; }
void StageMaterial::setNormalLibrary(const std::string& s) { m_data->normalLibrary = s; }
const std::string& StageMaterial::normalFilename() const { return m_data->normalFilename; }
void StageMaterial::setNormalFilename(const std::string& s) { m_data->normalFilename = s; }
const float& StageMaterial::reflectAmount() const { return m_data->reflectAmount; }
void StageMaterial::setReflectAmount(const float& v) {
    m_data->reflectAmount = v;
    updateUniversalMaterials();
}

std::map<std::string, bool> StageMaterial::mappedOjects() const { return m_data->mappedObjects; }
void StageMaterial::addMappedObject(const std::string& uuid) { m_data->mappedObjects[uuid] = true; }
void StageMaterial::removeMappedObject(const std::string& uuid) { m_data->mappedObjects.erase(uuid); }

void StageMaterial::loadDiffuse(const std::string& path) { load(*m_data, diffuse, path); }
void StageMaterial::loadSpecular(const std::string& path) { load(*m_data, specular, path); }
void StageMaterial::loadNormal(const std::string& path) { load(*m_data, normal, path); }
bool StageMaterial::loadedDiffuse(const std::string& path) const { return loaded(*m_data, diffuse, path); }
bool StageMaterial::loadedSpecular(const std::string& path) const { return loaded(*m_data, specular, path); }
bool StageMaterial::loadedNormal(const std::string& path) const { return loaded(*m_data, normal, path); }

bool StageMaterial::compare(const StageMaterial& other, bool compareLabel, bool compareUuid) const {
    const StageMaterialData& a = *m_data;
    const StageMaterialData& b = *other.m_data;
    if (compareUuid && a.uuid != b.uuid) return false;
    if (compareLabel && a.label != b.label) return false;
    return a.diffuseAmount == b.diffuseAmount && a.diffuseColor == b.diffuseColor &&
           a.diffuseLibrary == b.diffuseLibrary && a.diffuseFilename == b.diffuseFilename &&
           a.specularAmount == b.specularAmount && a.specularRoughness == b.specularRoughness &&
           a.specularSharpness == b.specularSharpness && a.specularLibrary == b.specularLibrary &&
           a.specularFilename == b.specularFilename && a.normalAmount == b.normalAmount &&
           a.normalLibrary == b.normalLibrary && a.normalFilename == b.normalFilename &&
           a.reflectAmount == b.reflectAmount;
}

bool StageMaterial::streamOut(G3D::BinaryOutput& o, std::string&) const {
    const StageMaterialData& d = *m_data;
    o.writeUInt32(fileVersion);
    o.writeString(d.label);
    o.writeString(d.uuid);
    o.writeFloat32(d.diffuseAmount);
    o.writeColor3(d.diffuseColor);
    o.writeString(d.diffuseLibrary);
    o.writeString(d.diffuseFilename);
    o.writeFloat32(d.specularAmount);
    o.writeFloat32(d.specularRoughness);
    o.writeFloat32(d.specularSharpness);
    o.writeString(d.specularLibrary);
    o.writeString(d.specularFilename);
    o.writeFloat32(d.normalAmount);
    o.writeString(d.normalLibrary);
    o.writeString(d.normalFilename);
    o.writeFloat32(d.reflectAmount);
    return true;
}

bool StageMaterial::streamIn(G3D::BinaryInput& in, std::string&) {
    StageMaterialData& d = *m_data;
    const uint32_t v = in.readUInt32();
    d.label = in.readString();
    d.uuid = in.readString();
    if (v >= 4) d.diffuseAmount = in.readFloat32();
    d.diffuseColor = in.readColor3();
    if (v >= 2) {
        d.diffuseLibrary = in.readString();
        d.diffuseFilename = in.readString();
    }
    d.specularAmount = in.readFloat32();
    d.specularRoughness = in.readFloat32();
    d.specularSharpness = in.readFloat32();
    if (v >= 2) {
        d.specularLibrary = in.readString();
        d.specularFilename = in.readString();
    }
    if (v >= 3) d.normalAmount = in.readFloat32();
    if (v >= 2) {
        d.normalLibrary = in.readString();
        d.normalFilename = in.readString();
    }
    d.reflectAmount = in.readFloat32();
    updateUniversalMaterials();
    return true;
}
