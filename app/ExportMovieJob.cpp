/*
 * Turns the video page's choices into one call of the movie plug-in. run() fills the canvas
 * settings, asks the context for an exporter, then builds the format settings and hands both over
 * with the path and the progress object. What the exporter reports goes back through the context's
 * error text and the success flag.
 */
#include "ExportMovieJob.h"
#include "CanvasGLSettings.h"
#include "ExportRules.h"
#include "MovieExportBase.h"
#include "ProgressIndicator.h"

std::unique_ptr<MovieExportBaseSettings> ExportMovieJob::settings(const ExportOptions& o) {
    auto s = std::make_unique<MovieExportBaseSettings>();
    // Picture and sound are chosen separately: type 1 with sound on gives ProRes422 with Pcm16,
    // and with sound off the audio stays NoAudio. An index outside 0 to 2 also keeps NoAudio and
    // leaves videoFormat at its default.
    const int type = o.videoFileTypeComboBox;
    const bool audio = o.videoAudioExportCheckBox;
    s->audioFormat = int32_t(MovieAudioFormat::NoAudio);
    if (audio && type == 0) s->audioFormat = int32_t(MovieAudioFormat::Aac);
    if (audio && (type == 1 || type == 2)) s->audioFormat = int32_t(MovieAudioFormat::Pcm16);
    if (type == 0) s->videoFormat = int32_t(MovieVideoFormat::H264);
    if (type == 1) s->videoFormat = int32_t(MovieVideoFormat::ProRes422);
    if (type == 2) s->videoFormat = int32_t(MovieVideoFormat::QuickTimeAnimation);
    s->videoBitrate = o.videoBitrateSpinBox;
    static const int audioRates[] = {96, 128, 160, 192};
    // An index outside the table, such as the -1 of a combo box without a selection, keeps the
    // default bitrate; index 3 gives 192.
    if (o.videoAudioBitrateComboBox >= 0 && o.videoAudioBitrateComboBox < 4)
        s->audioBitrate = audioRates[o.videoAudioBitrateComboBox];
    s->currentPanelOnly = o.currentPanelRadioButton;
    // The current panel wins when both flags are set.
    s->selectedPanelsOnly = !o.currentPanelRadioButton && o.selectedPanelsRadioButton;
    return s;
}

void ExportMovieJob::renderSettings(const ExportOptions& o, CanvasBaseSettings& settings) {
    // The reset has to come before the setters, or it would undo them.
    if (auto* gl = dynamic_cast<CanvasGLSettings*>(&settings)) gl->resetSettings();
    settings.setShowActionSafeRegion(o.videoActionSafeRegionCheckBox);
    settings.setShowTitleSafeRegion(o.videoTitleSafeRegionCheckBox);
    settings.setShowCanvasOrigin(o.videoCanvasOriginCheckBox);
    settings.setShowPanelName(o.videoPanelNameCheckBox);
    settings.setShowPanelTimeCode(o.videoPanelTimecodeCheckBox);
    settings.setShowPanelFocalLength(o.videoPanelFocalLengthCheckBox);
    settings.setShowPanelDialogue(o.videoPanelDialogueCheckBox);
    settings.setShowPanelAction(o.videoPanelActionCheckBox);
    settings.setShowPanelCamera(o.videoPanelCameraCheckBox);
    settings.setShowPanelTagColor(o.videoPanelColourTagCheckBox);
    settings.setWidth(o.videoResolutionXLineEdit.toInt());
    settings.setHeight(o.videoResolutionYLineEdit.toInt());
    settings.drawCanvasLayers = true;
    settings.drawStageLayer = true;
    // The document alone: a tool's pending edit is no part of the movie.
    settings.drawViewState = false;
}

std::string ExportMovieJob::moviePath(const ExportOptions& o) {
    return ExportRules::outputPath(o, o.videoNameLineEdit, QString());
}

void ExportMovieJob::run(ExportContext& c) {
    CanvasGLSettings canvas;
    renderSettings(c.options, canvas);
    const std::shared_ptr<MovieExportBase> exporter = c.movieExporter ? c.movieExporter() : nullptr;
    if (!exporter) {
        c.error("Movie Export LibAV Plugin failed to load.");
        return;
    }
    const std::unique_ptr<MovieExportBaseSettings> s = settings(c.options);
    std::string error;
    const bool written = exporter->exportVideoAudio(moviePath(c.options), *s, canvas, error, c.progress);
    if (!error.empty()) c.error(error);
    // Checked apart from the text, so a failure without a message still clears the success flag.
    if (!written && c.progress) c.progress->setSuccess(false);
}
