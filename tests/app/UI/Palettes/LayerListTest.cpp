// The layer list with real widgets under X, on a panel whose canvas holds the
// 30-layer tree: its drawing against the row geometry, renaming, thumbnails
// asked for, the wheel, and dragging rows: the payload after eight pixels,
// the drop place, edge scrolling, and drops that must change nothing.
#include "../core/LogCapture.h"
#include "LayerListFixture.h"
#include "PointerMove.h"
#include <QDrag>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <chrono>
#include <future>

TEST(LayerListRules, EdgeScrollingAndWheelSteps) {
    struct Scroll {
        int y, height, step;
    } scrolls[] = {{490, 500, 5}, {10, 500, -5}, {473, 500, 0}, {27, 500, 0},  {0, 500, 0},   {499, 500, 7},
                   {1, 500, -7},  {250, 0, 0},   {470, 500, 0}, {471, 500, 0}, {475, 500, 1}, {26, 500, -1}};
    for (const Scroll& s : scrolls)
        EXPECT_EQ(QLayersScrollArea::dragScrollStep(s.y, s.height), s.step) << s.y << " in " << s.height;
    struct Wheel {
        QPoint pixel, angle;
        int step;
    } wheels[] = {{{0, 0}, {0, 120}, 32}, {{0, 0}, {0, -120}, -32}, {{0, 0}, {0, 15}, 4}, {{0, 0}, {0, 30}, 8},
                  {{0, 7}, {0, 120}, 7},  {{5, 0}, {0, 120}, 0},    {{0, 0}, {0, 0}, 0},  {{0, 0}, {0, -45}, -12}};
    for (const Wheel& w : wheels) EXPECT_EQ(QLayersScrollArea::wheelStep(w.pixel, w.angle), w.step) << w.angle.y();
}

// The list's own drawing, grabbed from the screen, row by row against the
// geometry the hit tests use: separators every 40 pixels, labels at
// 45 + 20 x depth, the current row's band; then scrolled by 100 pixels.
TEST_F(LayerListTest, ScreenshotMatchesTheRowGeometry) {
    ASSERT_EQ(list->size(), QSize(300, 500));
    const DrawSkiaStyle style;
    const auto rows = quilltest::LayerTree::shownRows();
    EXPECT_EQ(list->scrollBar()->maximum(), 27 * 40 - 500) << "the scroll range covers every row";
    for (int scroll : {0, 100}) {
        list->scrollBar()->setValue(scroll);
        list->repaint();
        const QImage shot = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (std::getenv("QUILL_KEEP_TEST_FILES")) shot.save(QString("layer-list-%1.png").arg(scroll));
        ASSERT_EQ(shot.size(), QSize(300, 500));
        for (size_t r = 0; r < rows.size(); ++r) {
            const int top = int(r) * 40 - scroll;
            if (top < 0 || top + 40 > 500) continue;
            std::shared_ptr<Layer> l = layer(rows[r]);
            const int depth = DrawSkiaCanvasLayers::depthOf(*l);
            EXPECT_EQ(shot.pixel(100, top + 39), style.alternateBandColor().rgb()) << rows[r];
            EXPECT_EQ(shot.pixel(284, top + 39), style.alternateBandColor().rgb()) << rows[r];
            const QRgb band = shot.pixel(42, top + 3);
            EXPECT_EQ(band == qRgb(72, 92, 124), rows[r] == "Hero") << rows[r] << " is the current layer's band";
            int firstInk = -1;
            for (int x = DrawSkiaCanvasLayers::labelX(depth); x < 220 && firstInk < 0; ++x)
                for (int y = top + 8; y < top + 32; ++y)
                    if (shot.pixel(x, y) != band) {
                        firstInk = x;
                        break;
                    }
            EXPECT_GE(firstInk, DrawSkiaCanvasLayers::labelX(depth)) << rows[r];
            EXPECT_LE(firstInk, DrawSkiaCanvasLayers::labelX(depth) + 3) << rows[r];
            // Nothing drawn between the lock and the label of a plain layer.
            if (l->type() != LayerType::Group) {
                for (int x = 46; x < DrawSkiaCanvasLayers::labelX(depth) - 1; ++x)
                    ASSERT_EQ(shot.pixel(x, top + 20), band) << rows[r] << " at " << x;
            }
        }
        // The scroll bar's strip is the list's own, not a row's.
        EXPECT_NE(shot.pixel(292, 5), style.backgroundColor().rgb());
    }
}

// The picture keeps the pixel ratio of its last paint; the next paint must
// still draw rows at their own size, not scaled once more.
TEST_F(LayerListTest, RepaintingDoesNotScaleTheRowsTwice) {
    const QImage first = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(list->surface());
    list->surface()->setDevicePixelRatio(2.0);
    // The grab paints the list once more.
    EXPECT_EQ(list->grab().toImage().convertToFormat(QImage::Format_RGB32), first);
}

// The rename commits under the canvas lock: another thread asking for the
// canvas meanwhile waits until the rename is done.
TEST_F(LayerListTest, ARenameCommitsWhileHoldingTheCanvasLock) {
    std::future<void> other;
    bool waited = false;
    workspace.whileRenaming = [&] {
        other = std::async(std::launch::async, [this] { PanelSectionGuard<Canvas> guard = panel->lockCanvas(false); });
        waited = other.wait_for(std::chrono::milliseconds(200)) == std::future_status::timeout;
    };
    QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, at("Crowd", Element::Label));
    QTextEdit* editor = list->labelEditor();
    ASSERT_TRUE(editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, "Mob");
    QTest::keyClick(editor, Qt::Key_Return);
    workspace.whileRenaming = nullptr;
    ASSERT_TRUE(other.valid());
    other.wait();
    EXPECT_TRUE(waited) << "the canvas was free during the rename";
    EXPECT_TRUE(layer("Mob"));
}

TEST_F(LayerListTest, DoubleClickingALabelRenamesTheLayer) {
    list->scrollBar()->setValue(40);
    QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, at("Crowd", Element::Label));
    QTextEdit* editor = list->labelEditor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry(), QRect(45 + 40, 7 * 40 - 40, 300 - 65 - 40, 26));
    EXPECT_EQ(editor->toPlainText(), "Crowd");

    // The wheel moves the open editor with the rows.
    QWheelEvent wheel(QPointF(100, 100), list->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list, &wheel);
    EXPECT_EQ(list->scrollBar()->value(), 72);
    EXPECT_EQ(editor->y(), 7 * 40 - 72);

    const std::string crowd = uuid("Crowd");
    editor->selectAll();
    QTest::keyClicks(editor, "Mob");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    ASSERT_TRUE(layer("Mob"));
    EXPECT_EQ(layer("Mob")->uuid(), crowd);
    EXPECT_EQ(workspace.renames, (std::vector<std::string>{"Crowd->Mob"})) << "renamed once: the Return commits "
                                                                              "through the focus change";
    EXPECT_EQ(editor->toPlainText(), "Mob") << "no line break typed";

    // Refused: another layer's label, and an empty one.
    for (const char* text : {"Hero", ""}) {
        QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, at("Ink", Element::Label));
        editor->setPlainText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(layer("Ink")->label(), "Ink");
    }
    EXPECT_EQ(workspace.renames.size(), 1u);

    // The stage layer's label is not edited here.
    list->scrollBar()->setValue(list->scrollBar()->maximum());
    QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(120, 26 * 40 - list->scrollBar()->value() + 10));
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(LayerListTest, LayersWithoutThumbnailsAreAskedForUntilTheyHaveOne) {
    for (int i = 0; i < canvas()->layerCount(); ++i) canvas()->getLayer(i)->setThumbnailImage(nullptr);
    list->repaint();
    ASSERT_NE(list->missingPreviewsTimer(), nullptr);
    // Repaints faster than every 250 ms keep the check away.
    for (int i = 0; i < 6; ++i) {
        settle(60);
        list->repaint();
    }
    EXPECT_EQ(workspace.count("generateLayerPreview"), 0);
    settle(400);
    EXPECT_GE(workspace.count("generateLayerPreview"), 30) << "every layer lacked one";
    const int asked = workspace.count("generateLayerPreview");
    auto empty = std::make_shared<SimpleImage>();
    layer("Ink")->setThumbnailImage(empty);
    settle(600);
    EXPECT_GT(workspace.count("generateLayerPreview"), asked) << "a 0-byte thumbnail counts as missing";
    ASSERT_TRUE(layer("Ink")->thumbnailImage());
    EXPECT_GT(layer("Ink")->thumbnailImage()->size, 0u);
}

TEST_F(LayerListTest, DraggingARowCarriesItsLayersAfterEightPixels) {
    std::vector<std::string> payloads;
    auto capture = [&] {
        QTimer::singleShot(50, [&] {
            if (QDrag* drag = list->findChild<QDrag*>()) {
                payloads.push_back(drag->mimeData()->data(LayersDragPayload::mimeType).toStdString());
                EXPECT_FALSE(drag->pixmap().isNull());
            }
            QDrag::cancel();
        });
    };
    const QPoint start = at("Ink", Element::Label);
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, start);
    quilltest::mouseMove(list, start + QPoint(8, 0));
    EXPECT_FALSE(list->dragStarted()) << "8 pixels is not yet a drag";
    capture();
    quilltest::mouseMove(list, start + QPoint(9, 0));
    // The drag ran (its payload is read below) and has ended: it took the
    // release, so the next click starts afresh.
    EXPECT_FALSE(list->dragStarted());
    ASSERT_EQ(payloads.size(), 1u);
    std::vector<LayersDragPayload::Entry> entries;
    std::string error;
    ASSERT_TRUE(LayersDragPayload::read(reinterpret_cast<const unsigned char*>(payloads[0].data()), payloads[0].size(),
                                        entries, error));
    ASSERT_EQ(entries.size(), 1u) << "Ink is not selected: it goes alone";
    EXPECT_EQ(entries[0].panelUuid, panel->uuid());
    EXPECT_EQ(entries[0].layerUuid, uuid("Ink"));
    QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, start + QPoint(9, 0));
    EXPECT_EQ(currentLabel(), "Hero") << "the release after a drag selects nothing";
    EXPECT_FALSE(list->dragStarted());

    canvas()->setCurrentLayer(uuid("Ink"), false);
    list->scrollBar()->setValue(100);
    const QPoint villain = at("Villain", Element::Row);
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, villain);
    capture();
    quilltest::mouseMove(list, villain + QPoint(0, 12));
    QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, villain);
    ASSERT_EQ(payloads.size(), 2u);
    ASSERT_TRUE(LayersDragPayload::read(reinterpret_cast<const unsigned char*>(payloads[1].data()), payloads[1].size(),
                                        entries, error));
    std::vector<std::string> labels;
    for (const auto& e : entries) labels.push_back(canvas()->getLayer(e.layerUuid)->label());
    EXPECT_EQ(labels, (std::vector<std::string>{"Villain", "Hero", "Ink"})) << "the selection, bottom layer first";
}

// A layers drag over the list: the drop place it shows, the target it keeps
// when the pointer leaves every place, scrolling at the edges, and drops
// that name another panel or carry damaged bytes.
TEST_F(LayerListTest, DragsOverTheListShowWhereLayersWouldGo) {
    QMimeData data;
    data.setData(LayersDragPayload::mimeType,
                 QByteArray::fromStdString(LayersDragPayload::write({{panel->uuid(), uuid("Ink"), true}})));
    auto send = [&](QEvent::Type type, QPoint pos) {
        if (type == QEvent::DragEnter) {
            QDragEnterEvent e(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list, &e);
            return e.isAccepted();
        }
        QDragMoveEvent e(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &e);
        return e.isAccepted();
    };
    ASSERT_TRUE(send(QEvent::DragEnter, QPoint(100, 100)));
    EXPECT_TRUE(palette->dropTargetLayerUuid.empty());
    send(QEvent::DragMove, at("Characters", Element::Label) + QPoint(0, 5));
    EXPECT_EQ(palette->dropTargetLayerUuid, uuid("Characters"));
    EXPECT_TRUE(palette->dropIntoGroup);
    EXPECT_FALSE(palette->dropAfter);
    ASSERT_NE(list->dropOverlay(), nullptr);
    EXPECT_TRUE(list->dropOverlay()->isVisible());
    EXPECT_EQ(list->dropOverlay()->geometry(), QRect(0, 160, 300, 40));
    EXPECT_EQ(list->currentDragScrollStep(), 0);

    {
        LogCapture log;
        send(QEvent::DragMove, QPoint(100, 490));
        EXPECT_EQ(list->currentDragScrollStep(), 5);
        settle(350);
        EXPECT_GE(list->scrollBar()->value(), 10) << "the list scrolls while the pointer stays by the edge";
        EXPECT_TRUE(log.has("QLayersScrollArea::layerDragScroll 5\n")) << "each tick logs its step";
    }
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(list, &leave);
    const int scrolled = list->scrollBar()->value();
    settle(250);
    EXPECT_EQ(list->scrollBar()->value(), scrolled) << "leaving stops it";
    EXPECT_FALSE(list->dragScrollActive());

    // Every move by the edge keeps the one scroll going; moves never add
    // scrolls of their own that would all fire together.
    list->scrollBar()->setValue(0);
    ASSERT_TRUE(send(QEvent::DragEnter, QPoint(100, 100)));
    for (int i = 0; i < 10; ++i) send(QEvent::DragMove, QPoint(100, 490));
    EXPECT_TRUE(list->dragScrollActive());
    for (int waited = 0; list->scrollBar()->value() == 0 && waited < 60000; waited += 5) QTest::qWait(5);
    EXPECT_GT(list->scrollBar()->value(), 0);
    EXPECT_LE(list->scrollBar()->value(), 10) << "one tick moves one step";
    QCoreApplication::sendEvent(list, &leave);
    EXPECT_FALSE(list->dropOverlay()->isVisible());

    QMimeData text;
    text.setText("Ink");
    QDragEnterEvent refused(QPoint(10, 10), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &refused);
    EXPECT_FALSE(refused.isAccepted());

    // Drops that must change nothing: another panel's layer, a damaged
    // payload, and a drag whose enter left no target.
    const std::string before = canvas()->getRootLayerGroup()->children().front()->label();
    for (const std::string& payload :
         {LayersDragPayload::write({{other->uuid(), uuid("Ink"), true}}), std::string("\x05\0\0\0abc", 7),
          LayersDragPayload::write({{panel->uuid(), uuid("Ink"), false}})}) {
        data.setData(LayersDragPayload::mimeType, QByteArray::fromStdString(payload));
        send(QEvent::DragEnter, QPoint(100, 100));
        send(QEvent::DragMove, at("Rough", Element::Label));
        QDropEvent drop(at("Rough", Element::Label), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &drop);
    }
    EXPECT_TRUE(workspace.undoQueue().empty());
    EXPECT_EQ(canvas()->getRootLayerGroup()->children().front()->label(), before);
}

TEST_F(LayerListTest, ThePaletteScrollsJustFarEnoughToShowANewCurrentLayer) {
    palette->updateUI();
    list->scrollBar()->setValue(0);
    canvas()->setCurrentLayer(uuid("Ground"), true);
    palette->updateUI();
    EXPECT_EQ(list->scrollBar()->value(), 24 * 40 + 40 - 500) << "Ground's row just inside the bottom";
    EXPECT_EQ(list->scrollBar()->pageStep(), 500);
    list->scrollBar()->setValue(300);
    palette->updateUI();
    EXPECT_EQ(list->scrollBar()->value(), 300) << "a position scrolled by hand stays while the layer does";
    canvas()->setCurrentLayer(uuid("Guide"), true);
    palette->updateUI();
    EXPECT_EQ(list->scrollBar()->value(), 40) << "up to the row's top";
    layer("Characters")->setGroupExpand(false);
    palette->updateUI();
    EXPECT_EQ(list->scrollBar()->maximum(), (27 - 10) * 40 - 500);
}
