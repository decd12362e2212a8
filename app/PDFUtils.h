#pragma once
#include "ExportJob.h"
#include "PDFExportRules.h"
#include <QImage>
#include <QPixmap>
#include <functional>
#include <memory>
#include <string>

class CanvasGLSettings;
class Panel;
class QFont;
class QPainter;
class QPdfWriter;

// Writes the run's panels as a storyboard PDF in one of four layouts: a
// panel a page, a 3 x 3 grid, a 4 x 2 grid with the panels' texts, or three
// panels down a portrait page with their texts. Every page has the project
// name, the logo and its page number. Runs on the export worker thread; the
// pictures are QImages, rendered and scaled once per panel. The file is
// written beside its target and moved into place once complete.
class PDFUtils {
public:
    // Reads the logo: the chosen file, else the program's own picture. A
    // chosen file that cannot be read leaves the header without a logo.
    explicit PDFUtils(ExportContext& context);
    virtual ~PDFUtils();

    // Writes the file of the chosen layout. `settings` are the render
    // settings of Full Page (the others use fresh ones); what failed is
    // appended to `error`. False when no layout is chosen or the file could
    // not be written.
    bool exportPDF(const CanvasGLSettings& settings, std::string& error);

    bool exportFullPage(const CanvasGLSettings& settings, const std::string& path, std::string& error);
    bool exportLandscapeGrid(const std::string& path, std::string& error);
    bool exportLandscapeDetailedGrid(const std::string& path, std::string& error);
    bool exportPortraitDetailed(const std::string& path, std::string& error);

    // Resolution from the DPI choice, the title, A4 with 10 mm margins.
    static void setupPdfWriter(QPdfWriter& writer, int dpiIndex, bool portrait);
    // The logo, the project name and "<page>/<pages>" of the page.
    void drawPageHeaderFooter(QPainter& painter, QFont& font, const PDFPageMetrics& metrics,
                              const std::string& projectName, int pageIndex, int pageCount);

    // The file of the run: the export folder, the file name prefix and the
    // PDF name with ".pdf".
    static std::string outputPath(const ExportOptions& options);

    const QPixmap& logo() const { return m_logo; }

private:
    struct Page;
    bool exportGrid(PDFExportRules::Layout layout, const std::string& path, std::string& error);
    bool writeDocument(PDFExportRules::Layout layout, const std::string& path, std::string& error,
                       const std::function<void(Page&)>& pages);
    // Loads each panel of the run (the next one ahead), waits for its canvas,
    // hands it to `draw`, lets it go again unless it is changed or current,
    // and moves the progress on.
    void walkPanels(std::string& error, const std::vector<std::shared_ptr<Panel>>& panels,
                    const std::function<void(size_t index, const std::shared_ptr<Panel>&)>& draw);
    // The panel's picture fitted into `boxCm` at `origin`, framed; its size
    // in device pixels.
    QSizeF drawPanelPicture(QPainter& painter, const PDFPageMetrics& metrics, const CanvasGLSettings& settings,
                            const std::shared_ptr<Panel>& panel, QSizeF boxCm, QPoint origin, std::string& error);

    ExportContext& m_context;
    QPixmap m_logo;
};

// The PDF kind of an export run.
class ExportPDFJob : public ExportJob {
public:
    QString groupBoxName() const override { return QStringLiteral("exportPDFGroupBox"); }
    bool chosen(const ExportOptions& options) const override { return options.exportPDFGroupBox; }
    void run(ExportContext& context) override;
};
