// The geometry cache (".lbg"): a byte dump of a loaded model, read back
// without parsing its source format. No magic and no checksum protect it,
// so the reader checks every count against the bytes left and every name
// and index against what it has read.
#include "G3D/BinaryInput.h"
#include "G3D/Quat.h"
#include "G3D/Vector4.h"
#include "G3D/BinaryOutput.h"
#include "G3D/FileSystem.h"
#include "G3D/System.h"
#include "G3D/stringutils.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/FileSystemLock.h"
#include "GLG3D/Texture.h"
#include <algorithm>
#include <iostream>
#include <map>
#include <unistd.h>

namespace G3D {

namespace {

// Written at the front of each saved cache. The reader branches on the stored number twice: below
// 6 a mesh has no receiveDecal byte, below 5 pose controls have another size. A change to the byte
// layout needs a new number here and a matching branch in loadGeometryCache.
constexpr uint16 kCacheVersion = 6;

// Three rotation columns, then the translation: 12 floats, 48 bytes. Two frames per part record
// make up the 96 in the reader's size check, so that figure must follow if this layout changes.
// readFrame mirrors the order.
void writeFrame(BinaryOutput& o, const CoordinateFrame& f) {
    for (int c = 0; c < 3; ++c) o.writeVector3(f.rotation.column(c));
    o.writeVector3(f.translation);
}

CoordinateFrame readFrame(BinaryInput& in) {
    CoordinateFrame f;
    for (int c = 0; c < 3; ++c) f.rotation.setColumn(c, in.readVector3());
    f.translation = in.readVector3();
    return f;
}

// A count that the rest of the file must be able to hold.
int readCount(BinaryInput& in, int64 bytesPerElement) {
    // The caller passes the least number of bytes one element can take, so a bad count is refused
    // before any array is resized to it. With 100 bytes left and 48 per element, 2 passes and 3
    // throws, since 144 > 100. The product is formed in 64 bits and cannot overflow, and the
    // INT32_MAX test keeps the returned int from going negative.
    const uint32 n = in.readUInt32();
    if (n > uint32(INT32_MAX) || int64(n) * bytesPerElement > in.remaining()) throw "Count larger than the file";
    return int(n);
}

void writeCount(BinaryOutput& o, size_t n) { o.writeUInt32(uint32(n)); }

// Writes part indices as names, because the reader may place parts in another order. An index
// outside the part array becomes an empty name rather than being dropped, so the other entries
// keep their position. Valid entries are also gathered in named, where a later index replaces an
// earlier one of the same name.
void writeNames(BinaryOutput& o, const Array<ArticulatedModel::Part>& parts, const Array<int>& list,
                std::map<std::string, int>& named) {
    writeCount(o, list.size());
    for (int i : list) {
        if (i < 0 || i >= parts.size()) {
            o.writeString("");
            continue;
        }
        o.writeString(parts[size_t(i)].name);
        named[parts[size_t(i)].name] = i;
    }
}

Array<std::string> readNames(BinaryInput& in) {
    Array<std::string> names(size_t(readCount(in, 1)));
    for (auto& n : names) n = in.readString();
    return names;
}

} // namespace

// Serialises the model into a memory buffer in exactly the order loadGeometryCache reads it:
// geometry, part names, part records, meshes, animations. Parts and geometry are referred to by
// name, while mesh indices stay numeric. Failure is reported on stderr and not to the caller.
void ArticulatedModel::saveGeometryCache(const std::string& path) const {
    BinaryOutput o("<memory>", G3D_LITTLE_ENDIAN);
    o.writeUInt16(kCacheVersion);
    o.writeString(m_name);

    writeCount(o, m_geometryArray.size());
    for (const auto& gp : m_geometryArray) {
        // A null entry is written as a default Geometry, so the count above still matches the
        // number of records that follow.
        static const Geometry none;
        const Geometry& g = gp ? *gp : none;
        const CPUVertexArray& va = g.cpuVertexArray;
        o.writeString(g.name);
        writeCount(o, va.vertex.size());
        for (const auto& v : va.vertex) {
            // 12 + 12 + 16 + 8 = 48 bytes per vertex, the figure the reader passes to readCount.
            o.writeVector3(v.position);
            o.writeVector3(v.normal);
            o.writeVector4(v.tangent);
            o.writeVector2(v.texCoord0);
        }
        writeCount(o, va.texCoord1.size());
        for (const auto& t : va.texCoord1) {
            o.writeUInt16(t.x);
            o.writeUInt16(t.y);
        }
        writeCount(o, va.boneIndices.size());
        for (const auto& b : va.boneIndices)
            for (int k = 0; k < 4; ++k) o.writeUInt32(uint32(b[k]));
        writeCount(o, va.boneWeights.size());
        for (const auto& w : va.boneWeights) o.writeVector4(w);
        writeCount(o, va.prevPosition.size());
        for (const auto& p : va.prevPosition) o.writeVector3(p);
        o.writeBool8(va.hasTangent);
        o.writeBool8(va.hasTexCoord0);
        o.writeBool8(va.hasTexCoord1);
        o.writeBool8(va.hasBones);
        o.writeVector3(g.sphereBounds.center);
        o.writeFloat32(g.sphereBounds.radius);
        o.writeVector3(g.boxBounds.low());
        o.writeVector3(g.boxBounds.high());
    }

    // Every part any list names, once, in name order (a name met twice keeps the last).
    std::map<std::string, int> named;
    // The order roots, parts, bones is part of the format. It also settles duplicates: if parts 0
    // and 1 share a name, the full list leaves 1 in the map, but a bone list that then names part
    // 0 changes it back to 0.
    writeNames(o, m_partArray, m_rootArray, named);
    Array<int> all;
    for (int i = 0; i < m_partArray.size(); ++i) all.append(i);
    writeNames(o, m_partArray, all, named);
    writeNames(o, m_partArray, m_boneArray, named);
    // An empty name stands for "no part" in the file, so it must not own a record; the reader's
    // lookup turns it into -1.
    named.erase("");
    writeCount(o, named.size());
    // Names and frames of all records come first, links in a second pass. Both passes walk the
    // same map, so the n-th link entry belongs to the n-th record, which is how the reader pairs
    // them.
    for (const auto& [name, i] : named) {
        const Part& p = m_partArray[size_t(i)];
        o.writeString(p.name);
        writeFrame(o, p.cframe);
        writeFrame(o, p.inverseBindPoseTransform);
    }
    // A root's parent of -1, or any other index out of range, becomes an empty string, which reads
    // back as -1.
    auto partName = [&](int i) {
        return i >= 0 && i < m_partArray.size() ? m_partArray[size_t(i)].name : std::string();
    };
    for (const auto& [name, i] : named) {
        const Part& p = m_partArray[size_t(i)];
        o.writeString(partName(p.parent));
        writeCount(o, p.children.size());
        for (int c : p.children) o.writeString(partName(c));
    }

    writeCount(o, m_meshArray.size());
    for (const auto& mp : m_meshArray) {
        static const Mesh none;
        const Mesh& m = mp ? *mp : none;
        o.writeString(m.name);
        o.writeString(partName(m.logicalPart));
        writeCount(o, m.contributingJoints.size());
        for (int j : m.contributingJoints) o.writeString(partName(j));
        // A slot with no content that the reader reads and discards. Dropping it on one side alone
        // would shift every field after it.
        o.writeString("");
        o.writeString(m.geometry ? m.geometry->name : std::string());
        o.writeUInt32(uint32(m.primitive));
        writeCount(o, m.cpuIndexArray.size());
        for (int i : m.cpuIndexArray) o.writeUInt32(uint32(i));
        o.writeBool8(m.twoSided);
        o.writeBool8(m.receiveDecal);
        o.writeVector3(m.sphereBounds.center);
        o.writeFloat32(m.sphereBounds.radius);
        o.writeVector3(m.boxBounds.low());
        o.writeVector3(m.boxBounds.high());
    }

    writeCount(o, m_animationTable.size());
    for (const auto& [name, anim] : m_animationTable) {
        o.writeString(name);
        o.writeFloat32(anim.duration);
        writeCount(o, anim.poseSpline.size());
        // Poses are keyed by part name, so they do not depend on part order. Each control takes 28
        // bytes: four quaternion floats and three for the translation.
        for (const auto& [part, spline] : anim.poseSpline) {
            o.writeString(part);
            writeCount(o, spline.control.size());
            for (const auto& c : spline.control) {
                o.writeFloat32(c.rotation.x);
                o.writeFloat32(c.rotation.y);
                o.writeFloat32(c.rotation.z);
                o.writeFloat32(c.rotation.w);
                o.writeVector3(c.translation);
            }
        }
    }
    o.writeString("OK!");

    // Written beside the target and moved into place only when complete.
    const std::string temp = path + format(".%d.tmp", int(getpid()));
    // The process id in the name keeps two processes saving the same path from writing into one
    // temporary file, for example "a.lbg.1234.tmp" beside "a.lbg".
    BinaryOutput file(temp, G3D_LITTLE_ENDIAN);
    std::vector<uint8> bytes(size_t(o.size()));
    o.commit(bytes.data());
    file.writeBytes(bytes.data(), int64(bytes.size()));
    // The rename is tried only if the commit succeeded, so an incomplete write never replaces an
    // existing cache. Either failure removes the temporary file.
    if (!file.commit() || !FileSystem::rename(temp, path)) {
        FileSystem::removeFile(temp);
        std::cerr << "! FAILED TO SAVE LBG: " << path << std::endl;
    }
}

// Rebuilds the model by appending to its arrays, so anything already in them stays in front of
// what is read. A missing file leaves the model untouched, while a failed check ends in clear().
// Parts must be complete before meshes, which look them up by name, and the bone texture comes
// last because it needs the finished hierarchy.
void ArticulatedModel::loadGeometryCache(const Specification& spec) {
    std::string path = System::findDataFile(spec.filename, false, false);
    bool found = false;
    {
        // The inner braces release the lock right after the existence test, so it is not held
        // during the read.
        GMutexLock lock(&engineFileSystemMutex());
        found = !path.empty() && FileSystem::exists(path, false, false);
    }
    if (!found) {
        std::cerr << "! FAILED TO LOAD LBG: " << (path.empty() ? spec.filename : path) << std::endl;
        return;
    }
    std::cerr << "+ LOAD LBG: " << path << std::endl;

    try {
        BinaryInput in(path, G3D_LITTLE_ENDIAN);
        const uint16 version = in.readUInt16();
        m_name = in.readString();

        std::map<std::string, std::shared_ptr<Geometry>> geometryByName;
        const int geometries = readCount(in, 1);
        for (int gi = 0; gi < geometries; ++gi) {
            auto g = std::make_shared<Geometry>(in.readString());
            CPUVertexArray& va = g->cpuVertexArray;
            va.vertex.resize(size_t(readCount(in, 48)));
            for (auto& v : va.vertex) {
                v.position = in.readVector3();
                v.normal = in.readVector3();
                v.tangent = in.readVector4();
                v.texCoord0 = in.readVector2();
            }
            va.texCoord1.resize(size_t(readCount(in, 4)));
            for (auto& t : va.texCoord1) {
                // x is read into a local first because C++ does not fix the order in which
                // arguments are evaluated; two reads in one call could swap the values. The sphere
                // and box reads below do the same.
                const uint16 x = in.readUInt16();
                t = Point2unorm16::fromBits(x, in.readUInt16());
            }
            va.boneIndices.resize(size_t(readCount(in, 16)));
            for (auto& b : va.boneIndices)
                for (int k = 0; k < 4; ++k) b[k] = int32(in.readUInt32());
            va.boneWeights.resize(size_t(readCount(in, 16)));
            for (auto& w : va.boneWeights) w = in.readVector4();
            va.prevPosition.resize(size_t(readCount(in, 12)));
            for (auto& p : va.prevPosition) p = in.readVector3();
            va.hasTangent = in.readBool8();
            va.hasTexCoord0 = in.readBool8();
            va.hasTexCoord1 = in.readBool8();
            va.hasBones = in.readBool8();
            const Vector3 c = in.readVector3();
            g->sphereBounds = Sphere(c, in.readFloat32());
            const Vector3 lo = in.readVector3();
            g->boxBounds = AABox(lo, in.readVector3());
            // The optional arrays are per vertex: any other length would be read past their end.
            const int n = va.vertex.size();
            // Empty means the attribute is absent and is accepted. With 100 vertices, a length of
            // 0 or 100 passes and 99 throws.
            if ((!va.texCoord1.empty() && va.texCoord1.size() != n) ||
                (!va.boneIndices.empty() && va.boneIndices.size() != n) ||
                (!va.boneWeights.empty() && va.boneWeights.size() != n) ||
                (!va.prevPosition.empty() && va.prevPosition.size() != n))
                throw "Vertex attribute count differs from the vertex count";
            // The first geometry of a given name is the one meshes will find; later ones with that
            // name are still appended to the array.
            if (!geometryByName.count(g->name)) geometryByName[g->name] = g;
            m_geometryArray.append(g);
        }

        const Array<std::string> rootNames = readNames(in);
        const Array<std::string> partNames = readNames(in);
        const Array<std::string> boneNames = readNames(in);

        // Part records in file order; the part list becomes the model's
        // part storage, records no list names follow it.
        std::vector<Part> records(size_t(readCount(in, 1 + 96)));
        std::map<std::string, int> recordByName;
        for (size_t r = 0; r < records.size(); ++r) {
            records[r].name = in.readString();
            records[r].cframe = readFrame(in);
            records[r].inverseBindPoseTransform = readFrame(in);
            // If a name occurs twice, the later record takes it over. The earlier one can no
            // longer be found and is left out of the part array below.
            recordByName[records[r].name] = int(r);
        }
        std::vector<std::string> parentNames(records.size());
        std::vector<Array<std::string>> childNames(records.size());
        for (size_t r = 0; r < records.size(); ++r) {
            parentNames[r] = in.readString();
            childNames[r].resize(size_t(readCount(in, 1)));
            for (auto& c : childNames[r]) c = in.readString();
        }

        // Maps a record to its position in m_partArray, with -1 for not placed. Records are saved
        // in name order but parts in list order: for the list "hip, arm" the records are arm = 0
        // and hip = 1, giving indexOfRecord[1] = 0 and indexOfRecord[0] = 1.
        std::vector<int> indexOfRecord(records.size(), -1);
        for (const auto& n : partNames) {
            auto it = recordByName.find(n);
            // Skips names without a record and names already placed, so a repeated name yields one
            // part.
            if (it == recordByName.end() || indexOfRecord[size_t(it->second)] >= 0) continue;
            indexOfRecord[size_t(it->second)] = m_partArray.size();
            m_partArray.append(records[size_t(it->second)]);
        }
        for (size_t r = 0; r < records.size(); ++r)
            if (indexOfRecord[r] < 0 && recordByName[records[r].name] == int(r)) {
                indexOfRecord[r] = m_partArray.size();
                m_partArray.append(records[r]);
            }
        // Resolves a name to a part index in two steps, name to record and record to position. It
        // is valid only once indexOfRecord has been filled. Empty and unknown names give -1.
        auto lookup = [&](const std::string& n) {
            auto it = recordByName.find(n);
            return n.empty() || it == recordByName.end() ? -1 : indexOfRecord[size_t(it->second)];
        };
        // Links are resolved after every part has its position, since a record may name a parent
        // or child that comes later. An unknown parent leaves the part without one; unknown
        // children are dropped.
        for (size_t r = 0; r < records.size(); ++r) {
            const int i = indexOfRecord[r];
            if (i < 0) continue;
            Part& p = m_partArray[size_t(i)];
            p.parent = lookup(parentNames[r]);
            for (const auto& c : childNames[r]) {
                const int ci = lookup(c);
                if (ci >= 0) p.children.append(ci);
            }
        }
        // A parent loop would make every walk up the tree endless.
        for (int i = 0; i < m_partArray.size(); ++i) {
            // A chain without repeats visits each part at most once, so it takes fewer steps than
            // there are parts. With 3 parts a proper chain ends after at most 2 steps, while a
            // loop reaches the fourth and throws.
            int steps = 0;
            for (int j = m_partArray[size_t(i)].parent; j >= 0; j = m_partArray[size_t(j)].parent)
                if (++steps > m_partArray.size()) throw "Part hierarchy has a loop";
        }
        for (const auto& n : rootNames) m_rootArray.append(lookup(n));
        // Unresolved bones are kept as -1 instead of being skipped, because a bone's position in
        // this array selects its texels in the bone texture.
        for (const auto& n : boneNames) m_boneArray.append(lookup(n));

        const int meshes = readCount(in, 1);
        for (int mi = 0; mi < meshes; ++mi) {
            const std::string name = in.readString();
            const int logical = lookup(in.readString());
            Array<int> joints;
            const int jointCount = readCount(in, 1);
            for (int j = 0; j < jointCount; ++j) {
                const std::string jn = in.readString();
                if (!jn.empty()) joints.append(lookup(jn));
            }
            in.readString();
            const std::string geometryName = in.readString();
            auto git = geometryByName.find(geometryName);
            auto mesh = addMesh(name, logical, git == geometryByName.end() ? nullptr : git->second, nullptr);
            // Leaves out unresolved joints and the logical part, which addMesh has already been
            // given.
            for (int j : joints)
                if (j >= 0 && j != logical) mesh->contributingJoints.append(j);
            mesh->primitive = PrimitiveType(in.readUInt32());
            mesh->cpuIndexArray.resize(size_t(readCount(in, 4)));
            // A mesh whose geometry name was not found has zero vertices here, so it loads only if
            // its index list is empty.
            const int64 vertexCount = mesh->geometry ? mesh->geometry->cpuVertexArray.size() : 0;
            for (int& i : mesh->cpuIndexArray) {
                const uint32 v = in.readUInt32();
                // Compared while still unsigned, so a negative index saved as a large 32-bit value
                // fails too. With 100 vertices, 99 passes and 100 throws.
                if (int64(v) >= vertexCount) throw "Mesh index outside its geometry";
                i = int(v);
            }
            mesh->twoSided = in.readBool8();
            // Before version 6 this byte is not in the file; reading it anyway would shift
            // everything that follows.
            mesh->receiveDecal = version < 6 ? true : in.readBool8();
            const Vector3 c = in.readVector3();
            mesh->sphereBounds = Sphere(c, in.readFloat32());
            const Vector3 lo = in.readVector3();
            mesh->boxBounds = AABox(lo, in.readVector3());
        }

        const int animations = readCount(in, 1);
        for (int a = 0; a < animations; ++a) {
            Animation& anim = m_animationTable[in.readString()];
            anim.duration = in.readFloat32();
            const int poses = readCount(in, 1);
            for (int p = 0; p < poses; ++p) {
                const std::string part = in.readString();
                if (version >= 5) {
                    const int controls = readCount(in, 28);
                    PhysicsFrameSpline& spline = anim.poseSpline[part];
                    for (int c = 0; c < controls; ++c) {
                        const Vector4 q = in.readVector4();
                        const Vector3 t = in.readVector3();
                        spline.append(PhysicsFrame(Quat(q.x, q.y, q.z, q.w), t));
                    }
                } else {
                    // Controls older than version 5 take 32 bytes and are stepped over, not
                    // converted: 10 of them skip 320 bytes. Such an animation keeps its name and
                    // duration but gets no splines from the file.
                    in.skip(int64(readCount(in, 32)) * 32);
                }
            }
        }

        for (const auto& m : m_meshArray) {
            if (!m->geometry || !m->geometry->cpuVertexArray.hasBones) continue;
            // One texture serves the whole model, hence the break after the first mesh with bones.
            // Each bone takes two texels per row, so 10 bones give a 20 by 2 texture.
            m_boneTexture = Texture::createEmpty(m_name + "_boneTexture", 2 * m_boneArray.size(), 2,
                                                 ImageFormat::RGBA32F(), Texture::DIM_2D, Texture::Settings::buffer());
            m_boneTexture->update(restPoseBones());
            break;
        }
        if (m_boneTexture)
            for (const auto& m : m_meshArray)
                if (m->geometry && m->geometry->cpuVertexArray.hasBones) m->boneTexture = m_boneTexture;

        std::cerr << "Load was.. " << in.readString() << std::endl;
    } catch (const char* reason) {
        // Drops whatever was read before the failure, so no half-filled model remains. The handler
        // matches const char*, so a new check in the reader must throw a string literal to arrive
        // here.
        std::cerr << "! FAILED TO LOAD LBG: " << path << ": " << reason << std::endl;
        clear();
    }
}

// Relies on m_boneArray and the part parents being final, as the world frames are computed from
// them. Bone b fills texels 2b and 2b + 1 of each row, so bone 3 uses 6 and 7.
std::shared_ptr<CPUPixelTransferBuffer> ArticulatedModel::restPoseBones() const {
    // Per bone, in both rows (this frame and the previous one): the rotation
    // quaternion and the translation of world frame * inverse bind pose, so
    // skinned vertices start where the file put them.
    const int n = m_boneArray.size();
    auto pixels = CPUPixelTransferBuffer::create(std::max(2 * n, 1), 2, ImageFormat::RGBA32F());
    for (int row = 0; row < 2; ++row) {
        Vector4* texels = static_cast<Vector4*>(pixels->row(row));
        for (int b = 0; b < n; ++b) {
            const int part = m_boneArray[size_t(b)];
            // A bone without a valid part keeps this default identity frame, so its slot holds no
            // movement and the bones after it stay in their columns.
            CoordinateFrame f;
            if (part >= 0 && part < m_partArray.size())
                f = partWorldFrame(part) * m_partArray[size_t(part)].inverseBindPoseTransform;
            const Quat q(f.rotation);
            texels[2 * b] = Vector4(q.x, q.y, q.z, q.w);
            texels[2 * b + 1] = Vector4(f.translation.x, f.translation.y, f.translation.z, 1.0f);
        }
    }
    return pixels;
}

} // namespace G3D
