#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <memory>
#include <string>

namespace G3D {
class BinaryInput;
class BinaryOutput;
}
class ProjectDefaults;
struct StageData;

// The 3-D scene of a panel. For now it holds only the five fixed cameras and
// the root of an empty entry tree, written as a full stage record so that
// panel files carry a stage section the complete scene model reads as is.
class QUILLCORE_API Stage {
public:
    static const uint32_t fileVersion;

    Stage();
    // An empty pointer gives the built-in camera placement.
    explicit Stage(std::shared_ptr<ProjectDefaults> defaults);
    Stage(const Stage& other);
    Stage& operator=(const Stage&) = delete;
    virtual ~Stage();

    bool streamOut(G3D::BinaryOutput& stream, std::string& error) const;
    // Reads into a stage fresh from the constructor. Fails, with a line in
    // `error`, on a damaged record and on entries or materials it cannot hold.
    bool streamIn(G3D::BinaryInput& in, std::string& error);

    // Camera 0 is the panel camera; its focal length is what the panel shows
    // while its stage is not loaded.
    uint32_t currentStageCamera() const;
    float panelCameraFocalLength() const;
    const std::string& rootUuid() const;

private:
    std::unique_ptr<StageData> m_data;
};
