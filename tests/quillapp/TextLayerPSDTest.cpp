// A text layer drawn by the renderer and exported to PSD reads back in
// python3-psd-tools as a pixel layer of the pixels the renderer drew.
#include "Canvas.h"
#include "DrawSkiaCanvasLayerText.h"
#include "Matrix2D.h"
#include "PSD.h"
#include "TempDir.h"
#include "TextLayerFixture.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include "QuillTestPaths.h"

using namespace textfixture;

namespace {

using TextLayerPSDTest = TextTest;

TEST_F(TextLayerPSDTest, ExportedTextLayerReadsBackInPsdToolsAsItsPixels) {
    const std::string words = "Caption \xE2\x9C\x93\rsecond line";
    auto text = makeText(words, {{9, 30, "DejaVuSans-Bold", G3D::Color4(0.8f, 0.1f, 0.1f, 1)},
                                 {11, 24, "LiberationSerif", G3D::Color4(0, 0, 0.6f, 1)}});
    text->setTransform(G3D::Matrix2D::translation(12, 40));

    Canvas canvas(240, 100);
    auto root = canvas.getRootLayerGroup();
    const auto stage = canvas.getStageLayer();
    root->children().clear();
    auto layer = std::make_shared<Layer>("Caption", LayerType::Text);
    layer->setLayerText(text);
    layer->setParent(root);
    root->children().push_back(layer);
    if (stage) root->children().push_back(stage);
    canvas.updateLayersOrderFromHierarchy();

    DrawSkiaCanvasLayerText renderer;
    ASSERT_TRUE(renderer.rasterizeToLayer(text, renderer.generateParagraphs(text, -1, -1), layer));
    ASSERT_GT(layer->tileCount(), 0);

    const quilltest::TempDir dir("quill-text-psd");
    const std::string path = dir.file("text.psd");
    std::string error;
    PSD psd;
    ASSERT_TRUE(psd.save(path, error, &canvas, PSD::Settings())) << error;

    QProcess python;
    python.start(QUILL_SYSTEM_PYTHON,
                 {QString(QUILL_TEST_SCRIPTS_DIR) + "/psd_check.py", "dump", QString::fromStdString(path)});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QJsonObject row;
    int typeLayers = 0;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.value("name").toString() == "Caption") row = o;
        typeLayers += o.value("kind").toString() == "type";
    }
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row.value("kind").toString(), "pixel");
    EXPECT_EQ(typeLayers, 0);

    // The layer's pixels are the ones the renderer drew.
    const QJsonArray bbox = row.value("bbox").toArray();
    const int x0 = bbox[0].toInt(), y0 = bbox[1].toInt(), x1 = bbox[2].toInt(), y1 = bbox[3].toInt();
    ASSERT_GT(x1 - x0, 100);
    ASSERT_GT(y1 - y0, 40);
    const QImage ours = layerImage(*layer, x0, y0, x1 - x0, y1 - y0);
    const QByteArray theirs = QByteArray::fromHex(row.value("pixels").toString().toLatin1());
    ASSERT_EQ(theirs.size(), ours.sizeInBytes());
    int differing = 0;
    for (int y = 0; y < ours.height(); ++y) {
        const uchar* a = ours.constScanLine(y);
        const uchar* b = reinterpret_cast<const uchar*>(theirs.constData()) + size_t(y) * size_t(ours.width()) * 4;
        for (int i = 0; i < ours.width() * 4; ++i) differing += std::abs(int(a[i]) - int(b[i])) > 1;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inkPixels(ours), 800);
}

} // namespace
