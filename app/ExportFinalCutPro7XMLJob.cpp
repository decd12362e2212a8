/*
 * Turns a project into an xmeml document that an editing program can import. The run gathers the
 * stills from the image plan, opens the output file, streams the document into it and then commits
 * or discards the file. The small helpers write straight to the stream in document order, so each
 * opened element needs its close and nothing can be amended afterwards. Video and audio items take
 * their ids from the same two pools, one for clip items and one for files. The timing mode is
 * chosen once and passed to both the still lengths and the sequence length, so the two follow one
 * rule.
 */
#include "ExportFinalCutPro7XMLJob.h"
#include "Clip.h"
#include "ExportFile.h"
#include "ExportProjectXMLJob.h"
#include "ExportRules.h"
#include "FinalCut7XMLRules.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QXmlStreamWriterPlus.h"
#include "Track.h"
#include <QCoreApplication>
#include <cmath>
#include <map>
#include <set>

namespace {

using namespace FinalCut7XMLRules;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// This overload does the writing; the two below convert UTF-8 text and end here. Names go through
// QLatin1String, so they have to stay within Latin-1.
void text(QXmlStreamWriterPlus& w, const char* name, const QString& value) {
    w.writeTextElement(QLatin1String(name), value);
}
void text(QXmlStreamWriterPlus& w, const char* name, const std::string& value) { text(w, name, qs(value)); }
void text(QXmlStreamWriterPlus& w, const char* name, const char* value) { text(w, name, QString::fromUtf8(value)); }
void number(QXmlStreamWriterPlus& w, const char* name, long long value) { text(w, name, QString::number(value)); }
void open(QXmlStreamWriterPlus& w, const char* name) { w.writeStartElement(QLatin1String(name)); }
void close(QXmlStreamWriterPlus& w) { w.writeEndElement(); }

void rate(QXmlStreamWriterPlus& w, int fps) {
    open(w, "rate");
    text(w, "ntsc", "FALSE");
    number(w, "timebase", fps);
    close(w);
}

// Expects an appspecificdata element to be open already and leaves it open, because the caller
// adds a data element after these three.
void appSpecific(QXmlStreamWriterPlus& w) {
    text(w, "appname", "Final Cut Pro");
    text(w, "appmanufacturer", "Apple Inc.");
    text(w, "appversion", "7.0");
}

// Only size and rate vary; the codec block is the same in every export. The first appspecificdata
// belongs to the codec, inside samplecharacteristics, the second to the format itself, so the runs
// of closes must keep their number and order.
void videoFormat(QXmlStreamWriterPlus& w, int fps, int width, int height) {
    open(w, "format");
    open(w, "samplecharacteristics");
    number(w, "width", width);
    number(w, "height", height);
    text(w, "anamorphic", "FALSE");
    text(w, "pixelaspectratio", "Square");
    text(w, "fielddominance", "none");
    rate(w, fps);
    text(w, "colordepth", "24");
    open(w, "codec");
    text(w, "name", "Apple ProRes 422");
    open(w, "appspecificdata");
    appSpecific(w);
    open(w, "data");
    open(w, "qtcodec");
    text(w, "codecname", "Apple ProRes 422");
    text(w, "codectypename", "Apple ProRes 422 (HQ)");
    text(w, "codectypecode", "apch");
    text(w, "codecvendorcode", "appl");
    text(w, "spatialquality", "1023");
    text(w, "temporalquality", "0");
    text(w, "keyframerate", "0");
    text(w, "datarate", "0");
    close(w); // qtcodec
    close(w); // data
    close(w); // appspecificdata
    close(w); // codec
    close(w); // samplecharacteristics
    open(w, "appspecificdata");
    appSpecific(w);
    open(w, "data");
    open(w, "fcpimageprocessing");
    text(w, "useyuv", "TRUE");
    text(w, "usesuperwhite", "FALSE");
    text(w, "rendermode", "Float10BPP");
    close(w);
    close(w);
    close(w); // appspecificdata
    close(w); // format
}

// Writes one clipitem per still. All lengths go to stillFrames in one list, and frames[k] is read
// for stills[k], so a still of zero frames must keep its entry or the later ones would shift.
void videoTrack(QXmlStreamWriterPlus& w, const std::string& folder,
                const std::vector<ExportFinalCutPro7XMLJob::Still>& stills, int fps, UniqueIds& clipIds,
                UniqueIds& fileIds) {
    open(w, "track");
    std::vector<int64_t> spans;
    spans.reserve(stills.size());
    for (const auto& s : stills) spans.push_back(s.frames);
    const std::vector<StillFrames> frames = stillFrames(spans);
    for (size_t k = 0; k < stills.size(); ++k) {
        const ExportFinalCutPro7XMLJob::Still& s = stills[k];
        const StillFrames& f = frames[k];
        // The ids below build on this one and not on the bare name: for the id "A" the master clip
        // is "A 1", and the file id is requested as "A 2".
        const std::string id = clipIds.take(s.name);
        w.writeStartElement(QStringLiteral("clipitem"));
        w.writeAttribute(QStringLiteral("id"), qs(id));
        text(w, "name", s.name);
        number(w, "duration", f.duration);
        rate(w, fps);
        number(w, "in", f.in);
        number(w, "out", f.out);
        number(w, "start", f.start);
        number(w, "end", f.end);
        text(w, "pixelaspectratio", "Square");
        text(w, "stillframe", "TRUE");
        text(w, "anamorphic", "FALSE");
        text(w, "alphatype", "none");
        text(w, "masterclipid", id + " 1");
        open(w, "logginginfo");
        text(w, "good", "FALSE");
        close(w);
        w.writeStartElement(QStringLiteral("file"));
        w.writeAttribute(QStringLiteral("id"), qs(fileIds.take(id + " 2")));
        text(w, "name", s.image);
        text(w, "pathurl", pathUrl(folder + "/" + s.image));
        open(w, "rate");
        number(w, "timebase", fps);
        close(w);
        // A still's media is one frame, however long its item shows it.
        number(w, "duration", 1);
        number(w, "width", s.width);
        number(w, "height", s.height);
        open(w, "media");
        open(w, "video");
        number(w, "duration", 1);
        text(w, "stillframe", "TRUE");
        open(w, "samplecharacteristics");
        number(w, "width", s.width);
        number(w, "height", s.height);
        close(w);
        close(w); // video
        close(w); // media
        close(w); // file
        // A still has no effect, and a filter without one is no filter.
        open(w, "sourcetrack");
        text(w, "mediatype", "video");
        close(w);
        text(w, "fielddominance", "none");
        open(w, "itemhistory");
        text(w, "uuid", uuidToXMLId(s.uuid));
        close(w);
        close(w); // clipitem
    }
    close(w); // track
}

// Writes a filter with a single parameter. The id doubles as effect type and category, but the
// parameter id is passed separately because its spelling follows no rule: "Level" goes with
// "level", "Pan" with "Pan". The filter runs from 0 to the given duration, so it covers the clip's
// whole length.
void audioFilter(QXmlStreamWriterPlus& w, int64_t duration, const char* title, const char* id, const char* parameter,
                 const char* parameterId, const QString& value, const char* min, const char* max) {
    open(w, "filter");
    w.writeBoolElement(QStringLiteral("enabled"), true);
    text(w, "start", "0");
    number(w, "end", duration);
    open(w, "effect");
    text(w, "name", title);
    text(w, "effectid", id);
    text(w, "effecttype", id);
    text(w, "mediatype", "audio");
    text(w, "effectcategory", id);
    open(w, "parameter");
    text(w, "name", parameter);
    text(w, "parameterid", parameterId);
    text(w, "value", value);
    text(w, "valuemin", min);
    text(w, "valuemax", max);
    close(w);
    close(w);
    close(w);
}

// Writes a fixed stereo output set-up and then one track element per project track. The id pools
// arrive with whatever the video track has already taken from them.
void audio(QXmlStreamWriterPlus& w, Project& project, int fps, UniqueIds& clipIds, UniqueIds& fileIds) {
    open(w, "audio");
    open(w, "format");
    open(w, "samplecharacteristics");
    text(w, "depth", "16");
    text(w, "samplerate", "44100");
    close(w);
    close(w);
    open(w, "outputs");
    open(w, "group");
    text(w, "index", "1");
    text(w, "numchannels", "2");
    text(w, "downmix", "0");
    // One channel for each of the two announced in numchannels, numbered from 1.
    for (const char* channel : {"1", "2"}) {
        open(w, "channel");
        text(w, "index", channel);
        close(w);
    }
    close(w);
    close(w);
    text(w, "in", "-1");
    text(w, "out", "-1");
    // One file element id per media file, given at its first use.
    std::map<QString, std::string> fileIdOf;
    // Placements of each media file so far, counted across all tracks; the count numbers the clip
    // ids.
    std::map<QString, int> uses;
    // Moves on only after a track was written, so a null track leaves no gap in the channel
    // indices.
    int trackNumber = 1;
    const auto& clips = project.clips();
    for (const std::shared_ptr<Track>& track : project.tracks()) {
        if (!track) continue;
        open(w, "track");
        w.writeBoolElement(QStringLiteral("enabled"), track->enabled());
        w.writeBoolElement(QStringLiteral("locked"), track->locked());
        number(w, "outputchannelindex", trackNumber);
        for (const std::string& uuid : track->clips()) {
            // A track holds only uuids. One that the project's clip map lacks is passed over, and
            // the track element is written even if no clip remains.
            const auto found = clips.find(uuid);
            if (found == clips.end() || !found->second) continue;
            const Clip& clip = *found->second;
            const std::string& label = clip.label();
            const QString url = pathUrl(clip.fullFilepath());
            // Incremented before use, so a file's first placement is 1 and its second 2. The count
            // goes by URL while the id is built from the label: two different files labelled
            // "Wind" both ask for number 1, and the pool settles the clash.
            const int use = ++uses[url];
            const std::string id = clipIds.takeNumbered(label, "-", use);
            auto fileId = fileIdOf.find(url);
            if (fileId == fileIdOf.end()) fileId = fileIdOf.emplace(url, fileIds.take(label + "-2")).first;
            // All times become frames at the sequence rate in this one call. The item, its file
            // element and its filters use the same result, so their lengths agree.
            const AudioFrames f =
                audioFrames(clip.timelineIn(), clip.timelineOut(), clip.clipIn(), clip.duration(), fps);
            w.writeStartElement(QStringLiteral("clipitem"));
            w.writeAttribute(QStringLiteral("id"), qs(id));
            text(w, "name", label);
            // Built from the label alone, so repeated placements of a clip refer to one master
            // clip although their own ids differ.
            text(w, "masterclipid", label + "-1");
            w.writeBoolElement(QStringLiteral("enabled"), clip.enabled());
            number(w, "in", f.in);
            number(w, "out", f.out);
            number(w, "start", f.start);
            number(w, "end", f.end);
            number(w, "duration", f.duration);
            open(w, "rate");
            number(w, "timebase", fps);
            w.writeBoolElement(QStringLiteral("ntsc"), false);
            close(w);
            open(w, "sourcetrack");
            text(w, "mediatype", "audio");
            text(w, "trackindex", "1");
            close(w);
            w.writeStartElement(QStringLiteral("file"));
            w.writeAttribute(QStringLiteral("id"), qs(fileId->second));
            text(w, "name", fileNameOf(clip.fullFilepath()));
            text(w, "pathurl", url);
            open(w, "rate");
            number(w, "timebase", fps);
            close(w);
            number(w, "duration", f.duration);
            open(w, "media");
            w.writeEmptyElement(QStringLiteral("audio"));
            close(w);
            close(w); // file
            const float volume = clip.volume();
            // A volume of exactly 1 needs no filters. At 0.5 the clip gets a level of 0.5 and a
            // centred pan. NaN equals nothing, so it enters here too, and like an infinite volume
            // it is written as 1, because a number is expected there.
            if (!(volume == 1.0f)) {
                audioFilter(w, f.duration, "Audio Levels", "audiolevels", "Level", "level",
                            std::isfinite(volume) ? QString::number(double(volume), 'g', 6) : QStringLiteral("1"), "0",
                            "3.98109");
                audioFilter(w, f.duration, "Audio Pan", "audiopan", "Pan", "Pan", QStringLiteral("0"), "-1", "1");
            }
            close(w); // clipitem
        }
        close(w); // track
        ++trackNumber;
    }
    close(w); // audio
}

} // namespace

// Exporting audio forces Custom whatever the combo box says: clips keep their own places on the
// timeline, and stills of one fixed length would not line up with them.
int ExportFinalCutPro7XMLJob::timingMode(const ExportOptions& o) {
    return o.finalCutEditAudioCheckBox || o.finalCutEditPlaybackTypeComboBox == 1 ? 1 : 0;
}

// Uses the same planning call, with the same inputs, as the image export, so the names in the XML
// match the files that export writes. The result can be shorter than the plan, since a planned
// panel the project does not hold is dropped.
std::vector<ExportFinalCutPro7XMLJob::Still> ExportFinalCutPro7XMLJob::stills(Project& project,
                                                                              const ExportOptions& options,
                                                                              const std::vector<std::string>& uuids,
                                                                              int mode) {
    const std::shared_ptr<ProjectSettings> settings = project.settings();
    // Has to come before the list is read. The list is then copied, so the plan and the lengths
    // below work from the same numbers.
    settings->updateTimingPanelDurationsList();
    const std::deque<int> timing = settings->timingPanelDurationsList();
    const int interval = settings->fixedPlaybackFrameInterval();
    const ExportRules::ImagePlan plan =
        ExportRules::planImageFiles(ExportRules::panelSlots(project), timing, uuids, options);
    // The plan carries no canvas size, so each panel is looked up again by its uuid.
    std::map<std::string, std::shared_ptr<Panel>> byUuid;
    for (const std::shared_ptr<Panel>& panel : project.panels())
        if (panel) byUuid[panel->uuid()] = panel;
    std::vector<Still> out;
    for (const ExportRules::PlannedPanel& planned : plan.panels) {
        const auto panel = byUuid.find(planned.uuid);
        if (panel == byUuid.end()) continue;
        Still s;
        s.uuid = planned.uuid;
        s.name = planned.name;
        if (!planned.paths.empty()) {
            // With several picture kinds chosen a panel has several files; the first one
            // represents it in the edit.
            s.image = fileNameOf(planned.paths.front());
        } else {
            // No picture kind chosen: the name the full image would have.
            ExportOptions full = options;
            // Only the copy is changed, so file type and naming follow the user's choices.
            // Planning writes no file; this just yields the name.
            full.exportFullImageCheckBox = true;
            const ExportRules::ImagePlan one =
                ExportRules::planImageFiles(ExportRules::panelSlots(project), timing, {planned.uuid}, full);
            if (!one.panels.empty()) s.image = fileNameOf(one.panels.front().paths.front());
        }
        const size_t n = size_t(planned.position);
        // The timing list holds running end positions for the whole project, so a length is the
        // difference from the entry before. With 24, 60, 72 the panel at position 1 lasts 60 - 24
        // = 36 frames, and the first lasts 24. This holds when only some panels are exported, as
        // the neighbour is taken from the list and not from the selection. A position past the end
        // keeps 0 frames.
        if (mode == 0)
            s.frames = interval;
        else if (n < timing.size())
            s.frames = int64_t(timing[n]) - (n == 0 ? 0 : timing[n - 1]);
        s.width = int(panel->second->canvasWidth());
        s.height = int(panel->second->canvasHeight());
        out.push_back(std::move(s));
    }
    return out;
}

// Writes in a single pass to a device that must already be open. The result covers only what the
// XML writer noticed; data still waiting in the file's buffer is checked later by
// ExportFile::commit.
bool ExportFinalCutPro7XMLJob::writeFinalCutPro7XML(QIODevice* device, Project& project, const std::string& folder,
                                                    const std::vector<Still>& stills, int timingMode,
                                                    bool includePanels, bool includeAudio) {
    const std::shared_ptr<ProjectSettings> settings = project.settings();
    const int fps = settings->framesPerSecond();
    const std::string name = ExportProjectXMLJob::documentName(project.currentFilePath());
    // Fixed mode multiplies: 10 panels at an interval of 24 give 240. Custom mode takes the last
    // running end, so 24, 60, 72 gives 72, and an empty list leaves 0.
    int64_t duration = 0;
    if (timingMode == 0) {
        duration = int64_t(project.panels().size()) * settings->fixedPlaybackFrameInterval();
    } else {
        settings->updateTimingPanelDurationsList();
        const std::deque<int> timing = settings->timingPanelDurationsList();
        if (!timing.empty()) duration = timing.back();
    }

    QXmlStreamWriterPlus w(device);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeDTD(QStringLiteral("<!DOCTYPE xmeml>"));
    w.writeStartElement(QStringLiteral("xmeml"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("5"));
    w.writeStartElement(QStringLiteral("sequence"));
    w.writeAttribute(QStringLiteral("id"), qs(name));
    text(w, "uuid", uuidToXMLId(project.uuid()));
    text(w, "updatebehavior", "add");
    text(w, "name", name);
    number(w, "duration", duration);
    rate(w, fps);
    open(w, "timecode");
    rate(w, fps);
    // One hour in, as editors start a sequence: the frame number of that
    // hour at the sequence's own (whole, non-drop) rate.
    text(w, "string", "01:00:00:00");
    // At 24 frames a second this is 86400.
    number(w, "frame", int64_t(3600) * fps);
    text(w, "source", "source");
    text(w, "displayformat", "NDF");
    close(w);
    text(w, "in", "-1");
    text(w, "out", "-1");
    open(w, "media");
    open(w, "video");
    videoFormat(w, fps, project.defaultCanvasWidth(), project.defaultCanvasheight());
    // One pair of pools serves the whole document, because an id must not occur twice even between
    // a still and an audio clip.
    UniqueIds clipIds, fileIds;
    // Without panels the video element still holds its format, so the sequence keeps its size and
    // rate.
    if (includePanels) videoTrack(w, folder, stills, fps, clipIds, fileIds);
    close(w); // video
    if (includeAudio) audio(w, project, fps, clipIds, fileIds);
    close(w); // media
    // A sequence's own flag: media holds only video and audio.
    text(w, "ismasterclip", "FALSE");
    close(w); // sequence
    close(w); // xmeml
    w.writeEndDocument();
    return !w.hasError();
}

// The stills are gathered before the file is opened, so the temporary file exists only while the
// document is being written.
void ExportFinalCutPro7XMLJob::run(ExportContext& c) {
    if (c.setLabel)
        c.setLabel(QCoreApplication::translate("QExportProgressBarThread", "Exporting Final Cut Pro 7 XML File..."));
    if (!c.project) return;
    const ExportOptions& o = c.options;
    const std::string path = ExportRules::outputPath(o, o.finalCutFileNameLineEdit, "xml");
    const int mode = timingMode(o);
    const std::vector<Still> list = stills(*c.project, o, c.panelUuids, mode);
    ExportFile file(path);
    std::string error;
    QIODevice* device = file.open(error);
    if (!device) {
        c.error(error);
        return;
    }
    const bool written = writeFinalCutPro7XML(device, *c.project, ExportRules::exportFolder(o), list, mode,
                                              o.finalCutEditPanelsCheckBox, o.finalCutEditAudioCheckBox);
    // A writer error drops the temporary file without trying to commit. Otherwise commit decides,
    // since it also checks the final flush and short writes, and it fills in the error itself.
    if (!written) {
        file.discard();
        c.error(ExportFile::failure(path, QStringLiteral("the XML writer could not write to the file")));
    } else if (!file.commit(error)) {
        c.error(error);
    }
}
