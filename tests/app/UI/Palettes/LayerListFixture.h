/*
 * Builds a live palette window over a two-panel project for each test and turns row labels into
 * points that mouse and drag events can be sent to. The constructor fills the first panel's canvas
 * before the palette exists, then fixes the list's size so that pixel positions hold in every
 * test. Tests act through the list at points from at(), then read the outcome back as labels
 * through selection() and currentLabel(). Both sides go through the same canvas, so results show
 * without any copying.
 */
#pragma once
// A shown layers palette whose list shows the current panel of a test
// project: a canvas with the 30-layer tree, commands run by the workspace.
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "DrawSkiaCanvasLayers.h"
#include "DrawSkiaStyle.h"
#include "Layer.h"
#include "LayerTree.h"
#include "PaletteTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "SimpleImage.h"
#include "TestProject.h"
#include "UI/Palettes/LayersDragPayload.h"
#include "UI/Palettes/QLayerContextMenu.h"
#include "UI/Palettes/QLayersPaletteWidget.h"
#include "UI/Palettes/QLayersScrollArea.h"
#include <QDrag>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using Element = CanvasLayersElement;

class LayerListTest : public PaletteTest {
protected:
    LayerListTest() {
        panel = project.addPanel("P1", false);
        other = project.addPanel("P2", false);
        project.project().setCurrentPanelUuid(panel->uuid(), false, false);
        tree = std::make_unique<quilltest::LayerTree>(*panel->canvas(false));
        manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
        app.setProjectPanelManager(manager.get(), false);
        workspace.canvas = canvas();
        workspace.panel() = panel;

        palette = new QLayersPaletteWidget(nullptr);
        palette->show();
        // A fatal assertion cannot be used in a constructor, so a timeout here is recorded as a
        // failure and the setup carries on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(palette, 60000));
        settle();
        list = palette->layersScrollArea();
        // Sized so that the list itself is 300 x 500, whatever the controls
        // around it take.
        const QSize around = palette->size() - list->size();
        palette->setGeometry(200, 100, 300 + around.width(), 500 + around.height());
        settle();
        palette->updateUI();
        // The palette scrolled to its current layer while it was still small.
        list->scrollBar()->setValue(0);
    }
    // This body runs before the members are destroyed, so the palette goes while project, tree and
    // manager still exist, and the app drops its raw pointer before the manager is freed.
    ~LayerListTest() override {
        delete palette;
        app.setProjectPanelManager(nullptr, true);
    }

    Canvas* canvas() { return panel->canvas(false); }
    std::shared_ptr<Layer> layer(const std::string& label) { return tree->layer(label); }
    std::string uuid(const std::string& label) { return tree->uuid(label); }
    // The centre of a part of a row, in list coordinates, as the list
    // stands now.
    QPoint at(const std::string& label, Element element) {
        const auto rows = quilltest::LayerTree::shownRows();
        const int row = int(std::find(rows.begin(), rows.end(), label) - rows.begin());
        // Negative or past the list's height when the row is scrolled out of view; nothing here
        // scrolls, so callers do that first. Crowd is row 7: scrolled by 40, its top is 7 * 40 -
        // 40 = 240.
        const int top = row * 40 - list->scrollBar()->value();
        const int depth = DrawSkiaCanvasLayers::depthOf(*layer(label));
        // Leaves out the scroll bar's strip on the right: 285 of 300 pixels belong to the rows.
        const int width = list->width() - 15;
        QRect part;
        switch (element) {
            case Element::Visibility: part = DrawSkiaCanvasLayers::visibilityRect(); break;
            case Element::Lock: part = DrawSkiaCanvasLayers::lockRect(); break;
            case Element::Expand: part = DrawSkiaCanvasLayers::expandRect(depth); break;
            case Element::Text: part = DrawSkiaCanvasLayers::thumbnailRect(width); break;
            case Element::Label: part = QRect(DrawSkiaCanvasLayers::labelX(depth), 0, 40, 40); break;
            // A strip ending 10 pixels left of the label: at depth 1 the label starts at 65 and
            // the strip covers x 45 to 54.
            default: part = QRect(DrawSkiaCanvasLayers::labelX(depth) - 20, 0, 10, 40); break;
        }
        return part.center() + QPoint(0, top);
    }
    std::vector<std::string> selection() {
        std::vector<std::string> labels;
        // An id can be present with a false flag, which counts as not selected.
        for (const auto& [id, selected] : canvas()->currentSelectedtLayerUuids())
            if (selected) labels.push_back(canvas()->getLayer(id)->label());
        // Sorted by label, so expected lists don't depend on the container's order or the layers'
        // order.
        std::sort(labels.begin(), labels.end());
        return labels;
    }
    std::string currentLabel() {
        auto current = canvas()->getCurrentLayer();
        return current ? current->label() : std::string();
    }

    // Declared first and so destroyed last: the manager below keeps a pointer into it.
    TestProject project;
    std::shared_ptr<Panel> panel, other;
    std::unique_ptr<quilltest::LayerTree> tree;
    std::unique_ptr<ProjectPanelManager> manager;
    QLayersPaletteWidget* palette = nullptr;
    // Owned by the palette, so invalid once that is deleted.
    QLayersScrollArea* list = nullptr;
};
