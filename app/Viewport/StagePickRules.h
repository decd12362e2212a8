#pragma once
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector3.h"
#include "G3D/Vector4.h"
#include <array>
#include <cstdint>
#include <vector>

// Pure rules of picking in the stage views: the id colours of the
// selection render and how the read-back pixels vote, and the target frame
// the magic transform derives from a picked point and normal.
namespace StagePickRules {

// The background of the id render; never given as an id.
constexpr std::uint32_t BackgroundId = 16777215;

// Id n as the three bytes drawn for it.
std::array<std::uint8_t, 3> encodeId(std::uint32_t id);
// The id of one read-back RGBA pixel.
std::uint32_t decodeId(const std::uint8_t* rgba);

// A click reads a 20 x 20 square and counts its central 6 x 6 pixels.
constexpr int ClickSide = 20;
// The id most of the central pixels of a 20 x 20 RGBA read show; the
// lower id on a tie; -1 when none is below `idCount`.
int clickWinner(const std::uint8_t* rgba, int idCount);
// Every id below `idCount` that shows in the region of `pixelCount` RGBA
// pixels, in increasing order, each once.
std::vector<int> rectangleIds(const std::uint8_t* rgba, int pixelCount, int idCount);

// Where the magic transform puts the selection: a point and three unit axes.
struct TargetFrame {
    bool picked = false;
    G3D::Vector3 x, y, z, position;
    G3D::Matrix3 rotation() const { return G3D::Matrix3::fromColumns(x, y, z); }
};

// The target from the read-back position and normal and the world matrix
// of the last selected entry. A miss (position within 0.001 of zero, or
// not finite) leaves `previous` as it was with picked false. With `rotate`
// and a read normal (w not 0.5), Y is the normal and X is perpendicular to
// it and to the entry's Z axis; a normal along that axis takes the entry's
// X axis instead; a normal that is not a direction, or entry axes that
// give none, leave the entry's own axes. The axes are always finite.
TargetFrame targetFrame(const G3D::Vector4& pickedPosition, const G3D::Vector4& pickedNormal, bool rotate,
                        const G3D::Matrix4& entryWorld, const TargetFrame& previous);

// The new local translation and rotation of one selected entry placed on
// the target. `parentWorld` is null without a parent.
struct EntryPlacement {
    G3D::Vector3 translation;
    G3D::Matrix3 rotation;
};
EntryPlacement placeEntry(const TargetFrame& target, bool translate, const G3D::Matrix4& world,
                          const G3D::Matrix4* parentWorld, const G3D::Vector3& translation,
                          const G3D::Matrix3& rotation, const G3D::Vector3& pivot);

// The display matrix of the preview: the entry's pivot onto the target
// point (translate) or kept where it is, the target's axes, the entry's
// world scale.
G3D::Matrix4 previewMatrix(const TargetFrame& target, bool translate, const G3D::Matrix4& world,
                           const G3D::Vector3& pivot);

} // namespace StagePickRules
