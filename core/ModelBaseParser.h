#pragma once
#include "QuillCoreExport.h"
#include <memory>
#include <string>
#include <vector>

namespace G3D {
class ArticulatedModel;
class Vector2;
class Vector3;
} // namespace G3D

// The interface of every model parser: the DUF and .qme parsers of this
// library and the parsers that plug-ins hand out ("allocateParser" /
// "deleterParser"). A parser is made for one load and dropped after it.
class QUILLCORE_API ModelBaseParser {
public:
    ModelBaseParser();
    ModelBaseParser(const ModelBaseParser& other);
    ModelBaseParser& operator=(const ModelBaseParser& other);
    virtual ~ModelBaseParser();

    // Parses the model file at path; appends what went wrong to error.
    // Returns the model or empty; the base class returns empty.
    virtual std::shared_ptr<G3D::ArticulatedModel> load(const std::string& path, std::string& error);

    // All meshes of a model merged into one mesh on one part, positions and
    // normals moved by their part frames. Returns the model itself when
    // there is nothing to merge, empty when the result would be too large.
    static std::shared_ptr<G3D::ArticulatedModel> mergeGeometry(const std::shared_ptr<G3D::ArticulatedModel>& model);

protected:
    // Vertex normals for an indexed triangle list. With angle >= 180 the
    // normals are smooth and come per input vertex (P and I stay valid);
    // below it vertices split where faces meet at angle degrees or more,
    // and the result is in outPositions, outTexCoords and outIndices.
    static void generateNormals(const std::vector<G3D::Vector3>& positions, const std::vector<G3D::Vector2>& texCoords,
                                const std::vector<int>& indices, std::vector<G3D::Vector3>& normals,
                                std::vector<G3D::Vector3>& outPositions, std::vector<G3D::Vector2>& outTexCoords,
                                std::vector<int>& outIndices, float angle);
};
