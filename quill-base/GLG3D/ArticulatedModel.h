#pragma once
#include "G3D/AABox.h"
#include "G3D/Any.h"
#include "G3D/Array.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Table.h"
#include "GLG3D/Model.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <string>

namespace G3D {

class Surface;
class UniversalMaterial;

// A model of parts (a transform tree) and meshes, each mesh drawn with a
// material. Geometry loading and the geometry cache build on this class.
class GLG3D_API ArticulatedModel : public Model {
public:
    class GLG3D_API Specification {
    public:
        std::string filename;
        float scale = 1.0f;
        bool cachable = true;

        Specification() = default;
        // A file-name string or a table with "filename".
        explicit Specification(const Any& a);
        Any toAny() const;
        bool operator==(const Specification& o) const {
            return filename == o.filename && scale == o.scale && cachable == o.cachable;
        }
    };

    class GLG3D_API Mesh {
    public:
        std::string name;
        int logicalPart = -1;  // index into partArray; copies share meshes
        std::shared_ptr<UniversalMaterial> material;
        bool twoSided = false;
        // Decals land on this mesh; copies of a model share meshes and so the flag.
        bool receiveDecal = true;
        AABox boxBounds;
        int id = 0;
    };

    class GLG3D_API Part {
    public:
        std::string name;
        CoordinateFrame cframe;
        int parent = -1;  // index into partArray
    };

    // Per-part frames that override the parts' own while posing.
    class GLG3D_API Pose {
    public:
        Table<std::string, CoordinateFrame> frameTable;
        void clear() { frameTable.clear(); }
    };

    static std::shared_ptr<ArticulatedModel> createEmpty(const std::string& name);
    // Keeps its Specification; the model's geometry is filled by the loaders.
    static std::shared_ptr<ArticulatedModel> create(const Specification& spec, const std::string& name = "");
    // A copy with its own part tree that shares meshes and materials.
    static std::shared_ptr<ArticulatedModel> create(const ArticulatedModel& other, const std::string& name = "");

    const std::string& name() const override { return m_name; }
    void setName(const std::string& n) { m_name = n; }
    const std::string& className() const override;
    const Specification& specification() const { return m_specification; }
    Specification& specification() { return m_specification; }

    // Returns the new part's index.
    int addPart(const std::string& name, const CoordinateFrame& cframe = CoordinateFrame(), int parent = -1);
    std::shared_ptr<Mesh> addMesh(const std::string& name, int part,
                                  const std::shared_ptr<UniversalMaterial>& material = nullptr);
    const Array<std::shared_ptr<Mesh>>& meshArray() const { return m_meshArray; }
    const Array<Part>& partArray() const { return m_partArray; }

    const Array<std::shared_ptr<UniversalMaterial>>& materialOverrides() const { return m_materialOverrides; }
    void setMaterialOverrides(const Array<std::shared_ptr<UniversalMaterial>>& m) { m_materialOverrides = m; }
    // The same material once for every mesh, in mesh order.
    void setMaterialOverride(const std::shared_ptr<UniversalMaterial>& m);

    // One UniversalSurface per mesh; mesh i uses override i when there is one.
    void pose(Array<std::shared_ptr<Surface>>& surfaceArray, const CoordinateFrame& rootFrame,
              const Pose& pose, const CoordinateFrame& prevFrame, const Pose& prevPose) const;

protected:
    ArticulatedModel() = default;
    CoordinateFrame partFrame(int part, const CoordinateFrame& root, const Pose& pose) const;

    std::string m_name;
    Specification m_specification;
    Array<Part> m_partArray;
    Array<std::shared_ptr<Mesh>> m_meshArray;
    Array<std::shared_ptr<UniversalMaterial>> m_materialOverrides;
    int m_nextMeshID = 0;
};

} // namespace G3D
