#pragma once
#include "G3D/AABox.h"
#include "G3D/Any.h"
#include "G3D/CPUPixelTransferBuffer.h"
#include "G3D/Array.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/PhysicsFrameSpline.h"
#include "G3D/Sphere.h"
#include "G3D/Table.h"
#include "GLG3D/AttributeArray.h"
#include "GLG3D/CPUVertexArray.h"
#include "GLG3D/IndexStream.h"
#include "GLG3D/Model.h"
#include "GLG3D/PrimitiveType.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <string>

namespace G3D {

class Surface;
class Texture;
class UniversalMaterial;

// A model of parts (a transform tree), geometries (vertex arrays) and
// meshes (index lists into one geometry, drawn with one material).
//
// Loading reads OBJ and 3DS through Assimp and the engine's own geometry
// cache (".lbg"); nothing here touches GL: the GPU arrays stay empty until
// the renderer fills them on its own thread.
class GLG3D_API ArticulatedModel : public Model {
public:
    class GLG3D_API CleanGeometrySettings {
    public:
        // Merge vertices that end up equal even when normals are kept.
        bool forceVertexMerging = true;
        bool allowVertexMerging = true;
        // Recompute normals that the file did give.
        bool forceComputeNormals = false;
        bool forceComputeTangents = false;
        // Vertices at one position merge when their normals differ by less.
        float maxNormalWeldAngle = 8.0f * 3.1415927f / 180.0f;
        // Faces meeting at a sharper angle do not smooth each other's normals.
        float maxSmoothAngle = 65.0f * 3.1415927f / 180.0f;
    };

    class GLG3D_API Specification {
    public:
        std::string filename;
        float scale = 1.0f;
        bool cachable = true;
        bool stripMaterials = false;
        // Meshes closer than this with the same material would be merged; 0 merges none.
        float meshMergeOpaqueClusterRadius = 0.0f;
        CleanGeometrySettings cleanGeometrySettings;

        Specification() = default;
        // A file-name string or a table with "filename".
        explicit Specification(const Any& a);
        Any toAny() const;
        bool operator==(const Specification& o) const {
            return filename == o.filename && scale == o.scale && cachable == o.cachable &&
                   stripMaterials == o.stripMaterials && meshMergeOpaqueClusterRadius == o.meshMergeOpaqueClusterRadius;
        }
    };

    class GLG3D_API Geometry {
    public:
        std::string name;
        CPUVertexArray cpuVertexArray;
        Sphere sphereBounds;
        AABox boxBounds;

        // Filled by the renderer on first use.
        AttributeArray gpuPositionArray;
        AttributeArray gpuNormalArray;
        AttributeArray gpuTangentArray;
        AttributeArray gpuTexCoord0Array;
        AttributeArray gpuTexCoord1Array;
        AttributeArray gpuBoneIndicesArray;
        AttributeArray gpuBoneWeightsArray;
        AttributeArray gpuPrevPositionArray;

        explicit Geometry(const std::string& n = "") : name(n) {}
        void clearGPUArrays();
        // Fills the GPU arrays from the vertex array when they are empty:
        // positions, normals, tangents and texture coordinates, one vertex
        // buffer for all. CPU work only; GL gets the bytes at the first draw.
        void ensureGPUArrays();
        // Box and sphere around every vertex.
        void computeBounds();
    };

    class GLG3D_API Mesh {
    public:
        std::string name;
        int logicalPart = -1; // index into partArray; copies share meshes
        // Parts whose frames move the vertices; a new mesh lists its logical part.
        Array<int> contributingJoints;
        std::shared_ptr<Geometry> geometry;
        PrimitiveType primitive = PrimitiveType::TRIANGLES;
        Array<int> cpuIndexArray;
        std::shared_ptr<UniversalMaterial> material;
        bool twoSided = false;
        // Decals land on this mesh; copies of a model share meshes and so the flag.
        bool receiveDecal = true;
        Sphere sphereBounds;
        AABox boxBounds;
        int id = 0;
        std::shared_ptr<Texture> boneTexture;

        // Filled by the renderer on first use.
        IndexStream gpuIndexArray;
        // Each edge of the triangles once, as line pairs: wireframes draw
        // these as lines, far cheaper for a software rasteriser than
        // triangles in line mode. Empty for other primitives.
        IndexStream gpuEdgeIndexArray;

        void clearGPUArrays() {
            gpuIndexArray = IndexStream();
            gpuEdgeIndexArray = IndexStream();
        }
        // Fills gpuIndexArray from cpuIndexArray when it is empty.
        void ensureGPUIndexArray();
        // Fills gpuEdgeIndexArray from cpuIndexArray when it is empty.
        void ensureGPUEdgeIndexArray();
        // Box and sphere around the vertices the index list uses.
        void computeBounds();
    };

    class GLG3D_API Part {
    public:
        std::string name;
        CoordinateFrame cframe;
        CoordinateFrame inverseBindPoseTransform;
        int parent = -1; // index into partArray
        Array<int> children;
    };

    // Per-part frames that override the parts' own while posing.
    class GLG3D_API Pose {
    public:
        Table<std::string, CoordinateFrame> frameTable;
        void clear() { frameTable.clear(); }
    };

    class GLG3D_API Animation {
    public:
        float duration = 0.0f;
        // Part name -> its frames over time.
        Table<std::string, PhysicsFrameSpline> poseSpline;
    };

    static std::shared_ptr<ArticulatedModel> createEmpty(const std::string& name);
    // Loads spec.filename ("lbg", "obj" or "3ds", by extension ignoring
    // case). A file that cannot be read is logged and leaves the model empty.
    static std::shared_ptr<ArticulatedModel> create(const Specification& spec, const std::string& name = "");
    // A copy with its own part tree that shares geometries, meshes and materials.
    static std::shared_ptr<ArticulatedModel> create(const ArticulatedModel& other, const std::string& name = "");
    // Models are not kept by specification here, so there is nothing to drop.
    static void clearCache() {}

    const std::string& name() const override { return m_name; }
    void setName(const std::string& n) { m_name = n; }
    const std::string& className() const override;
    const Specification& specification() const { return m_specification; }
    Specification& specification() { return m_specification; }
    // Why the last load from a file left the model empty; "" when it did not.
    const std::string& loadError() const { return m_loadError; }

    // Returns the new part's index; a part without a parent is a root.
    int addPart(const std::string& name, const CoordinateFrame& cframe = CoordinateFrame(), int parent = -1);
    std::shared_ptr<Geometry> addGeometry(const std::string& name);
    std::shared_ptr<Mesh> addMesh(const std::string& name, int part,
                                  const std::shared_ptr<UniversalMaterial>& material = nullptr);
    std::shared_ptr<Mesh> addMesh(const std::string& name, int part, const std::shared_ptr<Geometry>& geometry,
                                  const std::shared_ptr<UniversalMaterial>& material);
    const Array<std::shared_ptr<Mesh>>& meshArray() const { return m_meshArray; }
    const Array<std::shared_ptr<Geometry>>& geometryArray() const { return m_geometryArray; }
    const Array<Part>& partArray() const { return m_partArray; }
    Array<Part>& partArray() { return m_partArray; }
    // Indices into partArray; -1 is an empty slot.
    const Array<int>& rootArray() const { return m_rootArray; }
    const Array<int>& boneArray() const { return m_boneArray; }
    void setBoneArray(const Array<int>& b) { m_boneArray = b; }
    Table<std::string, Animation>& animationTable() { return m_animationTable; }
    const Table<std::string, Animation>& animationTable() const { return m_animationTable; }
    int nextMeshID() const { return m_nextMeshID; }
    const std::shared_ptr<Texture>& boneTexture() const { return m_boneTexture; }
    // -1 when no part has the name.
    int partIndex(const std::string& name) const;
    // The part's frame combined with its parents'.
    CoordinateFrame partWorldFrame(int part) const;

    const Array<std::shared_ptr<UniversalMaterial>>& materialOverrides() const { return m_materialOverrides; }
    void setMaterialOverrides(const Array<std::shared_ptr<UniversalMaterial>>& m) { m_materialOverrides = m; }
    // The same material once for every mesh, in mesh order.
    void setMaterialOverride(const std::shared_ptr<UniversalMaterial>& m);

    // One UniversalSurface per mesh; mesh i uses override i when there is one.
    void pose(Array<std::shared_ptr<Surface>>& surfaceArray, const CoordinateFrame& rootFrame, const Pose& pose,
              const CoordinateFrame& prevFrame, const Pose& prevPose) const;

    // Writes the geometry cache (".lbg"): beside the target first, moved
    // into place when complete.
    void saveGeometryCache(const std::string& path) const;
    // Fills this (empty) model from the cache file spec.filename; a missing
    // or damaged file is logged and leaves the model empty.
    void loadGeometryCache(const Specification& spec);

    // Cleans every geometry one after the other.
    void cleanGeometry(const CleanGeometrySettings& settings);
    // Merges equal vertices, computes missing (or forced) normals and
    // tangents and refreshes the bounds of one geometry and of the meshes
    // that use it. Safe to run for different geometries at once.
    static void cleanGeometry(Geometry& geometry, const Array<std::shared_ptr<Mesh>>& meshes,
                              const CleanGeometrySettings& settings);
    // The same, given just the meshes drawn from `geometry`.
    static void cleanGeometry(Geometry& geometry, const std::vector<Mesh*>& meshesOfGeometry,
                              const CleanGeometrySettings& settings);
    // For each of `geometries`, the meshes drawn from it, found in one pass.
    static std::vector<std::vector<Mesh*>> meshesOfEachGeometry(const Array<std::shared_ptr<Geometry>>& geometries,
                                                                const Array<std::shared_ptr<Mesh>>& meshes);

    // Drops everything the model holds but its name and specification.
    void clear();

    // Model files may hold faces of at most this many corners: splitting a
    // face into triangles takes time in the square of its corners.
    static constexpr unsigned maxFaceCorners = 1024;
    // Model files may name at most this many materials: the importer keeps
    // tens of kilobytes for each.
    static constexpr unsigned maxMaterials = 5000;
    // OBJ files may hold at most this many objects: the importer takes time
    // in the square of their count.
    static constexpr unsigned maxObjects = 50000;

protected:
    ArticulatedModel() = default;
    CoordinateFrame partFrame(int part, const CoordinateFrame& root, const Pose& pose) const;
    void load(const Specification& spec);
    // Assimp: OBJ, 3DS. False with a reason when the file does not load.
    bool loadAssimp(const std::string& path, std::string& reason);
    void scaleGeometry(float scale);
    // The bone texture's pixels for the rest pose.
    std::shared_ptr<CPUPixelTransferBuffer> restPoseBones() const;

    std::string m_name;
    Specification m_specification;
    std::string m_loadError;
    Array<Part> m_partArray;
    Array<int> m_rootArray;
    Array<int> m_boneArray;
    Array<std::shared_ptr<Geometry>> m_geometryArray;
    Array<std::shared_ptr<Mesh>> m_meshArray;
    Array<std::shared_ptr<UniversalMaterial>> m_materialOverrides;
    Table<std::string, Animation> m_animationTable;
    std::shared_ptr<Texture> m_boneTexture;
    int m_nextMeshID = 0;
};

} // namespace G3D
