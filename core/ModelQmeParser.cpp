/*
 * Converts between .qme files and models. load checks the header block, unpacks the record behind
 * it into a QMEStageModelEntry and builds one part, geometry and mesh from each of its stage
 * geometries. save goes the other way, from an entry to a file. The two must agree on the header
 * size, the position of the length field, the byte order and the 16-bit number that opens the
 * record.
 */
#include "ModelQmeParser.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/Color3.h"
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/UniversalMaterial.h"
#include "QMEStageModelEntry.h"
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t headerSize = 1024;

} // namespace

std::shared_ptr<G3D::ArticulatedModel> ModelQmeParser::load(const std::string& path, std::string& error) {
    std::vector<G3D::uint8> bytes;
    if (!G3D::FileSystem::readWholeFile(path, bytes)) return nullptr;
    if (bytes.size() < headerSize) {
        error += "Panel File Header could not load.\n";
        return nullptr;
    }
    // Length of the zero-terminated magic. If the block holds no zero this is 1024, which the
    // range check then refuses.
    const size_t m = strnlen(reinterpret_cast<const char*>(bytes.data()), headerSize);
    // The two numbers after the magic must lie inside the header block too.
    if (m < 3 || std::memcmp(bytes.data(), "QME", 3) != 0 || m + 7 > headerSize) {
        error += "Panel File is not reconised as valid Panel file type.\n";
        return nullptr;
    }
    uint32_t L = 0;
    // Skips the terminator and a 16-bit number: for "QME", m is 3 and the length sits at bytes 6
    // to 9.
    std::memcpy(&L, bytes.data() + m + 3, 4); // little-endian, as the file
    // The subtraction cannot wrap, as the file has been found to be at least headerSize long.
    // Bytes after the record are ignored.
    if (L == 0 || L > bytes.size() - headerSize) {
        error += "Panel File Preview could not load.\n";
        return nullptr;
    }

    QMEStageModelEntry entry;
    try {
        G3D::BinaryInput in(bytes.data() + headerSize, L, G3D::G3D_LITTLE_ENDIAN, true);
        // Not used, but it must be read to bring the position to the entry.
        in.readUInt16();
        std::string recordError;
        if (!entry.streamIn(in, recordError)) {
            error += recordError;
            return nullptr;
        }
    } catch (const char* reason) {
        error += std::string("Model File data could not load: ") + reason + ".\n";
        return nullptr;
    }

    auto material = G3D::UniversalMaterial::createDiffuse(G3D::Color3(1, 1, 1));
    auto model = G3D::ArticulatedModel::createEmpty(entry.uuid());
    for (const auto& g : entry.stageGeometry()) {
        if (!g) continue;
        const int part = model->addPart(g->uuid());
        auto geometry = model->addGeometry(g->uuid());
        G3D::CPUVertexArray& va = geometry->cpuVertexArray;
        va.hasTexCoord0 = true;
        va.hasTexCoord1 = false;
        va.hasTangent = true;
        va.hasBones = false;
        va.vertex.resize(size_t(g->vertices().size()));
        for (size_t i = 0; i < size_t(va.vertex.size()); ++i) {
            const auto& s = g->vertices()[i];
            va.vertex[i].position = s.position;
            va.vertex[i].normal = s.normal;
            va.vertex[i].tangent = s.tangent;
            va.vertex[i].texCoord0 = s.texCoord;
        }
        auto mesh = model->addMesh(g->uuid(), part, geometry, material);
        mesh->twoSided = true;
        mesh->primitive = G3D::PrimitiveType::TRIANGLES;
        mesh->cpuIndexArray = g->indices();
        // Bounds are taken from the record, not computed again from the vertices.
        geometry->boxBounds = g->bounds();
        mesh->boxBounds = g->bounds();
    }
    return model;
}

bool ModelQmeParser::save(const std::string& path, const QMEStageModelEntry& entry, std::string& error) {
    G3D::BinaryOutput data("<memory>", G3D::G3D_LITTLE_ENDIAN);
    data.writeUInt16(1);
    // Leaves before any file has been created.
    if (!entry.streamOut(data, error)) return false;
    // Must follow the last write to data: from here on its size is the packed length that goes
    // into the header.
    data.compress(6);

    // In the same folder, so the rename stays within one file system; the process id keeps two
    // writing processes apart.
    const std::string temp = path + G3D::format(".%d.tmp", int(getpid()));
    G3D::BinaryOutput file(temp, G3D::G3D_LITTLE_ENDIAN);
    file.writeString("QME");
    file.writeUInt16(1);
    file.writeUInt32(uint32_t(data.size()));
    // Extends the header to its full 1024 bytes, so the record starts where load looks for it.
    file.setLength(int64_t(headerSize));
    file.setPosition(int64_t(headerSize));
    file.writeBytes(data.getCArray(), data.size());
    // The rename is tried only after a successful commit; until then a file already at path keeps
    // its old content.
    if (!file.commit() || !G3D::FileSystem::rename(temp, path)) {
        G3D::FileSystem::removeFile(temp);
        error += "Model File could not be written.\n";
        return false;
    }
    return true;
}
