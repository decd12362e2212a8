/*
 * Gives each decal, by name, a fixed slot and keeps that slot's inverse matrix and UV rectangle in
 * a CPU pixel buffer, while a second buffer lists the slots to draw. After update or remove,
 * updateActiveIndices has to run before appendActiveIndices or cull, because both read its cached
 * list. The draw list comes from cullToIndexBuffer or setVisibleIndices. Then upload passes the
 * pixels to the textures, and setShaderArgs binds them together with the matching count.
 */
#include "GLG3D/DecalCollectionNew.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector4.h"
#include "GLG3D/Args.h"
#include "GLG3D/Decal.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/UniversalMaterial.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

namespace G3D {

namespace {

// The textures get their own copy, because update and the index writers keep changing the member
// buffers in place after an upload.
std::shared_ptr<CPUPixelTransferBuffer> copyOf(const CPUPixelTransferBuffer& b) {
    auto c = CPUPixelTransferBuffer::create(b.width(), b.height(), b.format());
    if (b.size() != 0) std::memcpy(c->buffer(), b.buffer(), b.size());
    return c;
}

} // namespace

// A count of zero or less becomes one slot, so the textures never have zero width. The free list
// starts in ascending order, so the first new names get slots 0, 1, 2 and so on.
DecalCollectionNew::DecalCollectionNew(const std::shared_ptr<UniversalMaterial>& m, int maxDecalCount)
    : maxDecals(std::max(maxDecalCount, 1)), material(m) {
    bounds.resize(size_t(maxDecals), AABox::empty());
    degenerate.resize(size_t(maxDecals), false);
    activeIndices.resize(size_t(maxDecals), 0);
    for (int i = 0; i < maxDecals; ++i) freeSlots.push_back(i);

    const std::string name = material ? material->name() : std::string();
    // Three texels across and two rows down per slot: 512 slots give a 1536 x 2 texture.
    infoTexture = Texture::createEmpty(name + "_DecalInfoTexture", 3 * maxDecals, 2, ImageFormat::RGBA32F(),
                                       Texture::DIM_2D_NPOT, Texture::Settings::buffer());
    infoBuffer = CPUPixelTransferBuffer::create(3 * maxDecals, 2, ImageFormat::RGBA32F());
    indexTexture = Texture::createEmpty(name + "_DecalIndexTexture", maxDecals, 1, ImageFormat::R32F(),
                                        Texture::DIM_2D_NPOT, Texture::Settings::buffer());
    indexBuffer = CPUPixelTransferBuffer::create(maxDecals, 1, ImageFormat::R32F());
}

bool DecalCollectionNew::update(const std::shared_ptr<Decal>& decal) {
    if (!decal) return false;
    int slot;
    const auto found = decalSlots.find(decal->name());
    // A name already filed keeps its slot, so it can still be updated when the collection is full.
    if (found != decalSlots.end()) {
        slot = found->second;
    } else {
        if (freeSlots.empty()) {
            std::cerr << "! DecalCollection full, decal left out: " << decal->name() << std::endl;
            return false;
        }
        slot = freeSlots.front();
        freeSlots.pop_front();
        decalSlots.emplace(decal->name(), slot);
    }

    const Vector3& scale = decal->scale();
    // This has to be settled before the inverse is taken below, since a scale of zero on one axis
    // flattens the box and leaves nothing to invert.
    const bool zero = !(std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z)) ||
                      scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f;
    if (zero) {
        // The flag still holds the slot's previous state here, so a decal updated repeatedly with
        // a bad scale is logged on the first call and not on each one.
        if (!degenerate[size_t(slot)])
            std::cerr << "! DecalCollection: decal with a zero scale left out: " << decal->name() << std::endl;
        degenerate[size_t(slot)] = true;
        bounds[size_t(slot)] = AABox::empty();
        activeIndicesChanged = true;
        return true;
    }
    degenerate[size_t(slot)] = false;

    const Vector4 uv = Decal::uvRect(decal->uvOffsetStart(), decal->uvOffsetEnd());
    const Matrix4 m = Decal::decalMatrix(decal->frame(), decal->scale());
    AABox& box = bounds[size_t(slot)];
    box = AABox::empty();
    // The bits of c pick the signs of a unit cube's corner: c = 5 gives (0.5, -0.5, 0.5). The
    // merged result is axis-aligned, so for a rotated decal it is larger than the decal's own box.
    for (int c = 0; c < 8; ++c) {
        const Vector4 p = m * Vector4(c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f, 1.0f);
        box.merge(Vector3(p.x, p.y, p.z));
    }

    const Matrix4 inv = Decal::inverseDecalMatrix(decal->frame(), decal->scale());
    Vector4* row0 = static_cast<Vector4*>(infoBuffer->row(0));
    Vector4* row1 = static_cast<Vector4*>(infoBuffer->row(1));
    // The four matrix columns fill two texel columns, top then bottom, and the UV rectangle takes
    // the third. Slot 2 uses x = 6, 7 and 8: inverse columns 0 and 1 at x = 6, columns 2 and 3 at
    // x = 7, UVs at x = 8 in row 0. Row 1 at x = 8 is not written. The shader must read the same
    // layout.
    row0[3 * slot] = inv.column(0);
    row1[3 * slot] = inv.column(1);
    row0[3 * slot + 1] = inv.column(2);
    row1[3 * slot + 1] = inv.column(3);
    row0[3 * slot + 2] = uv;

    infoChanged = true;
    activeIndicesChanged = true;
    return true;
}

void DecalCollectionNew::remove(const std::string& name) {
    const auto it = decalSlots.find(name);
    if (it == decalSlots.end()) return;
    // The slot joins the back of the queue, so slots that were already free are handed out before
    // it. An unknown name changes nothing.
    freeSlots.push_back(it->second);
    decalSlots.erase(it);
    activeIndicesChanged = true;
}

void DecalCollectionNew::updateActiveIndices() {
    if (!activeIndicesChanged) return;
    // Names hold distinct slots, so the list cannot outgrow maxDecals. With a in slot 2, b
    // degenerate in slot 0 and c in slot 1, the result is 2, 1 and numActive is 2.
    numActive = 0;
    for (const auto& [name, slot] : decalSlots) {
        if (!degenerate[size_t(slot)]) activeIndices[size_t(numActive++)] = slot;
    }
    activeIndicesChanged = false;
}

void DecalCollectionNew::appendActiveIndices(std::deque<int>& indices) const {
    for (int i = 0; i < numActive; ++i) indices.push_back(activeIndices[size_t(i)]);
}

void DecalCollectionNew::clipPlanes(const CoordinateFrame& cameraFrame, const Projection& projection,
                                    const Rect2D& viewport, const Rect2D& region, Array<Plane>& planes) const {
    projection.getClipPlanes(viewport, region, planes);
    // The projection yields camera-space planes, but the slot bounds are in world space, so the
    // planes are moved before any test.
    for (Plane& p : planes) p = cameraFrame.toWorldSpace(p);
}

void DecalCollectionNew::cull(const CoordinateFrame& cameraFrame, const Projection& projection, const Rect2D& viewport,
                              const Rect2D& region, std::deque<int>& indices) const {
    Array<Plane> planes;
    clipPlanes(cameraFrame, projection, viewport, region, planes);
    for (int i = 0; i < numActive; ++i) {
        const int slot = activeIndices[size_t(i)];
        if (!bounds[size_t(slot)].culledByFast(planes)) indices.push_back(slot);
    }
}

void DecalCollectionNew::cullToIndexBuffer(const CoordinateFrame& cameraFrame, const Projection& projection,
                                           const Rect2D& viewport, const Rect2D& region) {
    Array<Plane> planes;
    clipPlanes(cameraFrame, projection, viewport, region, planes);
    float* texels = static_cast<float*>(indexBuffer->buffer());
    numVisibleDecals = 0;
    // Walks the name map rather than activeIndices, so the result is current even if
    // updateActiveIndices has not run since the last change.
    for (const auto& [name, slot] : decalSlots) {
        if (degenerate[size_t(slot)] || bounds[size_t(slot)].culledByFast(planes)) continue;
        texels[numVisibleDecals++] = float(slot);
    }
}

void DecalCollectionNew::setVisibleIndices(const std::deque<int>& indices) {
    float* texels = static_cast<float*>(indexBuffer->buffer());
    // The index texture has one texel per slot; a longer list is cut there.
    numVisibleDecals = 0;
    for (size_t i = 0; i < indices.size() && numVisibleDecals < maxDecals; ++i) {
        const int slot = indices[i];
        // The range test comes first so that the flag lookup stays inside the array. A skipped
        // slot uses up no texel, because the limit counts entries written, not entries read.
        if (slot >= 0 && slot < maxDecals && degenerate[size_t(slot)]) continue;
        texels[numVisibleDecals++] = float(slot);
    }
}

void DecalCollectionNew::upload() {
    if (infoChanged) {
        infoTexture->update(copyOf(*infoBuffer));
        infoChanged = false;
    }
    // The index list can differ for each draw, so it has no change flag and is sent every time.
    indexTexture->update(copyOf(*indexBuffer));
    if (GLContextRecord::onRenderThread()) {
        infoTexture->openGLID();
        indexTexture->openGLID();
    }
}

void DecalCollectionNew::setShaderArgs(Args& args) const {
    // Index texels from this count onward may be left over from an earlier, longer list, so the
    // shader must stop at NUM_DECALS.
    args.setUniform("NUM_DECALS", numVisibleDecals);
    args.setUniform("decalMats", infoTexture);
    args.setUniform("decalIndices", indexTexture);
    if (material) args.setUniform("decalMap", material->specification().lambertianTexture);
}

// Coordinates are not checked: x must be below 3 * maxDecals and y must be 0 or 1.
Vector4 DecalCollectionNew::infoTexel(int x, int y) const { return static_cast<const Vector4*>(infoBuffer->row(y))[x]; }

float DecalCollectionNew::indexTexel(int i) const { return static_cast<const float*>(indexBuffer->buffer())[i]; }

} // namespace G3D
