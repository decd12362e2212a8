/*
 * Loads a stage camera's projection and position into the render device, updating the clip planes
 * and field of view of its engine camera on the way. Orthographic cameras get a matrix built from
 * half extents and return early, so flipY affects perspective cameras alone.
 */
#include "StageCameraProjection.h"
#include "G3D/Matrix4.h"
#include "GLG3D/Camera.h"
#include "GLG3D/RenderDevice.h"
#include "StageEntryCamera.h"
#include "StageRenderRules.h"

void applyStageCamera(G3D::RenderDevice* rd, std::shared_ptr<StageEntryCamera> camera, int panelWidth, int panelHeight,
                      bool flipY) {
    if (!rd || !camera) return;
    const std::shared_ptr<G3D::Camera> engine = camera->camera();
    if (!engine) return;
    // The camera looks along negative z, so a clip distance of 0.1 becomes a plane at -0.1.
    engine->setNearPlaneZ(-camera->cameraNearClip());
    engine->setFarPlaneZ(-camera->cameraFarClip());

    if (camera->cameraType() == StageEntryCameraTypeOrthographic) {
        const G3D::Vector2 half =
            StageRenderRules::orthographicHalfExtents(camera->cameraOrthographicWidth(), rd->width(), rd->height());
        // y grows upwards on the screen, as through a perspective camera.
        rd->setProjectionMatrix(G3D::Matrix4::orthogonalProjection(
            -half.x, half.x, -half.y, half.y, camera->cameraNearClip(), camera->cameraFarClip(), 1.0f));
        rd->setCameraToWorldMatrix(engine->frame());
        return;
    }
    // Other camera types leave the device's matrices as they were.
    if (camera->cameraType() != StageEntryCameraTypePerspective) return;

    const StageRenderRules::PerspectiveFit fit =
        StageRenderRules::perspectiveFit(panelWidth, panelHeight, rd->width(), rd->height(), camera->cameraAperture().x,
                                         camera->cameraFocalLength(), camera->cameraAngleOfView());
    // Must precede the read of the projection matrix, which depends on this angle.
    engine->setFieldOfView(fit.fieldOfView, fit.vertical ? G3D::FOVDirection::VERTICAL : G3D::FOVDirection::HORIZONTAL);
    G3D::Matrix4 projection;
    engine->projection().getProjectUnitMatrix(rd->viewport(), projection);
    rd->setProjectionMatrix(projection);
    G3D::CoordinateFrame frame = engine->frame();
    if (flipY) {
        // Negating the second column reverses the camera's up axis and turns the image upside
        // down. The frame is a local copy, so the engine camera keeps its own.
        for (int r = 0; r < 3; ++r) frame.rotation[r][1] = -frame.rotation[r][1];
    }
    rd->setCameraToWorldMatrix(frame);
}
