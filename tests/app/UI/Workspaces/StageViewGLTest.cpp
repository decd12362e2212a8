// The stage layer's read-backs on a headless Mesa context: rows come back
// from the top of the picture, colour and coverage alike, read at once or
// left pending behind later drawing.
#include "GLG3D/RenderDevice.h"
#include "GLG3D/glheaders.h"
#include "StageRenderHarness.h"
#include "UI/Workspaces/StageViewGL.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>

using stagerender::StageRenderGL;

namespace {

// Clears the target blue and empty, its top `marked` rows red and drawn on.
void drawMarked(const StageViewGL::LayerTarget& target, int marked) {
    const int w = target.width, h = target.height;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 1, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The top rows of the picture are GL's last ones.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, h - marked, w, marked);
    glClearColor(1, 0, 0, 1);
    glClearDepth(0.5);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The device's own state again, for the tests after this one.
    StageRenderGL::get().device().resetState();
}

void expectMarked(const std::vector<std::uint8_t>& color, const std::vector<std::uint8_t>& coverage, int w, int h,
                  int marked, const std::string& what) {
    ASSERT_EQ(color.size(), size_t(w * h * 4)) << what;
    ASSERT_EQ(coverage.size(), size_t(w * h)) << what;
    for (int y = 0; y < h; ++y) {
        const bool top = y < marked;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &color[size_t(y * w + x) * 4];
            EXPECT_EQ(p[0], top ? 255 : 0) << what << " row " << y;
            EXPECT_EQ(p[2], top ? 0 : 255) << what << " row " << y;
            EXPECT_EQ(coverage[size_t(y * w + x)], top ? 255 : 0) << what << " row " << y;
        }
    }
}

} // namespace

TEST(StageViewGL, ReadBacksGiveRowsFromTheTop) {
    ASSERT_TRUE(StageRenderGL::get().ok()) << StageRenderGL::get().error();
    // Odd and even heights: the middle row of an odd picture stays where it is.
    for (const int h : {6, 7}) {
        const int w = 5, marked = 2;
        StageViewGL::LayerTarget target;
        ASSERT_TRUE(StageViewGL::makeTarget(target, w, h));
        drawMarked(target, marked);

        const std::vector<std::uint8_t> color = StageViewGL::readColor(target);
        const std::vector<std::uint8_t> coverage = StageViewGL::readCoverage(target.framebuffer, w, h);
        StageViewGL::releaseTarget(target);
        expectMarked(color, coverage, w, h, marked, "h " + std::to_string(h));
    }
}
