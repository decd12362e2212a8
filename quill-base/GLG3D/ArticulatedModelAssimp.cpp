// OBJ and 3DS through Assimp. One importer per load, so loads run in
// parallel; files are read through the engine's file system, so models
// inside archives and names that differ in case resolve.
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/ThreeDsRules.h"
#include "GLG3D/UniversalMaterial.h"
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace G3D {

namespace {

class MemoryStream : public Assimp::IOStream {
public:
    MemoryStream(std::vector<uint8>&& bytes, std::set<MemoryStream*>& open) : m_bytes(std::move(bytes)), m_open(open) {
        m_open.insert(this);
    }
    ~MemoryStream() override { m_open.erase(this); }
    size_t Read(void* dst, size_t size, size_t count) override {
        if (size == 0) return 0;
        const size_t n = std::min(count, (m_bytes.size() - m_pos) / size);
        if (n) std::memcpy(dst, m_bytes.data() + m_pos, n * size);
        m_pos += n * size;
        return n;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        size_t base = origin == aiOrigin_SET ? 0 : origin == aiOrigin_CUR ? m_pos : m_bytes.size();
        if (offset > m_bytes.size() - std::min(base, m_bytes.size())) return aiReturn_FAILURE;
        m_pos = base + offset;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return m_pos; }
    size_t FileSize() const override { return m_bytes.size(); }
    void Flush() override {}

private:
    std::vector<uint8> m_bytes;
    size_t m_pos = 0;
    std::set<MemoryStream*>& m_open;
};

const uint8* skipIndent(const uint8* begin, const uint8* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    return begin;
}

// Assimp's OBJ and material readers end a line at LF, CR (so CR LF too),
// NUL and form feed.
template <class Byte>
Byte* lineEnd(Byte* line, Byte* end) {
    return std::find_if(line, end, [](uint8 c) { return c == '\n' || c == '\r' || c == '\0' || c == '\f'; });
}

bool isStatement(const uint8* begin, const uint8* end, const char* keyword) {
    begin = skipIndent(begin, end);
    const size_t n = std::strlen(keyword);
    return size_t(end - begin) > n && std::memcmp(begin, keyword, n) == 0 && (begin[n] == ' ' || begin[n] == '\t');
}

// Assimp's material-file reader writes every statement into the current
// material, and before the first "newmtl" there is none: a texture statement
// there ends the program. Such statements describe nothing, so they go,
// with the first "newmtl"'s indent, which Assimp would not read past.
void dropStatementsBeforeFirstMaterial(std::vector<uint8>& bytes) {
    const uint8* data = bytes.data();
    const uint8* end = data + bytes.size();
    for (const uint8* line = data; line < end;) {
        const uint8* next = lineEnd(line, end);
        if (isStatement(line, next, "newmtl")) {
            bytes.erase(bytes.begin(), bytes.begin() + (skipIndent(line, next) - data));
            return;
        }
        line = next < end ? next + 1 : end;
    }
    bytes.clear();
}

// The same for a model that names itself as its material file: its texture
// statements before the first material are blanked, which changes nothing
// for the model, whose reader has no such statements.
void blankTextureStatementsBeforeFirstMaterial(std::vector<uint8>& bytes) {
    static const char* const keywords[] = {"bump", "norm", "disp", "decal", "refl"};
    uint8* end = bytes.data() + bytes.size();
    for (uint8* line = bytes.data(); line < end;) {
        uint8* next = lineEnd(line, end);
        // Only an unindented "newmtl" surely starts a material for Assimp.
        if (isStatement(line, next, "newmtl") && skipIndent(line, next) == line) return;
        const uint8* word = line;
        while (word < next && (*word == ' ' || *word == '\t')) ++word;
        bool texture = next - word > 4 && std::memcmp(word, "map_", 4) == 0;
        for (const char* k : keywords) texture = texture || isStatement(line, next, k);
        if (texture) std::fill(line, next, uint8(' '));
        line = next < end ? next + 1 : end;
    }
}

// What a model or material file asks Assimp to keep, counted in one pass.
struct Statements {
    // Lines that Assimp's model reader may take for an object: any starting
    // with "o" or "g" (a group is an object there too).
    size_t objects = 0;
    // "newmtl" statements.
    size_t materials = 0;
    // Hashes of the material names a file defines and, in the model, uses:
    // Assimp keeps a material for each name "usemtl" gives that no material
    // file holds.
    std::vector<uint64> names;
};

// The name after a statement's keyword, without the spaces around it.
std::string_view statementName(const uint8* begin, const uint8* end) {
    begin = skipIndent(begin, end);
    while (begin < end && *begin != ' ' && *begin != '\t') ++begin;
    begin = skipIndent(begin, end);
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
    return std::string_view(reinterpret_cast<const char*>(begin), size_t(end - begin));
}

Statements countStatements(const std::vector<uint8>& bytes, bool model) {
    Statements out;
    const uint8* data = bytes.data();
    const uint8* end = data + bytes.size();
    // A byte-order mark does not hide the first statement.
    if (bytes.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) data += 3;
    const auto name = [&](const uint8* line, const uint8* next) {
        const std::string_view n = statementName(line, next);
        if (!n.empty()) out.names.push_back(std::hash<std::string_view>{}(n));
    };
    for (const uint8* line = data; line < end;) {
        const uint8* next = lineEnd(line, end);
        const uint8* word = skipIndent(line, next);
        if (model && word < next && (*word == 'o' || *word == 'g')) ++out.objects;
        if (isStatement(line, next, "newmtl")) {
            ++out.materials;
            name(line, next);
        } else if (model && isStatement(line, next, "usemtl")) {
            name(line, next);
        }
        line = next < end ? next + 1 : end;
    }
    return out;
}

// Streams are tracked, so those that Assimp's error paths never close are
// freed with the importer.
class EngineIOSystem : public Assimp::IOSystem {
public:
    // Any file but `modelPath` read while loading an OBJ is its material file.
    EngineIOSystem(std::string modelPath, bool obj) : m_modelPath(std::move(modelPath)), m_obj(obj) {}
    ~EngineIOSystem() override {
        while (!m_open.empty()) delete *m_open.begin();
    }
    bool Exists(const char* path) const override { return FileSystem::exists(path, true, false); }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* path, const char* mode) override {
        if (!path || !mode || std::strchr(mode, 'w') || std::strchr(mode, 'a')) return nullptr;
        std::vector<uint8> bytes;
        if (!FileSystem::readWholeFile(path, bytes)) return nullptr;
        if (m_obj) {
            // Assimp keeps tens of kilobytes a material and looks every
            // object up among those before it: a file of more of either than
            // a model has is not given to it.
            if (m_counted.insert(path).second) add(countStatements(bytes, path == m_modelPath));
            if (m_materials > ArticulatedModel::maxMaterials || m_names.size() > ArticulatedModel::maxMaterials ||
                m_objects > ArticulatedModel::maxObjects)
                return nullptr;
            if (path != m_modelPath)
                dropStatementsBeforeFirstMaterial(bytes);
            else
                blankTextureStatementsBeforeFirstMaterial(bytes);
        }
        return new MemoryStream(std::move(bytes), m_open);
    }
    void Close(Assimp::IOStream* s) override { delete s; }
    // The material statements of the files opened so far.
    size_t materials() const { return m_materials; }
    // The distinct material names those files define or the model uses.
    size_t materialNames() const { return m_names.size(); }
    // The object statements of the model file.
    size_t objects() const { return m_objects; }

private:
    std::string m_modelPath;
    bool m_obj;
    std::set<MemoryStream*> m_open;
    size_t m_materials = 0;
    size_t m_objects = 0;
    std::vector<uint64> m_names;     // sorted, each once
    std::set<std::string> m_counted; // files read more than once count once

    void add(Statements&& s) {
        m_materials += s.materials;
        m_objects += s.objects;
        m_names.insert(m_names.end(), s.names.begin(), s.names.end());
        std::sort(m_names.begin(), m_names.end());
        m_names.erase(std::unique(m_names.begin(), m_names.end()), m_names.end());
    }
};

Color3 color3(const aiColor3D& c) { return Color3(c.r, c.g, c.b); }

std::shared_ptr<UniversalMaterial> makeMaterial(const aiMaterial& in, const std::string& folder, int index) {
    aiString name;
    std::string n = in.Get(AI_MATKEY_NAME, name) == AI_SUCCESS ? std::string(name.C_Str()) : std::string();
    if (n.empty()) n = format("material%d", index);
    UniversalMaterial::Specification spec;
    aiColor3D diffuse(0.85f, 0.85f, 0.85f);
    in.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
    float opacity = 1.0f;
    in.Get(AI_MATKEY_OPACITY, opacity);
    spec.lambertianConstant = Color4(color3(diffuse), std::clamp(opacity, 0.0f, 1.0f));
    auto texture = [&](aiTextureType type) -> std::string {
        aiString path;
        if (in.GetTextureCount(type) == 0 || in.GetTexture(type, 0, &path) != AI_SUCCESS) return "";
        std::string p = path.C_Str();
        std::replace(p.begin(), p.end(), '\\', '/');
        if (p.empty() || p[0] == '*') return ""; // embedded textures are not kept
        return p[0] == '/' ? p : FilePath::concat(folder, p);
    };
    spec.lambertian.filename = texture(aiTextureType_DIFFUSE);
    spec.normals.filename = texture(aiTextureType_NORMALS);
    if (spec.normals.filename.empty()) spec.normals.filename = texture(aiTextureType_HEIGHT);
    if (!spec.normals.filename.empty()) spec.normalAmount = 1.0f;
    aiColor3D specular(0, 0, 0);
    if (in.Get(AI_MATKEY_COLOR_SPECULAR, specular) == AI_SUCCESS)
        spec.specularAmount = std::clamp((specular.r + specular.g + specular.b) / 3.0f, 0.0f, 1.0f);
    return UniversalMaterial::create(n, spec);
}

} // namespace

bool ArticulatedModel::loadAssimp(const std::string& path, std::string& reason) {
    Assimp::Importer importer;
    // The importer owns its IO system.
    auto* io = new EngineIOSystem(path, toLower(FilePath::ext(path)) == "obj");
    importer.SetIOHandler(io);
    // Triangulation takes time in the square of a face's corners: it runs
    // only once every face has at most maxFaceCorners.
    if (toLower(FilePath::ext(path)) == "3ds") {
        std::vector<uint8> bytes;
        if (FileSystem::readWholeFile(path, bytes) &&
            threeDsTracksDeclareMoreThanTheyHold(bytes.data(), bytes.size())) {
            reason = "The file is damaged: it declares more data than it holds.";
            return false;
        }
    }
    const aiScene* scene = importer.ReadFile(path, 0);
    if (io->materials() > maxMaterials) {
        reason = format("The model's material files hold %zu materials; models of at most %u materials are read.",
                        io->materials(), maxMaterials);
        return false;
    }
    if (io->materialNames() > maxMaterials) {
        reason = format("The model names %zu materials; models of at most %u materials are read.", io->materialNames(),
                        maxMaterials);
        return false;
    }
    if (io->objects() > maxObjects) {
        reason =
            format("The model holds %zu objects; models of at most %u objects are read.", io->objects(), maxObjects);
        return false;
    }
    const auto failed = [&] {
        const std::string why = importer.GetErrorString();
        // An importer that allocates what a damaged header declares.
        reason = why == "std::bad_alloc" ? "The file is damaged: it declares more data than it holds." : why;
        if (reason.empty()) reason = "The file could not be read.";
        return false;
    };
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) return failed();
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned f = 0; mesh && f < mesh->mNumFaces; ++f) {
            if (mesh->mFaces[f].mNumIndices > maxFaceCorners) {
                reason = format("A face of the model has %u corners; faces of at most %u corners are read.",
                                mesh->mFaces[f].mNumIndices, maxFaceCorners);
                return false;
            }
        }
    }
    scene = importer.ApplyPostProcessing(aiProcess_Triangulate);
    if (!scene || !scene->mRootNode) return failed();
    if (scene->mNumMeshes == 0) {
        reason = "The file holds no mesh.";
        return false;
    }

    const std::string folder = FilePath::parent(path);
    std::vector<std::shared_ptr<UniversalMaterial>> materials(scene->mNumMaterials);
    std::unordered_set<std::string> geometryNames;
    std::unordered_map<std::string, int> nextSuffix;

    // Vertices are moved into model space: part frames stay identity, so a
    // mesh's bounds are its bounds in the model.
    struct Item {
        const aiNode* node;
        aiMatrix4x4 world;
        int parent;
    };
    std::vector<Item> stack{{scene->mRootNode, scene->mRootNode->mTransformation, -1}};
    int triangleMeshes = 0;
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const aiNode* node = item.node;
        std::string partName = node->mName.C_Str();
        if (partName.empty()) partName = format("part%d", m_partArray.size());
        const int part = addPart(partName, CoordinateFrame(), item.parent);

        aiMatrix3x3 normalMatrix(item.world);
        normalMatrix.Inverse().Transpose();

        for (unsigned k = 0; k < node->mNumMeshes; ++k) {
            if (node->mMeshes[k] >= scene->mNumMeshes) continue;
            const aiMesh* in = scene->mMeshes[node->mMeshes[k]];
            if (!in || !(in->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
            // Points and lines are not drawn, nor triangles with two corners
            // in one place: that is how some files store their lines.
            std::vector<int> indices;
            indices.reserve(size_t(in->mNumFaces) * 3);
            for (unsigned f = 0; f < in->mNumFaces; ++f) {
                const aiFace& face = in->mFaces[f];
                if (face.mNumIndices != 3) continue;
                const unsigned a = face.mIndices[0], b = face.mIndices[1], c = face.mIndices[2];
                if (a >= in->mNumVertices || b >= in->mNumVertices || c >= in->mNumVertices) continue;
                const aiVector3D &pa = in->mVertices[a], &pb = in->mVertices[b], &pc = in->mVertices[c];
                if (pa == pb || pb == pc || pa == pc) continue;
                indices.insert(indices.end(), {int(a), int(b), int(c)});
            }
            if (indices.empty()) continue;
            ++triangleMeshes;

            std::string name = in->mName.C_Str();
            if (name.empty()) name = partName;
            if (geometryNames.count(name)) {
                // Names once taken stay taken: the next try resumes where
                // the last one for this name stopped, not at 2 each time.
                const std::string base = name;
                int& suffix = nextSuffix.try_emplace(base, 2).first->second;
                do name = format("%s_%d", base.c_str(), suffix++);
                while (geometryNames.count(name));
            }
            geometryNames.insert(name);

            auto g = addGeometry(name);
            CPUVertexArray& va = g->cpuVertexArray;
            va.hasTexCoord0 = in->HasTextureCoords(0);
            va.vertex.resize(in->mNumVertices);
            for (unsigned i = 0; i < in->mNumVertices; ++i) {
                CPUVertexArray::Vertex& v = va.vertex[i];
                const aiVector3D p = item.world * in->mVertices[i];
                v.position = Vector3(p.x, p.y, p.z);
                if (in->HasNormals()) {
                    aiVector3D n = normalMatrix * in->mNormals[i];
                    n.Normalize();
                    v.normal = Vector3(n.x, n.y, n.z);
                }
                // Images are stored top row first, so texture rows run downwards.
                if (va.hasTexCoord0)
                    v.texCoord0 = Vector2(in->mTextureCoords[0][i].x, 1.0f - in->mTextureCoords[0][i].y);
            }

            std::shared_ptr<UniversalMaterial> material;
            if (in->mMaterialIndex < scene->mNumMaterials) {
                auto& m = materials[in->mMaterialIndex];
                if (!m) m = makeMaterial(*scene->mMaterials[in->mMaterialIndex], folder, int(in->mMaterialIndex));
                material = m;
            }
            auto mesh = addMesh(name, part, g, material);
            int twoSided = 0;
            if (in->mMaterialIndex < scene->mNumMaterials)
                scene->mMaterials[in->mMaterialIndex]->Get(AI_MATKEY_TWOSIDED, twoSided);
            mesh->twoSided = twoSided != 0;
            mesh->cpuIndexArray.reserve(indices.size());
            for (int i : indices) mesh->cpuIndexArray.append(i);
            g->computeBounds();
            mesh->computeBounds();
        }
        for (unsigned c = node->mNumChildren; c-- > 0;)
            if (node->mChildren[c])
                stack.push_back({node->mChildren[c], item.world * node->mChildren[c]->mTransformation, part});
    }
    if (triangleMeshes == 0) {
        reason = "The file holds no triangles: only points, lines or bare vertices.";
        return false;
    }
    return true;
}

} // namespace G3D
