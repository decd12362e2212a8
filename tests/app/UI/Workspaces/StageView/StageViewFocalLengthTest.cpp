// A focal length typed into the panel camera's section moves the chair's
// corners in the stage view where the camera's new numbers put them.
#include "Panel.h"
#include "StageEntryCamera.h"
#include "StageRenderHarness.h"
#include "StageViewFixture.h"
#include "UI/Palettes/Stage/QStageObjectAttributesCameraWidgets.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include "UI/Workspaces/QStageGLWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/StageViewRules.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

using stageview::StageViewFixture;

namespace {

// The bounds start inverted, so the first point sets all four. A box that got no point keeps 1e9
// and -1e9, which makes `near()` fail against any ordinary projection.
struct Box {
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
};

// The chair's pixels and its corners as the camera projects them.
Box chairPixelBox(StageViewFixture& f) {
    // The bounds are indexes of the outermost differing pixels, so columns 10 to 20 give a width
    // of 10, not 11.
    const std::vector<std::vector<bool>> chair = f.chairPixels(0);
    Box b;
    for (size_t y = 0; y < chair.size(); ++y)
        for (size_t x = 0; x < chair[y].size(); ++x)
            if (chair[y][x]) {
                b.minX = std::min(b.minX, double(x)), b.maxX = std::max(b.maxX, double(x));
                b.minY = std::min(b.minY, double(y)), b.maxY = std::max(b.maxY, double(y));
            }
    return b;
}

// 64 and 48 repeat the fixture's default panel size and must change with it. Eight corners are
// enough: while the whole box is in front of the camera, its projected extremes fall on corners.
Box projectedBox(StageViewFixture& f) {
    const QSize size = f.pane(0)->size();
    const stagerender::PinholeCamera pinhole =
        stagerender::PinholeCamera::of(*f.pane(0)->viewCamera(), 64, 48, size.width(), size.height());
    Box b;
    for (const G3D::Vector3& corner : f.chairCorners()) {
        double x = 0, y = 0;
        pinhole.project(corner, x, y);
        b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
        b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
    }
    return b;
}

// Compares edge by edge with a tolerance of 3 pixels: 100 against 102.5 passes, 100 against 104
// fails.
testing::AssertionResult near(const Box& pixels, const Box& projected) {
    const double d[] = {pixels.minX - projected.minX, pixels.maxX - projected.maxX, pixels.minY - projected.minY,
                        pixels.maxY - projected.maxY};
    for (double v : d)
        if (std::fabs(v) > 3)
            return testing::AssertionFailure()
                   << "pixels " << pixels.minX << ".." << pixels.maxX << " x " << pixels.minY << ".." << pixels.maxY
                   << ", projected " << projected.minX << ".." << projected.maxX << " x " << projected.minY << ".."
                   << projected.maxY;
    return testing::AssertionSuccess();
}

} // namespace

TEST(StageViewFocalLength, ATypedFocalLengthMovesTheChairsCornersAsTheCameraComputes) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    // Pane 0 has to reach its new size before anything is measured, because the frame and the
    // projection both depend on it.
    f.view->setLayoutMode(0);
    const QSize single = StageViewRules::layout(0, f.view->width(), f.view->height()).panes[0].size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.pane(0)->size() == single; }, 60000));
    f.pane(0)->setViewCamera(0);
    const std::shared_ptr<StageEntryCamera> camera = f.pane(0)->viewCamera();
    ASSERT_TRUE(camera);
    // Checking the untouched camera first shows that pixels and projection agree before the edit,
    // so a later mismatch points to the edit.
    const Box before = chairPixelBox(f);
    EXPECT_TRUE(near(before, projectedBox(f)));

    const StagePaletteContext context(&f.app);
    QStageObjectAttributesCameraPerspectiveWidget section(nullptr, context);
    // The section is given the same camera that pane 0 looks through, so the typed value shows up
    // in that pane's frames.
    f.select({"panelCamera"});
    section.updateUI(camera);
    QLineEdit* edit = section.cameraFocalLengthComboBox->lineEdit();
    // With the old text selected, the typed digits replace it instead of joining it. No Enter is
    // sent, so the checks below hold only if the section applies the text as it is typed.
    edit->selectAll();
    QTest::keyClicks(edit, "70");
    // Exact comparison works because 70 has an exact float value. This one is an ASSERT since the
    // pixel checks mean nothing if the camera kept its old value.
    ASSERT_EQ(camera->cameraFocalLength(), 70.0f);
    EXPECT_EQ(f.panel("A")->stageCameraFocalLength(), 70.0f);

    // Grabs new frames through the changed camera. The ratio below accepts 1.85 to 2.15, so a
    // chair 60 pixels wide before must now span 111 to 129.
    const Box after = chairPixelBox(f);
    EXPECT_TRUE(near(after, projectedBox(f)));
    // Twice the focal length: the chair spans about twice the pixels.
    EXPECT_NEAR((after.maxX - after.minX) / (before.maxX - before.minX), 2.0, 0.15);
    stageview::saveArtefact(f.grab(0), "stage-view-focal-length-70");
}
