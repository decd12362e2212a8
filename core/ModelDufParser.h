#pragma once
#include "ModelBaseParser.h"
#include "RapidJson.h"
#include <set>

namespace G3D {
class UniversalMaterial;
}

// Builds a model from a DAZ scene (".duf") or asset (".dsf") file: gzip
// JSON whose scene nodes name further asset files (relative to the content
// library's folder) and whose geometry libraries hold the meshes. Every
// geometry of every file read lands in one model.
class QUILLCORE_API ModelDufParser : public ModelBaseParser {
public:
    ModelDufParser();
    ModelDufParser(const ModelDufParser& other);
    ModelDufParser(ModelDufParser&& other) noexcept;
    ModelDufParser& operator=(const ModelDufParser& other);
    ModelDufParser& operator=(ModelDufParser&& other) noexcept;
    ~ModelDufParser() override;

    using ModelBaseParser::load;
    // A new model named after path, filled from path and the files it
    // names; returned also when nothing could be read.
    std::shared_ptr<G3D::ArticulatedModel> load(const std::string& basePath, const std::string& path,
                                                std::string& error);

    const std::shared_ptr<G3D::ArticulatedModel>& model() const { return m_model; }
    void setModel(const std::shared_ptr<G3D::ArticulatedModel>& m) { m_model = m; }
    const std::string& basePath() const { return m_basePath; }
    void setBasePath(const std::string& p) { m_basePath = p; }

    // Reads one file into the model (public for the model entry's loading).
    void file(const std::string& path, std::string& error);

protected:
    void printMembers(const rapidjson::Document& document);
    void scene(const rapidjson::Document& document, std::string& error);
    void geometry_library(const rapidjson::Document& document, std::string& error);

private:
    std::shared_ptr<G3D::ArticulatedModel> m_model;
    std::shared_ptr<G3D::UniversalMaterial> m_defaultMaterial;
    std::string m_basePath;
    // Files being read right now: a scene that names itself, directly or
    // through other files, is not read again.
    std::set<std::string> m_reading;
};
