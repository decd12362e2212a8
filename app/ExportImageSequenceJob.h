#pragma once
#include "ExportJob.h"

class CanvasBaseSettings;

// Writes every panel of the run as PNG, JPEG or layered PSD files, one per
// chosen image kind, named by ExportRules::planImageFiles. Panels load one
// ahead of the one being written; the PNG and JPEG files of several panels
// encode at once on the thread pool while the next panels load and render.
class ExportImageSequenceJob : public ExportJob {
public:
    QString groupBoxName() const override { return QStringLiteral("imageGroupBox"); }
    bool chosen(const ExportOptions& options) const override { return options.imageGroupBox; }
    void run(ExportContext& context) override;

    // The render settings of a run before the canvas size and the kind's
    // two layer flags: reset, the project's canvas size, a transparent
    // background only for PNG with the alpha option, and the ten guides and
    // overlays of the options.
    static void renderSettings(const ExportOptions& options, int width, int height, CanvasBaseSettings& settings);
};
