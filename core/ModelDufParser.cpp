/*
 * Turns gzip-compressed JSON into meshes of one shared model. load starts a fresh model and hands
 * over to file, which unpacks and parses one document, then runs scene and geometry_library on it.
 * scene calls file again for each reference it follows, so the walk is recursive and geometries of
 * referenced files are added before those of the file naming them. The model, the base path and
 * the set of files in progress are shared by all levels. Problems are appended to error or just
 * logged, and reading goes on with what is left.
 */
#include "ModelDufParser.h"
#include "G3D/Color3.h"
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/FileSystemLock.h"
#include "GLG3D/UniversalMaterial.h"
#include "QuillCoreStreams.h"
#include <cstdio>
#include <ostream>
#include <zlib.h>

namespace {

using Value = rapidjson::Value;

// RapidJSON's FindMember requires an object, so other types are answered with null here and
// callers can chain lookups without testing first. The pointer leads into the document and is
// valid only while that lives.
const Value* member(const Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Logged-only strings: absent or of another type reads as empty.
std::string stringMember(const Value& object, const char* name) {
    const Value* v = member(object, name);
    // The length is passed along because a JSON string may hold a zero character, which would
    // otherwise cut it short.
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

// A declared count: -1 when it is not an integer, so it never matches.
int64_t countMember(const Value& object) {
    const Value* v = member(object, "count");
    return v && v->IsInt64() ? v->GetInt64() : -1;
}

// Goes through s once and does not look at replaced text again: with "//" to "/", "a///b" becomes
// "a//b". from must not be empty, since pos would then never advance.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    std::string outText;
    size_t pos = 0;
    for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size())
        outText.append(s, pos, hit - pos).append(to);
    return outText.append(s, pos, std::string::npos);
}

// Looks at whole path segments, split at either kind of slash: "a/../b" is caught, while "a/..b/c"
// is not, because there the dots are part of a name.
bool climbsOut(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        // After the last segment end equals the path's size, so start goes one past it and the
        // loop stops.
        start = end + 1;
    }
    return false;
}

// The uncompressed size from the gzip trailer; 0 when it cannot be read.
uint64_t trailerSize(const std::string& path) {
    FILE* f = nullptr;
    {
        // The engine's file lock is held just for opening; the reads below use a handle of their
        // own.
        G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
        f = G3D::FileSystem::fopen(path, "rb");
    }
    if (!f) return 0;
    unsigned char b[4];
    uint64_t size = 0;
    // A gzip stream ends with its unpacked length modulo 2^32, lowest byte first: the bytes 16,
    // 39, 0, 0 give 16 + 39 * 256 = 10000. A file shorter than four bytes fails the seek and
    // leaves size at 0.
    if (std::fseek(f, -4, SEEK_END) == 0 && std::fread(b, 1, 4, f) == 4) {
        size = uint64_t(b[0]) | uint64_t(b[1]) << 8 | uint64_t(b[2]) << 16 | uint64_t(b[3]) << 24;
        *out << "Uncompressed FileSize: " << size << std::endl;
    }
    std::fclose(f);
    return size;
}

const char* typeName(rapidjson::Type t) {
    // The order follows the values of rapidjson::Type, from kNullType = 0 to kNumberType = 6.
    static const char* names[] = {"Null", "False", "True", "Object", "Array", "String", "Number"};
    return unsigned(t) < 7 ? names[t] : "?";
}

} // namespace

// One white material is made per parser and shared by all meshes it adds, so changing it on one
// mesh changes it on the others.
ModelDufParser::ModelDufParser() : m_defaultMaterial(G3D::UniversalMaterial::createDiffuse(G3D::Color3(1, 1, 1))) {}
// The copy points to the same model, so geometry added through one parser shows in the other.
// m_reading is left out: the copy is not in the middle of any file.
ModelDufParser::ModelDufParser(const ModelDufParser& o)
    : ModelBaseParser(o), m_model(o.m_model), m_defaultMaterial(o.m_defaultMaterial), m_basePath(o.m_basePath) {}
// The base class declares copy operations and no move, so that part is copied; it has no data of
// its own.
ModelDufParser::ModelDufParser(ModelDufParser&& o) noexcept
    : ModelBaseParser(o), m_model(std::move(o.m_model)), m_defaultMaterial(std::move(o.m_defaultMaterial)),
      m_basePath(std::move(o.m_basePath)) {}
ModelDufParser& ModelDufParser::operator=(const ModelDufParser& o) {
    if (this == &o) return *this;
    ModelBaseParser::operator=(o);
    m_model = o.m_model;
    m_defaultMaterial = o.m_defaultMaterial;
    m_basePath = o.m_basePath;
    return *this;
}
// As with copying, m_reading of the target stays as it was.
ModelDufParser& ModelDufParser::operator=(ModelDufParser&& o) noexcept {
    ModelBaseParser::operator=(o);
    m_model = std::move(o.m_model);
    m_defaultMaterial = std::move(o.m_defaultMaterial);
    m_basePath = std::move(o.m_basePath);
    return *this;
}
ModelDufParser::~ModelDufParser() = default;

std::shared_ptr<G3D::ArticulatedModel> ModelDufParser::load(const std::string& basePath, const std::string& path,
                                                            std::string& error) {
    m_model = G3D::ArticulatedModel::createEmpty(path);
    // Set before file runs, because scene puts it in front of each reference.
    m_basePath = basePath;
    file(path, error);
    return m_model;
}

void ModelDufParser::file(const std::string& path, std::string& error) {
    // Called directly, file adds to the model given by setModel or left from an earlier load; only
    // without one does it start its own.
    if (!m_model) m_model = G3D::ArticulatedModel::createEmpty(path);
    // Breaks cycles: without this, a scene that leads back to itself would recurse until the stack
    // ran out.
    if (m_reading.count(path)) {
        *out << "  Already being read, skipped: " << path << std::endl;
        return;
    }
    gzFile gz = gzopen(path.c_str(), "r");
    if (!gz) {
        error += "GZfile open failed";
        return;
    }
    const uint64_t size = trailerSize(path);

    // Read at most size + 1 bytes, growing the buffer with what actually
    // arrives: a trailer that lies costs no memory.
    const uint64_t wanted = size + 1;
    std::string buffer;
    uint64_t n = 0;
    for (;;) {
        // At most 1 MiB a turn, so the buffer never runs more than that ahead of the data
        // received.
        const uint64_t chunk = std::min<uint64_t>(wanted - n, 1u << 20);
        if (chunk == 0) break;
        buffer.resize(size_t(n + chunk));
        const int got = gzread(gz, &buffer[size_t(n)], unsigned(chunk));
        // gzread gives 0 at the end and -1 on an error; both stop the loop, and the check after it
        // tells what happened.
        if (got <= 0) break;
        n += uint64_t(got);
        if (uint64_t(got) < chunk) break;
    }
    *out << "GZfile read " << n << " " << size + 2 << std::endl;
    // Refuses an empty result and a stream whose end was not reached, for example one longer than
    // its trailer says.
    if (n == 0 || !gzeof(gz)) {
        error += "GZfile read failed ";
        gzclose(gz);
        return;
    }
    gzclose(gz);
    // The last resize made room for a whole chunk; this cuts the text back to the bytes that
    // arrived.
    buffer.resize(size_t(n));

    rapidjson::Document document;
    // Text that is not valid JSON leaves the document null, which is why the functions below ask
    // for IsObject first.
    document.Parse(buffer.c_str(), buffer.size());
    // Parse has copied the strings it needs. Freeing the text now matters because scene may open
    // further files while this call is still waiting.
    buffer = std::string();
    *out << (document.IsObject() ? 1 : 0) << std::endl;
    printMembers(document);
    *out << "------------" << std::endl;

    // Has to come before scene, which may lead back to this path.
    m_reading.insert(path);
    scene(document, error);
    geometry_library(document, error);
    // Only files still open in the chain are held back. A file referenced again later is read
    // again, and its geometries are added a second time.
    m_reading.erase(path);
}

void ModelDufParser::printMembers(const rapidjson::Document& document) {
    if (!document.IsObject()) return;
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it)
        *out << G3D::format("Type of member %s is %s", it->name.GetString(), typeName(it->value.GetType()))
             << std::endl;
}

void ModelDufParser::scene(const rapidjson::Document& document, std::string& error) {
    *out << "ModelDufParser::scene" << std::endl;
    const Value* sceneValue = document.IsObject() ? member(document, "scene") : nullptr;
    // Logged but not added to error, so a file that holds only a geometry_library loads without
    // complaint.
    if (!sceneValue || !sceneValue->IsObject()) {
        *out << "scene read failed " << std::endl;
        return;
    }
    const Value* nodes = member(*sceneValue, "nodes");
    if (!nodes || !nodes->IsArray()) {
        *out << "nodes read failed " << std::endl;
        return;
    }
    *out << "nodesArray " << nodes->Size() << std::endl;
    for (rapidjson::SizeType i = 0; i < nodes->Size(); ++i) {
        const Value& node = (*nodes)[i];
        const Value* geometries = member(node, "geometries");
        if (!geometries) continue;
        const std::string id = stringMember(node, "id"), url = stringMember(node, "url"),
                          name = stringMember(node, "name"), label = stringMember(node, "label");
        *out << i << "-------------------------" << std::endl;
        *out << "Name: " << name << std::endl;
        *out << "  ID: " << id << std::endl;
        *out << "  label: " << label << std::endl;
        *out << "  url: " << url << std::endl;
        if (!geometries->IsArray()) {
            *out << "geometries read failed " << std::endl;
            continue;
        }
        *out << "geometriesArray " << geometries->Size() << std::endl;
        for (rapidjson::SizeType g = 0; g < geometries->Size(); ++g) {
            // With base "/lib/" and url "/data/My%20Fig/x.dsf#geo", the joined path loses "#geo",
            // then "%20" becomes a space and the double slash at the joint a single one:
            // "/lib/data/My Fig/x.dsf". No other percent code is translated.
            std::string p = m_basePath + url;
            *out << "filepath: " << p << std::endl;
            const size_t hash = p.find('#');
            *out << "    " << p.substr(0, hash) << std::endl;
            if (hash != std::string::npos) *out << "    " << p.substr(hash + 1) << std::endl;
            p = p.substr(0, hash);
            p = replaceAll(replaceAll(p, "%20", " "), "//", "/");
            *out << "    " << p << std::endl;
            // References stay inside the content library.
            if (climbsOut(url)) {
                *out << "  Reference leaves the library, skipped: " << url << std::endl;
                continue;
            }
            // Recursion into the same model and the same error text; a file that fails does not
            // stop the remaining nodes.
            file(p, error);
        }
    }
}

void ModelDufParser::geometry_library(const rapidjson::Document& document, std::string& error) {
    const Value* library = document.IsObject() ? member(document, "geometry_library") : nullptr;
    if (!library || !library->IsArray()) {
        *out << "geometry_library read failed " << std::endl;
        return;
    }
    for (rapidjson::SizeType gi = 0; gi < library->Size(); ++gi) {
        const Value& geometry = (*library)[gi];
        const std::string id = stringMember(geometry, "id"), name = stringMember(geometry, "name"),
                          type = stringMember(geometry, "type");
        // A geometry that is not what it should be is refused whole, so no
        // half-read mesh or out-of-range index reaches the model.
        auto refuse = [&](const char* why) {
            *out << "  Geometry refused: " << id << ": " << why << std::endl;
            // Only notes the reason; each caller must follow it with continue to go on to the next
            // geometry.
            error += "Geometry " + id + " refused: " + why + "\n";
        };
        if (!geometry.IsObject()) {
            refuse("not an object");
            continue;
        }

        // Stays empty when there are no vertices; any polygon of three or more corners is then
        // refused, as no index can be below a size of 0.
        std::vector<G3D::Vector3> P;
        if (const Value* vertices = member(geometry, "vertices")) {
            const Value* values = member(*vertices, "values");
            if (!values || !values->IsArray()) {
                refuse("vertices without values");
                continue;
            }
            // The declared count serves the log alone; the array's real size decides what is read.
            const int64_t declared = countMember(*vertices);
            if (declared != int64_t(values->Size()))
                *out << "Count Missmatch: " << declared << " " << values->Size() << std::endl;
            P.reserve(values->Size());
            // A break leaves only the inner loop, so the flag carries the refusal out to where
            // continue can skip the geometry.
            bool ok = true;
            for (const Value& v : values->GetArray()) {
                if (!v.IsArray() || v.Size() < 3 || !v[0].IsNumber() || !v[1].IsNumber() || !v[2].IsNumber()) {
                    ok = false;
                    break;
                }
                P.emplace_back(float(v[0].GetDouble()), float(v[1].GetDouble()), float(v[2].GetDouble()));
            }
            if (!ok) {
                refuse("a vertex is not three numbers");
                continue;
            }
        }

        std::vector<int> I;
        if (const Value* polylist = member(geometry, "polylist")) {
            const Value* values = member(*polylist, "values");
            if (!values || !values->IsArray()) {
                refuse("polylist without values");
                continue;
            }
            const int64_t declared = countMember(*polylist);
            if (declared != int64_t(values->Size()))
                *out << "Count Missmatch: " << declared << " " << values->Size() << std::endl;
            I.reserve(size_t(values->Size()) * 4);
            const char* problem = nullptr;
            for (const Value& poly : values->GetArray()) {
                if (!poly.IsArray()) {
                    problem = "a polygon is not a list";
                    break;
                }
                const rapidjson::SizeType N = poly.Size();
                // Vertex indices start at entry 2, so fewer than five entries means fewer than
                // three corners and no triangle.
                if (N < 5) continue;
                // The whole polygon is checked before its first index is stored, so the
                // conversions below cannot meet a wrong type.
                for (rapidjson::SizeType k = 2; k < N && !problem; ++k)
                    if (!poly[k].IsInt() || poly[k].GetInt() < 0 || size_t(poly[k].GetInt()) >= P.size())
                        problem = "a polygon names a vertex that does not exist";
                if (problem) break;
                // A fan around the polygon's last vertex.
                for (rapidjson::SizeType t = 0; t + 5 <= N; ++t) {
                    // For a polygon with corners 4, 5, 6, 7 N is 6, and t runs over 0 and 1:
                    // triangles 4 5 7 and 5 6 7. In general, n corners give n - 2 triangles with
                    // the winding kept.
                    I.push_back(poly[2 + t].GetInt());
                    I.push_back(poly[3 + t].GetInt());
                    I.push_back(poly[N - 1].GetInt());
                }
            }
            if (problem) {
                refuse(problem);
                continue;
            }
        }

        std::vector<G3D::Vector3> normals(P.size(), G3D::Vector3(0, 0, 0));
        for (size_t t = 0; t + 2 < I.size(); t += 3) {
            const size_t a = size_t(I[t]), b = size_t(I[t + 1]), c = size_t(I[t + 2]);
            // The edges run round the triangle, so the three cross products point the same way and
            // each corner receives the unit face normal, whatever the triangle's size.
            const G3D::Vector3 u = (P[b] - P[a]).unit(), v = (P[c] - P[b]).unit(), w = (P[a] - P[c]).unit();
            normals[a] += w.cross(u).unit();
            normals[b] += u.cross(v).unit();
            normals[c] += v.cross(w).unit();
        }
        G3D::AABox bounds = G3D::AABox::empty();
        // Takes in all vertices, also those no polygon uses.
        for (const auto& p : P) bounds.merge(p);

        *out << "Name: " << name << std::endl;
        *out << "  ID: " << id << std::endl;
        *out << "  type: " << type << std::endl;
        *out << "  verts: " << P.size() << std::endl;

        // The model is first touched here, after the last possible refusal. Each geometry gets a
        // part, a geometry and a mesh of its own, all named by its id.
        const int part = m_model->addPart(id);
        auto g = m_model->addGeometry(id);
        auto& verts = g->cpuVertexArray.vertex;
        verts.resize(P.size());
        for (size_t i = 0; i < P.size(); ++i) {
            verts[i].position = P[i];
            verts[i].normal = normals[i].unit();
        }
        g->boxBounds = bounds;
        auto mesh = m_model->addMesh(id, part, g, m_defaultMaterial);
        mesh->twoSided = true;
        mesh->primitive = G3D::PrimitiveType::TRIANGLES;
        // The indices count from this geometry's own first vertex, so they need no offset however
        // many geometries the model holds.
        mesh->cpuIndexArray.assign(I.begin(), I.end());
        mesh->boxBounds = bounds;
    }
}
