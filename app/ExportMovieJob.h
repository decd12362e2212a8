#pragma once
#include "ExportJob.h"
#include <memory>

class CanvasBaseSettings;
class MovieExportBaseSettings;

// Writes the run's panels as one movie through the movie plug-in: the
// dialog's "MP4 (H.264) / AAC" as H.264 and AAC in an MP4 file, its two
// QuickTime choices as ProRes 422 or QuickTime Animation with uncompressed
// sound. A plug-in that is missing or incomplete is named in the error text.
class ExportMovieJob : public ExportJob {
public:
    QString groupBoxName() const override { return QStringLiteral("videoGroupBox"); }
    bool chosen(const ExportOptions& options) const override { return options.videoGroupBox; }
    void run(ExportContext& context) override;

    // What the plug-in is asked to write for the video page's choices.
    static std::unique_ptr<MovieExportBaseSettings> settings(const ExportOptions& options);
    // The pictures: reset, the movie's size from the resolution fields (0
    // for a text that is no number), the ten guides and captions of the
    // video page, canvas and stage layers drawn.
    static void renderSettings(const ExportOptions& options, CanvasBaseSettings& settings);
    // The movie's path without its extension, which the plug-in adds.
    static std::string moviePath(const ExportOptions& options);
};
