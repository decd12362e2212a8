/*
 * Draws the storyboard PDF: a job builds the exporter, which picks a layout and hands a drawing
 * callback to writeDocument. That function owns the file, the writer and the painter, collects the
 * panels and calls the callback, which goes through walkPanels for loading, drawing, unloading and
 * progress. The full page layout draws one picture a page, while the other three share exportGrid
 * and differ in where the texts go. Positions are worked out in centimetres and turned into device
 * pixels late. Problems are appended to one error text, so a panel without a picture does not stop
 * the document.
 */
#include "PDFUtils.h"
#include "UI/Dialogs/InfoDialogRules.h"
#include "CheckedImage.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "ExportFile.h"
#include "ExportRules.h"
#include "G3D/FileSystem.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "Workspace.h"
#include <QCoreApplication>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <ostream>

namespace {

using Layout = PDFExportRules::Layout;

QString tr(const char* text) { return QCoreApplication::translate("QExportDialog", text); }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Lengths in cm to whole device pixels.
int px(float cm, float perCm) { return int(cm * perCm); }

// The font object is shared by all texts of a document, and each call sets its size and weight
// anew. The size is kept at 1 pixel or more because Qt refuses a pixel size of zero.
void setFont(QPainter& painter, QFont& font, float sizeCm, float perCm, int weight) {
    font.setPixelSize(std::max(1, px(sizeCm, perCm)));
    font.setWeight(QFont::Weight(weight));
    painter.setFont(font);
}

// Boxes are computed by subtraction and can come out with no width or a negative one, for example
// beside a very narrow picture; such texts are left out.
void drawText(QPainter& painter, const QRect& box, int flags, const QString& text) {
    if (box.width() > 0 && box.height() > 0 && !text.isEmpty()) painter.drawText(box, flags, text);
}

// Labels and panel texts wrap at words and are cut at the box's edges.
void drawLines(QPainter& painter, const QRect& box, const QString& text) {
    drawText(painter, box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

} // namespace

// Passed to the drawing callback for the length of one writeDocument call. The three references
// point at locals of that call, so a Page must not be kept after the callback returns.
struct PDFUtils::Page {
    QPdfWriter& writer;
    QPainter& painter;
    QFont& font;
    PDFPageMetrics metrics;
    std::string projectName;
    // The panels of the run that the project holds, in the run's order.
    std::vector<std::shared_ptr<Panel>> panels;
};

// Loads the logo once for all pages. An empty path in the options selects the picture from the
// resource folder.
PDFUtils::PDFUtils(ExportContext& context) : m_context(context) {
    QString path = context.options.pdfLogoFilePathLineEdit;
    if (path.isEmpty())
        path = InfoDialogRules::resourceFolder() + QStringLiteral("/Pixmaps-Qt/dialogs/pdfLayoutHiResLogo.png");
    // A file that holds no picture leaves the header without a logo.
    std::string ignored;
    // The reason for a failed load is dropped on purpose of the null test in drawPageHeaderFooter,
    // which then gives the logo no width.
    m_logo = QPixmap::fromImage(checkedImageFromFile(path, ignored));
}

PDFUtils::~PDFUtils() = default;

std::string PDFUtils::outputPath(const ExportOptions& options) {
    return ExportRules::outputPath(options, options.pdfFileNameLineEdit, QStringLiteral("pdf"));
}

// The settings reach only the full page layout; the grid layouts start from settings of their own.
// With no layout chosen nothing is written, and the result is false with the error text unchanged.
bool PDFUtils::exportPDF(const CanvasGLSettings& settings, std::string& error) {
    if (m_context.setLabel) m_context.setLabel(tr("Exporting PDF File..."));
    const std::string path = outputPath(m_context.options);
    switch (PDFExportRules::layout(m_context.options)) {
        case Layout::LandscapeGrid: return exportLandscapeGrid(path, error);
        case Layout::LandscapeDetailedGrid: return exportLandscapeDetailedGrid(path, error);
        case Layout::PortraitDetailed: return exportPortraitDetailed(path, error);
        case Layout::FullPage: return exportFullPage(settings, path, error);
        case Layout::None: break;
    }
    return false;
}

// Has to run before the painter begins, since the page metrics are taken from the writer's
// resolution and layout. Margins of 10 mm leave 277 x 190 mm of A4 in landscape, and painter
// coordinates start at the corner inside those margins.
void PDFUtils::setupPdfWriter(QPdfWriter& writer, int dpiIndex, bool portrait) {
    writer.setResolution(PDFExportRules::resolution(dpiIndex));
    writer.setTitle(QStringLiteral("Quillmere PDF"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0)));
}

void PDFUtils::drawPageHeaderFooter(QPainter& painter, QFont& font, const PDFPageMetrics& m,
                                    const std::string& projectName, int pageIndex, int pageCount) {
    const float cx = m.pixelsPerCmX, cy = m.pixelsPerCmY;
    const float logoHeight = 0.8f * cy;
    float logoWidth = 0.0f;
    if (!m_logo.isNull() && m_logo.height() > 0) {
        // The width follows from the logo's shape: a logo of 400 x 100 pixels drawn 0.8 cm high is
        // 3.2 cm wide. It is needed twice, to set the logo against the right edge and to shorten
        // the name's box.
        logoWidth = logoHeight * float(m_logo.width()) / float(m_logo.height());
        painter.drawPixmap(QPoint(int(m.pageWidth - m.headerMargin * cx - logoWidth), 0),
                           m_logo.scaledToHeight(std::max(1, int(logoHeight)), Qt::SmoothTransformation));
    }
    const int nameX = px(m.headerMargin, cx);
    // Keeps whatever weight the painter has at this point. The grid cells end on a normal weight,
    // so a bold heading does not carry over to the next page's header.
    setFont(painter, font, 0.7f, cy, painter.font().weight());
    drawText(painter,
             QRect(nameX, 0, int(m.pageWidth - logoWidth - float(nameX) - float(px(m.marginLeft, cx))), int(0.8f * cy)),
             Qt::AlignLeft | Qt::AlignBottom, QString::fromStdString(projectName));
    setFont(painter, font, 0.4f, cy, painter.font().weight());
    // The footer takes the last centimetre of the paint rectangle.
    drawText(painter, QRect(px(m.marginLeft, cx), int(m.pageHeight - cy), int(m.pageWidth), int(cy)),
             Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom,
             QStringLiteral("%1/%2").arg(pageIndex + 1).arg(pageCount));
}

// Runs `pages` between opening the file and committing it. True means that the file was committed;
// a panel without its picture adds to `error` but does not make the result false.
bool PDFUtils::writeDocument(Layout layout, const std::string& path, std::string& error,
                             const std::function<void(Page&)>& pages) {
    ExportFile file(path);
    std::string why;
    QIODevice* device = file.open(why);
    // Each panel's step was reserved; the bar still ends full.
    auto skipAll = [&] { m_context.advance(int(m_context.panelUuids.size())); };
    if (!device) {
        error += why;
        skipAll();
        return false;
    }
    {
        // The inner block matters: the painter is ended and the writer destroyed before the
        // commit, so the end of the PDF has been written to the device by then.
        QPdfWriter writer(device);
        setupPdfWriter(writer, m_context.options.pdfDPIComboBox, PDFExportRules::portrait(layout));
        const QSizeF paint = writer.pageLayout().paintRect(QPageLayout::Millimeter).size();
        QPainter painter;
        if (!painter.begin(&writer)) {
            // The device is open already, so the started file is given up here before the early
            // return.
            file.discard();
            error += ExportFile::failure(path, QStringLiteral("the PDF writer could not start"));
            skipAll();
            return false;
        }
        QFont font(QStringLiteral("Arial"));
        font.setStyleStrategy(QFont::PreferAntialias);
        // The metrics use the resolution that the writer reports, so this must come after
        // setupPdfWriter. Without a project the name is empty and the header shows no text for it.
        Page page{writer,
                  painter,
                  font,
                  PDFExportRules::metrics(layout, paint, writer.logicalDpiX(), writer.logicalDpiY()),
                  m_context.project ? G3D::FilePath::base(m_context.project->currentFilePath()) : std::string(),
                  {}};
        if (m_context.project) {
            for (const std::string& uuid : m_context.panelUuids) {
                // A panel that the project does not hold takes its progress step here, the others
                // take theirs in walkPanels. With 5 ids and one unknown, 1 step is made here and 4
                // there.
                if (std::shared_ptr<Panel> panel = m_context.project->panel(uuid))
                    page.panels.push_back(std::move(panel));
                else
                    m_context.advance();
            }
        }
        pages(page);
        painter.end();
    }
    // No steps are skipped on this failure, because the panels have already made theirs during
    // drawing.
    if (!file.commit(why)) {
        error += why;
        return false;
    }
    return true;
}

// Calls `draw` for the panels one after another, in list order, while keeping the next one
// loading. Works without a manager too; then nothing is loaded or unloaded here.
void PDFUtils::walkPanels(std::string& error, const std::vector<std::shared_ptr<Panel>>& panels,
                          const std::function<void(size_t, const std::shared_ptr<Panel>&)>& draw) {
    ProjectPanelManager* manager = m_context.manager;
    // Read once before the loop, so the panel that was current at the start is the one kept
    // loaded.
    const std::string current = m_context.project ? m_context.project->currentPanelUuid() : std::string();
    for (size_t i = 0; i < panels.size(); ++i) {
        const std::shared_ptr<Panel>& panel = panels[i];
        if (manager) {
            std::string loadError;
            // The one before asked for this panel ahead already.
            if (i == 0) manager->loadPanel(panel->uuid(), true, false, loadError);
            // For panels A, B and C the first pass asks for A and B, the second for C and the last
            // for nothing.
            if (i + 1 < panels.size())
                manager->loadPanel(panels[i + 1]->uuid(), true, false, PanelLoadPriority::LoadAhead, loadError);
            error += loadError;
        }
        draw(i, panel);
        // Unloading waits until `draw` has returned, as drawing needs the canvas. Panels with
        // unsaved changes and the current panel are left loaded.
        if (manager && !panel->changedSinceSave() && panel->uuid() != current) manager->unloadPanel(panel->uuid());
        m_context.advance();
    }
}

// Fits the panel's picture into the box, draws it at `origin` and frames it. Returns the fitted
// size in device pixels, also when there is no picture, so the caller can place its texts the same
// way in both cases.
QSizeF PDFUtils::drawPanelPicture(QPainter& painter, const PDFPageMetrics& m, const CanvasGLSettings& settings,
                                  const std::shared_ptr<Panel>& panel, QSizeF boxCm, QPoint origin,
                                  std::string& error) {
    std::string why;
    // Loading was only requested by walkPanels; this waits for the result, and `why` gets the
    // reason if it fails.
    const bool loaded = waitForPanelCanvas(m_context, panel, why);
    // The panel's own size stands in when the canvas did not load, so that the empty frame still
    // gets the panel's shape.
    int canvasWidth = int(panel->canvasWidth()), canvasHeight = int(panel->canvasHeight());
    if (loaded) {
        // The guard lives only inside this block, so it is gone before generatePanelImage runs for
        // the same panel.
        const PanelSectionGuard<const Canvas> guard = std::as_const(*panel).lockCanvas();
        if (const Canvas* canvas = guard.get()) {
            canvasWidth = canvas->width();
            canvasHeight = canvas->height();
        }
    }
    // A height of zero gives aspect 0, for which fitPicture returns the whole box.
    const float aspect = canvasHeight > 0 ? float(canvasWidth) / float(canvasHeight) : 0.0f;
    const QSizeF fit = PDFExportRules::fitPicture(aspect, boxCm);
    const float pictureWidth = float(fit.width()) * m.pixelsPerCmX;
    const float pictureHeight = float(fit.height()) * m.pixelsPerCmY;
    const int width = int(pictureWidth), height = int(pictureHeight);
    if (!loaded) {
        error += "Panel " + quoted(panel->name()) + " is in the PDF without its picture: " + why + ".\n";
    } else if (width > 0 && height > 0) {
        // Rendered at the canvas's own size when that is larger than the box
        // (then scaled down smoothly once), else straight at the box's size.
        CanvasGLSettings render = settings;
        // Both sides must be large enough. A 1920 x 1080 canvas in the landscape grid needs 317 x
        // 178 pixels at 96 dpi and is rendered at its own size; at 600 dpi it needs 1984 x 1116
        // and is rendered at that.
        const bool canvasLarger = canvasWidth >= width && canvasHeight >= height;
        render.setWidth(canvasLarger ? canvasWidth : width);
        render.setHeight(canvasLarger ? canvasHeight : height);
        const std::shared_ptr<SimpleImage> image = Workspace::generatePanelImage(render, m_context.project, panel);
        // Three channels are required because the QImage below reads the data as 3 bytes a pixel.
        if (image && image->data && image->channels() == 3) {
            // The row length is given because QImage otherwise expects rows padded to 4 bytes: 317
            // pixels take 951 bytes here, not 952. The QImage does not copy the data, so `image`
            // has to stay alive until the pixmap is made.
            const QImage pixels(image->data, image->width, image->height, qsizetype(image->width) * 3,
                                QImage::Format_RGB888);
            // The aspect may be ignored because width and height were already fitted to it, apart
            // from rounding down.
            painter.drawPixmap(origin, QPixmap::fromImage(pixels).scaled(width, height, Qt::IgnoreAspectRatio,
                                                                         Qt::SmoothTransformation));
        } else {
            error += "Panel " + quoted(panel->name()) +
                     " is in the PDF without its picture: it could not be drawn at " + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels. Choose a lower PDF resolution.\n";
        }
    }
    QPen pen(Qt::SolidLine);
    // At 72 dpi this rounds down to 0, which Qt draws as a line one pixel wide; at 300 dpi it is
    // 2.
    pen.setWidth(px(0.025f, m.pixelsPerCmX));
    painter.setPen(pen);
    // The frame is drawn in any case, so a missing picture leaves an empty frame in its place.
    painter.drawRect(origin.x(), origin.y(), width, height);
    return QSizeF(pictureWidth, pictureHeight);
}

bool PDFUtils::exportFullPage(const CanvasGLSettings& settings, const std::string& path, std::string& error) {
    // Works on a copy, so the caller's settings stay as they are. This layout draws no caption or
    // text sections of its own; the name, focal length, dialogue, action and camera are switched
    // on for the rendered picture instead.
    CanvasGLSettings picture = settings;
    picture.setShowActionSafeRegion(false);
    picture.setShowTitleSafeRegion(false);
    picture.setShowCanvasOrigin(false);
    picture.setShowPanelName(true);
    picture.setShowPanelTimeCode(false);
    picture.setShowPanelFocalLength(true);
    picture.setShowPanelDialogue(true);
    picture.setShowPanelAction(true);
    picture.setShowPanelCamera(true);
    picture.setTransparentBackground(false);
    return writeDocument(Layout::FullPage, path, error, [&](Page& page) {
        const PDFPageMetrics& m = page.metrics;
        const int pageCount = int(page.panels.size());
        walkPanels(error, page.panels, [&](size_t i, const std::shared_ptr<Panel>& panel) {
            if (m_context.setLabel) m_context.setLabel(PDFExportRules::pageLabel(int(i), pageCount));
            // The document starts with its first page open, so a new one is needed only from the
            // second panel on.
            if (i > 0) page.writer.newPage();
            // The picture starts 1.0 + 1.0 = 2.0 cm down. With a box 17 cm high on A4 it can reach
            // 19.0 cm, the full height of the paint rectangle.
            drawPanelPicture(page.painter, m, picture, panel, PDFExportRules::pictureBox(Layout::FullPage, m),
                             QPoint(px(m.marginLeft, m.pixelsPerCmX), px(m.gridTop + 1.0f, m.pixelsPerCmY)), error);
            // After the picture: a picture as tall as the box reaches the footer's
            // line and would hide the page number.
            drawPageHeaderFooter(page.painter, page.font, m, page.projectName, int(i), pageCount);
            if (out) *out << "NEW PAGE! -----" << std::endl;
        });
    });
}

bool PDFUtils::exportLandscapeGrid(const std::string& path, std::string& error) {
    return exportGrid(Layout::LandscapeGrid, path, error);
}

bool PDFUtils::exportLandscapeDetailedGrid(const std::string& path, std::string& error) {
    return exportGrid(Layout::LandscapeDetailedGrid, path, error);
}

bool PDFUtils::exportPortraitDetailed(const std::string& path, std::string& error) {
    return exportGrid(Layout::PortraitDetailed, path, error);
}

// Shared by the three layouts with text beside or under the pictures. The callback runs inside
// writeDocument, so it can use the locals here by reference.
bool PDFUtils::exportGrid(Layout layout, const std::string& path, std::string& error) {
    CanvasGLSettings picture;
    picture.setTransparentBackground(false);
    std::deque<int> timing;
    std::map<std::string, uint64_t> order;
    if (m_context.project && m_context.project->settings()) {
        // The list follows the durations as they are now.
        m_context.project->settings()->updateTimingPanelDurationsList();
        // Must follow the update above. Without a project or its settings both containers stay
        // empty, and durationText gives "-" for each panel.
        timing = m_context.project->settings()->timingPanelDurationsList();
        order = m_context.project->settings()->timingPanelOrderMap();
    }
    const int columns = PDFExportRules::columns(layout), rows = PDFExportRules::rows(layout);
    return writeDocument(layout, path, error, [&](Page& page) {
        const PDFPageMetrics& m = page.metrics;
        const float cx = m.pixelsPerCmX, cy = m.pixelsPerCmY;
        QPainter& painter = page.painter;
        QFont& font = page.font;
        // Counts the panels that were found, not the ids asked for, so the page total matches the
        // pages drawn.
        const int pageCount = PDFExportRules::pageCount(layout, int(page.panels.size()));
        const QSizeF box = PDFExportRules::pictureBox(layout, m);
        // These live outside the panel callback because they carry the position on the page from
        // one panel to the next.
        int column = 0, row = 0, pageIndex = 0;
        bool beginPage = true;
        walkPanels(error, page.panels, [&](size_t i, const std::shared_ptr<Panel>& panel) {
            // The header waits for the first panel of a page, so it is drawn before that page's
            // pictures.
            if (beginPage) {
                if (m_context.setLabel) m_context.setLabel(PDFExportRules::pageLabel(pageIndex, pageCount));
                drawPageHeaderFooter(painter, font, m, page.projectName, pageIndex, pageCount);
                beginPage = false;
            }
            const QPoint origin = PDFExportRules::cellOrigin(m, column, row);
            const int x = origin.x(), y = origin.y();
            const QString name = QString::fromStdString(panel->name());
            const QString duration = QString::fromStdString(PDFExportRules::durationText(panel->uuid(), timing, order));
            const QString focal =
                QString::fromStdString(PDFExportRules::focalLengthText(panel->stageCameraFocalLength(), layout));
            // The name, duration and focal length on a strip under the picture.
            const auto drawCaptionStrip = [&](QSizeF size, float stripHeight) {
                // The strip hangs on the size actually drawn, not on the cell, so the texts stay
                // next to a picture that is narrower or lower than its box.
                const QRect strip(x, y + int(size.height()), int(size.width()), int(stripHeight * cy));
                setFont(painter, font, 0.4f, cy, QFont::Normal);
                drawText(painter, strip, Qt::AlignLeft | Qt::AlignBottom, name);
                setFont(painter, font, 0.3f, cy, QFont::Normal);
                drawText(painter, strip, Qt::AlignRight | Qt::AlignBottom, duration);
                setFont(painter, font, 0.25f, cy, QFont::Normal);
                // Ends 0.8 cm short of the strip's right edge, which leaves that room for the
                // duration.
                drawText(painter, QRect(x, strip.y(), int(size.width() - 0.8f * cx), strip.height()),
                         Qt::AlignRight | Qt::AlignBottom, focal);
            };
            if (layout == Layout::LandscapeGrid) {
                const QSizeF size = drawPanelPicture(painter, m, picture, panel, box, origin, error);
                drawCaptionStrip(size, 0.5f);
            } else if (layout == Layout::LandscapeDetailedGrid) {
                // The name strip of 0.5 cm lies above the picture in this layout, so the picture
                // starts 0.6 cm below the cell's top.
                const int top = y + int(0.6f * cy);
                const QSizeF size = drawPanelPicture(painter, m, picture, panel, box, QPoint(x, top), error);
                const int w = int(size.width());
                const QRect strip(x, y, w, int(0.5f * cy));
                setFont(painter, font, 0.35f, cy, QFont::Bold);
                drawText(painter, strip, Qt::AlignLeft | Qt::AlignBottom, name);
                setFont(painter, font, 0.25f, cy, QFont::Normal);
                drawText(painter, strip, Qt::AlignRight | Qt::AlignBottom, duration);
                drawText(painter, QRect(x, y, int(size.width() - 0.65f * cx), strip.height()),
                         Qt::AlignRight | Qt::AlignBottom, focal);
                // Each section takes 1.5 cm: 0.4 for the heading, 1.0 for the text and 0.1 free.
                // Under a picture of the full 3.65 cm the last text ends at 0.6 + 3.65 + 0.1 + 3.0
                // + 1.4 = 8.75 cm, just inside the row pitch of 8.8.
                const float t = float(top) + float(size.height()) + 0.1f * cy;
                // Pointers to the panel's own texts, used at once while `panel` is held. The
                // headings are only marked for translation here; tr() looks them up in the same
                // context when they are drawn.
                const std::pair<const char*, const std::string*> sections[] = {
                    {QT_TRANSLATE_NOOP("QExportDialog", "Dialogue:"), &panel->dialogueText()},
                    {QT_TRANSLATE_NOOP("QExportDialog", "Action:"), &panel->actionText()},
                    {QT_TRANSLATE_NOOP("QExportDialog", "Camera:"), &panel->cameraText()}};
                for (int k = 0; k < 3; ++k) {
                    const float sectionTop = t + 1.5f * cy * float(k);
                    setFont(painter, font, 0.3f, cy, QFont::Bold);
                    drawLines(painter, QRect(x, int(sectionTop), w, int(0.4f * cy)), tr(sections[k].first));
                    setFont(painter, font, 0.3f, cy, QFont::Normal);
                    drawLines(painter, QRect(x, int(sectionTop + 0.4f * cy), w, int(1.0f * cy)),
                              QString::fromStdString(*sections[k].second));
                }
            } else {
                const QSizeF size = drawPanelPicture(painter, m, picture, panel, box, origin, error);
                // Measured from the cell and not from the picture, so the texts line up in all
                // rows. They start at 0.4 + 11.25 + 0.4 = 12.05 cm and take the rest of the page
                // width.
                const int xt = int(float(x) + (m.cellWidth + m.columnSpacing) * cx);
                const int width = int(m.pageWidth) - xt;
                const std::pair<const char*, const std::string*> sections[] = {
                    {QT_TRANSLATE_NOOP("QExportDialog", "Action:"), &panel->actionText()},
                    {QT_TRANSLATE_NOOP("QExportDialog", "Dialogue:"), &panel->dialogueText()},
                    {QT_TRANSLATE_NOOP("QExportDialog", "Camera:"), &panel->cameraText()},
                    {QT_TRANSLATE_NOOP("QExportDialog", "Notes:"), &panel->notesText()}};
                for (int k = 0; k < 4; ++k) {
                    // Each section takes 1.85 cm, of which the heading uses 0.5 and the text 1.15.
                    // The fourth ends at 7.2 cm, inside the row pitch of 6.5 + 2.2 = 8.7 cm.
                    const float sectionTop = float(y) + 1.85f * cy * float(k);
                    setFont(painter, font, 0.4f, cy, QFont::Normal);
                    drawLines(painter, QRect(xt, int(sectionTop), width, int(0.5f * cy)), tr(sections[k].first));
                    setFont(painter, font, 0.3f, cy, QFont::Normal);
                    drawLines(painter, QRect(xt, int(sectionTop + 0.5f * cy), width, int(1.15f * cy)),
                              QString::fromStdString(*sections[k].second));
                }
                drawCaptionStrip(size, 0.7f);
            }
            // Fills a row from left to right before going down. With the single column of the
            // portrait layout each panel moves to the next row.
            if (column == columns - 1) {
                ++row;
                column = 0;
            } else {
                ++column;
            }
            if (row == rows) {
                if (out) *out << "NEW PAGE! -----" << std::endl;
                column = row = 0;
                // A full page opens another only if a panel follows, as the document would
                // otherwise end on a blank page. In the landscape grid 9 panels stay on one page
                // and the tenth starts the second, which agrees with pageCount.
                if (i + 1 < page.panels.size()) {
                    page.writer.newPage();
                    ++pageIndex;
                    beginPage = true;
                }
            }
        });
    });
}

void ExportPDFJob::run(ExportContext& context) {
    CanvasGLSettings settings;
    // Resets the settings before use; of the layouts, only the full page one reads them.
    settings.resetSettings();
    std::string error;
    PDFUtils pdf(context);
    pdf.exportPDF(settings, error);
    // Reporting goes by the text and not by exportPDF's result, so notes about missing pictures
    // are passed on even when the file was written.
    if (!error.empty()) context.error(error);
}
