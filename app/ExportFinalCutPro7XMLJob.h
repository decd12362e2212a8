#pragma once
#include "ExportJob.h"
#include <cstdint>
#include <string>
#include <vector>

class Project;
class QIODevice;
class QXmlStreamWriterPlus;

// Writes the edit as one Final Cut Pro 7 XML ("xmeml" version 5) file: a
// sequence with one video track of stills, one per exported panel, linking
// the images the image-sequence export writes beside it, and the project's
// audio tracks with their clips, levels and pan.
class ExportFinalCutPro7XMLJob : public ExportJob {
public:
    QString groupBoxName() const override { return QStringLiteral("exportFinalCutProXMLGroupBox"); }
    bool chosen(const ExportOptions& options) const override { return options.exportFinalCutProXMLGroupBox; }
    // One file written at once: no steps of its own.
    int progressSteps(int) const override { return 0; }
    void run(ExportContext& context) override;

    // One still of the video track.
    struct Still {
        std::string uuid;
        std::string name;
        // The image's file name, without folder.
        std::string image;
        int64_t frames = 0;
        int width = 0, height = 0;
    };
    // 0 Fixed (every panel lasts the fixed interval) or 1 Custom (each
    // panel its own span of the timeline).
    static int timingMode(const ExportOptions& options);
    // The exported panels in story order with the images the image export
    // writes for them and their lengths in frames.
    static std::vector<Still> stills(Project& project, const ExportOptions& options,
                                     const std::vector<std::string>& panelUuids, int timingMode);
    // The whole document to `device`; `folder` is where the images lie
    // (absolute, UTF-8). The sequence lasts as long as the whole project in
    // `timingMode`, whichever panels the stills are. False when the writer
    // failed.
    static bool writeFinalCutPro7XML(QIODevice* device, Project& project, const std::string& folder,
                                     const std::vector<Still>& stills, int timingMode, bool includePanels,
                                     bool includeAudio);
};
