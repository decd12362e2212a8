#pragma once
#include "PanelImageExportRules.h"
#include <QString>
#include <memory>
#include <string>

class FileAccessUtils;
class Panel;
class Project;
class QWidget;
class SimpleImage;
namespace G3D {
class Color3;
}
class Workspace;

// The choices of a format's options dialog.
struct PanelImageOptions {
    // PNG: keep the alpha channel (the background stays transparent).
    bool transparency = false;
    // JPEG: the quality factor (1, 0.75, 0.5, 0.25, 0.1) and no chroma
    // subsampling.
    double jpegQuality = 1.0;
    bool highQualityChroma = false;
    // PSD: layers cropped to the canvas, and a layer of the background
    // colour under them.
    bool cropToCanvas = false;
    bool backgroundColorLayer = false;
};

// Asks a format's options; tests answer it themselves.
class PanelImageOptionsPresenter {
public:
    virtual ~PanelImageOptionsPresenter() = default;
    // False when the person cancels.
    virtual bool ask(PanelImageFormat format, PanelImageOptions& options, QWidget* parent) = 0;
};

// The program's options dialogs, modal over `parent`.
class QPanelImageOptionsDialogs : public PanelImageOptionsPresenter {
public:
    bool ask(PanelImageFormat format, PanelImageOptions& options, QWidget* parent) override;
};

// Saving the workspace's current panel as one picture (PNG, JPEG) or as a
// layered PSD of its canvas. Not a command: the document stays as it is.
namespace PanelImageExport {

// Writes a picture of Workspace::generatePanelImage (RGB, or RGBA with
// straight alpha) to `path` as PNG or, with `jpeg`, as JPEG with FreeImage's
// save `flags`; a JPEG of an RGBA picture is flattened over `background`.
// The picture's bytes are reordered for FreeImage on the way. Written
// beside the target first; false with a line in `error`.
bool savePicture(SimpleImage& image, bool jpeg, int flags, const G3D::Color3& background, const std::string& path,
                 std::string& error);

// Writes the loaded panel to `path` in the format. A picture goes to a
// file beside it first, so a failed write leaves an existing file as it
// was. False with a line in `error`.
bool write(const Project& project, const std::shared_ptr<Panel>& panel, PanelImageFormat format,
           const PanelImageOptions& options, const std::string& path, std::string& error);

// The whole export of the workspace's current panel: the file (asked
// through `files`, starting in the remembered folder), the options, the
// write. Ends silently without a panel, on a cancelled question or
// without a canvas. Returns whether a file was written.
bool exportCurrentPanel(Workspace& workspace, FileAccessUtils& files, PanelImageOptionsPresenter& options,
                        PanelImageFormat format, const QString& productName, const QString& documentsPath,
                        QWidget* parent);

} // namespace PanelImageExport
