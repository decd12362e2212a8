/*
 * Streams a project into one XML file, panel by panel, so that panels can be loaded, written and
 * released in turn. run() opens the output, calls writeProjectXMLStart, then writeProjectXMLPanel
 * for each chosen panel, then writeProjectXMLEnd, and last commits or discards the file. These
 * steps share one writer and its stack of open elements: the start leaves "panels" and its
 * ancestors open, a panel closes whatever it opens, and the end closes the rest. The helpers in
 * the unnamed namespace write single elements, stage entries and materials, and turn uuids into
 * the ids by which elements refer to each other.
 */
#include "ExportProjectXMLJob.h"
#include "AssetsDirectory.h"
#include "ExportFile.h"
#include "ExportRules.h"
#include "G3D/Color4.h"
#include "G3D/Matrix4.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectOverlaysGuidesSettings.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "QXmlStreamWriterPlus.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageMaterial.h"
#include <QCoreApplication>
#include <algorithm>
#include <deque>

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }
// Only for values known to be braced uuids, since the first and last characters are cut whatever
// they are. libraryReference, panelId and writeMaterial test for other values before they convert.
QString id(const std::string& uuid) { return text(uuidToXMLId(uuid)); }

void textElement(QXmlStreamWriterPlus& w, const char* name, const std::string& value) {
    w.writeTextElement(QLatin1String(name), text(value));
}
void realElement(QXmlStreamWriterPlus& w, const char* name, float value) {
    w.writeTextElement(QLatin1String(name), QXmlStreamWriterPlus::number(double(value)));
}
void integerElement(QXmlStreamWriterPlus& w, const char* name, long long value) {
    w.writeTextElement(QLatin1String(name), QString::number(value));
}
void flagElement(QXmlStreamWriterPlus& w, const char* name, bool value) {
    w.writeBoolElement(QLatin1String(name), value);
}

// A library reference is a braced uuid or some other text (a folder).
std::string libraryReference(const std::string& reference) {
    // "{ab-1}" becomes "AB-1", while "textures/wood" passes through unchanged. The test for empty
    // has to come first, because front() on an empty string is undefined.
    return !reference.empty() && reference.front() == '{' ? uuidToXMLId(reference) : reference;
}

// A panel's own id; "ID" and its story position for one without a uuid.
QString panelId(const std::string& uuid, const QString& fallback) { return uuid.size() <= 3 ? fallback : id(uuid); }

// The flags are matched to the names by position alone, so both callers must list them in exactly
// the order of the table below. A braced list with fewer than nine values still compiles, and the
// missing ones are then written as false.
void writeOrnaments(QXmlStreamWriterPlus& w, const char* name, const bool (&flags)[9]) {
    static const char* const names[9] = {"showActionSafeRegion", "showTitleSafeRegion", "showCanvasOrigin",
                                         "showPanelName",        "showPanelTimeCode",   "showPanelFocalLength",
                                         "showPanelDialogue",    "showPanelAction",     "showPanelCamera"};
    w.writeStartElement(QLatin1String(name));
    for (int i = 0; i < 9; ++i) flagElement(w, names[i], flags[i]);
    w.writeEndElement();
}

// Writes the part common to all entries first, then the elements that depend on the entry's type.
// The tree is not nested in the XML: each entry is written flat and points to its parent and
// children by id, so a reader has to rebuild the hierarchy from these references.
void writeEntry(QXmlStreamWriterPlus& w, const StageEntry& entry) {
    w.writeStartElement(QStringLiteral("entry"));
    w.writeAttribute(QStringLiteral("id"), id(entry.uuid()));
    textElement(w, "type", entry.typeString());
    textElement(w, "label", entry.label());
    flagElement(w, "visibility", entry.visibility());
    flagElement(w, "locked", entry.locked());
    w.writeVector3Element(QStringLiteral("scalePivotPoint"), entry.scalePivotPoint());
    w.writeVector3Element(QStringLiteral("scale"), entry.scale());
    w.writeVector3Element(QStringLiteral("scalePivotTranslation"), entry.scalePivotTranslation());
    w.writeVector3Element(QStringLiteral("rotationPivotPoint"), entry.rotationPivotPoint());
    // rotationOrderString hands its result back through the argument, so the string has to exist
    // before the element is written.
    std::string order;
    entry.rotationOrderString(order);
    textElement(w, "rotationOrder", order);
    w.writeVector3Element(QStringLiteral("rotation"), entry.rotation());
    w.writeVector3Element(QStringLiteral("rotationPivotTranslation"), entry.rotationPivotTranslation());
    w.writeVector3Element(QStringLiteral("translation"), entry.translation());
    w.writeMatrix4Element(QStringLiteral("worldMatrix"), entry.worldMatrix());
    const std::shared_ptr<StageEntry> parent = entry.parent();
    // Entries at the top of the stage name its root; the fixed cameras,
    // outside the tree, name none.
    textElement(w, "parent", parent ? uuidToXMLId(parent->uuid()) : std::string());
    // Written even when there are no children, which leaves an empty element. The same id goes
    // into both "uuid" and "id" of a child, and null children are left out.
    w.writeStartElement(QStringLiteral("children"));
    for (const std::shared_ptr<StageEntry>& child : entry.children()) {
        if (!child) continue;
        w.writeStartElement(QStringLiteral("child"));
        w.writeTextElement(QStringLiteral("uuid"), id(child->uuid()));
        w.writeTextElement(QStringLiteral("id"), id(child->uuid()));
        w.writeEndElement();
    }
    w.writeEndElement();

    // The casts below are static and unchecked: they rely on type() agreeing with the real class
    // of the entry. A new entry type needs its own case here, otherwise only the common elements
    // are written for it.
    switch (entry.type()) {
        case StageEntryTypeCamera: {
            const auto& c = static_cast<const StageEntryCamera&>(entry);
            textElement(w, "cameraType", c.cameraType() == 0 ? "Perspective" : "Orthographic");
            // Mode 2 and any value outside 0 to 3 are written as "Best", so this element has a
            // text for every mode.
            const int mode = int(c.cameraRenderMode());
            textElement(w, "cameraRenderMode",
                        mode == 0   ? "Wireframe"
                        : mode == 1 ? "Fast"
                        : mode == 3 ? "BoundingBox"
                                    : "Best");
            realElement(w, "cameraOrthographicWidth", c.cameraOrthographicWidth());
            w.writeVector3Element(QStringLiteral("cameraLookAtPos"), c.cameraLookAtPos());
            realElement(w, "cameraFocalLength", c.cameraFocalLength());
            w.writeVector2Element(QStringLiteral("cameraAperture"), c.cameraAperture());
            realElement(w, "cameraNearClip", c.cameraNearClip());
            realElement(w, "cameraFarClip", c.cameraFarClip());
            break;
        }
        case StageEntryTypeNull: {
            const auto& n = static_cast<const StageEntryNull&>(entry);
            textElement(w, "nullType", n.nullType() == 0 ? "Group" : "Locator");
            realElement(w, "nullDisplaySize", n.nullDisplaySize());
            break;
        }
        case StageEntryTypeLight: {
            const auto& l = static_cast<const StageEntryLight&>(entry);
            static const char* const types[] = {"Spot", "Point", "Directional"};
            const int type = int(l.lightType());
            // A type outside the table gets no "lightType" element at all, which also keeps the
            // index within the array. The other light elements still follow.
            if (type >= 0 && type <= 2) textElement(w, "lightType", types[type]);
            realElement(w, "lightDisplaySize", l.lightDisplaySize());
            flagElement(w, "lightActive", l.lightActive());
            flagElement(w, "lightSquare", l.lightSquare());
            realElement(w, "lightIntensity", l.lightIntensity());
            w.writeColor3Element(QStringLiteral("lightColor"), l.lightColor());
            realElement(w, "lightAngle", l.lightAngle());
            realElement(w, "lightPenumbra", l.lightPenumbra());
            w.writeVector3Element(QStringLiteral("lightAttenuation"), l.lightAttenuation());
            flagElement(w, "lightShadow", l.lightShadow());
            integerElement(w, "lightShadowResolution", l.lightShadowResolution());
            realElement(w, "lightShadowNearClip", l.lightShadowNearClip());
            realElement(w, "lightShadowFarClip", l.lightShadowFarClip());
            break;
        }
        case StageEntryTypeModel: {
            const auto& m = static_cast<const StageEntryModel&>(entry);
            flagElement(w, "reference", m.reference());
            // The library may be a uuid, written in the form that the "assetLibrary" ids use so
            // that the two can be matched, or a folder, written as it stands.
            textElement(w, "referenceLibrary", libraryReference(m.referenceLibrary()));
            textElement(w, "referenceFilename", m.referenceFilename());
            textElement(w, "exportObjectLabel", m.exportObjectLabel());
            textElement(w, "exportFilePath", m.exportFilePath());
            textElement(w, "material", m.material());
            break;
        }
        case StageEntryTypeDecal: {
            const auto& d = static_cast<const StageEntryDecal&>(entry);
            w.writeVector2Element(QStringLiteral("decalUvOffsetStart"), d.uvOffsetStart());
            w.writeVector2Element(QStringLiteral("decalUvOffsetEnd"), d.uvOffsetEnd());
            textElement(w, "decalMaterial", d.material());
            break;
        }
        default: break;
    }
    w.writeEndElement();
}

void writeMaterial(QXmlStreamWriterPlus& w, const StageMaterial& m) {
    w.writeStartElement(QStringLiteral("material"));
    // The material with the uuid "default" has no braces to strip. Passed through id() it would
    // lose its first and last letters and come out as "EFAUL".
    w.writeAttribute(QStringLiteral("id"), m.uuid() == "default" ? QStringLiteral("default") : id(m.uuid()));
    textElement(w, "label", m.label());
    realElement(w, "diffuseAmount", m.diffuseAmount());
    w.writeColor3Element(QStringLiteral("diffuseColor"), m.diffuseColor());
    textElement(w, "diffuseLibrary", libraryReference(m.diffuseLibrary()));
    textElement(w, "diffuseFilename", m.diffuseFilename());
    realElement(w, "specularAmount", m.specularAmount());
    realElement(w, "specularRoughness", m.specularRoughness());
    realElement(w, "specularSharpness", m.specularSharpness());
    textElement(w, "specularLibrary", libraryReference(m.specularLibrary()));
    textElement(w, "specularFilename", m.specularFilename());
    realElement(w, "normalAmount", m.normalAmount());
    textElement(w, "normalLibrary", libraryReference(m.normalLibrary()));
    textElement(w, "normalFilename", m.normalFilename());
    realElement(w, "reflectAmount", m.reflectAmount());
    w.writeEndElement();
}

} // namespace

// Drops the first and last character without checking that they are braces, then raises a to z to
// upper case: "{3f-a0}" gives "3F-A0". Input shorter than two characters gives an empty string,
// which also keeps size() - 2 from wrapping around; "{}" gives an empty string too. Ids and
// references must both go through here, or they no longer match.
std::string uuidToXMLId(const std::string& uuid) {
    if (uuid.size() < 2) return std::string();
    std::string out = uuid.substr(1, uuid.size() - 2);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

std::string ExportProjectXMLJob::documentName(const std::string& path) {
    // Both kinds of slash count on every platform, and a colon is looked for only when there is no
    // slash, as in "C:shot.qmp". The folder is removed before the dot is searched, so a dot in a
    // folder name cannot cut the result: "/jobs.v1/shot.v2.qmp" gives "shot.v2", and
    // "/jobs.v1/shot" gives "shot".
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) slash = path.find_last_of(':');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

// Closes "project" but leaves "qmpxml", "document" and "panels" open for the calls that follow.
// exportSet only filters the "panelTimings" list; the other elements describe the whole project,
// whichever panels are exported.
void ExportProjectXMLJob::writeProjectXMLStart(QXmlStreamWriterPlus& w, Project& project,
                                               const std::map<std::string, bool>& exportSet) {
    const std::shared_ptr<ProjectSettings> settings = project.settings();
    // Has to run before timingPanelDurationsList() is read for "panelTimings" further down. The
    // project must have settings, since the pointer is used without a test.
    settings->updateTimingPanelDurationsList();
    // Set before the first element so that the indentation covers the whole document.
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeDTD(QStringLiteral("<!DOCTYPE qmpxml>"));
    w.writeStartElement(QStringLiteral("qmpxml"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("2"));
    w.writeStartElement(QStringLiteral("document"));
    w.writeAttribute(QStringLiteral("id"), text(documentName(project.currentFilePath())));
    w.writeStartElement(QStringLiteral("project"));
    w.writeAttribute(QStringLiteral("id"), id(project.uuid()));

    textElement(w, "currentFilePath", project.currentFilePath());
    textElement(w, "panelFilePath", project.panelFilePath());
    textElement(w, "localAssetsFilePath", project.localAssetsFilePath());
    w.writeStartElement(QStringLiteral("externalAssetsLibraries"));
    for (const std::shared_ptr<AssetsDirectory>& library : project.externalAssetsFilePathsConst()) {
        if (!library) continue;
        w.writeStartElement(QStringLiteral("assetLibrary"));
        w.writeAttribute(QStringLiteral("id"), id(library->uuid));
        textElement(w, "label", library->label);
        textElement(w, "path", library->path);
        integerElement(w, "createdTime", library->createdTime);
        integerElement(w, "modifiedTime", library->modifiedTime);
        w.writeEndElement();
    }
    w.writeEndElement();
    // An empty uuid gives an empty element here, as uuidToXMLId returns an empty string for it.
    textElement(w, "currentPanel", uuidToXMLId(project.currentPanelUuid()));
    w.writeStartElement(QStringLiteral("canvasDefaults"));
    integerElement(w, "width", project.defaultCanvasWidth());
    integerElement(w, "height", project.defaultCanvasheight());
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("previewSettings"));
    textElement(w, "previewUnits", int(project.previewUnits()) == 0 ? "Pixels" : "Percentage");
    realElement(w, "previewSize", project.previewSize());
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("panelNaming"));
    textElement(w, "namingScheme", project.namingScheme());
    integerElement(w, "numSchemeStart", project.numSchemeStart());
    integerElement(w, "numSchemeIncreament", project.numSchemeIncreament());
    flagElement(w, "numSchemeInbetweenIncreament", project.numSchemeInbetweenIncreament());
    integerElement(w, "numSchemePadding", project.numSchemePadding());
    w.writeEndElement();

    // The reference stays valid because the shared pointer above keeps the settings alive until
    // the function ends.
    const ProjectSettings& s = *settings;
    w.writeStartElement(QStringLiteral("stageViewSettings"));
    w.writeColor3Element(QStringLiteral("stageBackgroundColor"), s.stageBackgroundColor());
    realElement(w, "stageCameraGamma", s.stageCameraGamma());
    realElement(w, "stageCameraSensitivity", s.stageCameraSensitivity());
    w.writeColor3Element(QStringLiteral("stageCameraLightColor"), s.stageCameraLightColor());
    realElement(w, "stageCameraLightIntensity", s.stageCameraLightIntensity());
    realElement(w, "stageEnvironmentLightIntensity", s.stageEnvironmentLightIntensity());
    realElement(w, "stageAmbientOcclusionIntensity", s.stageAmbientOcclusionIntensity());
    realElement(w, "stageAmbientOcclusionRadius", s.stageAmbientOcclusionRadius());
    realElement(w, "stageAmbientOcclusionBias", s.stageAmbientOcclusionBias());
    realElement(w, "stageBloom", s.stageBloom());
    flagElement(w, "stageLayerPreview", s.stageLayerPreview());
    realElement(w, "stageLayerBrightness", s.stageLayerBrightness());
    realElement(w, "stageLayerContrast", s.stageLayerContrast());
    flagElement(w, "showStageInfoOverlay", s.showStageInfoOverlay());
    flagElement(w, "showStageGrid", s.showStageGrid());
    w.writeEndElement();
    writeOrnaments(w, "stageViewOrnaments",
                   {s.showStageActionSafeRegion(), s.showStageTitleSafeRegion(), s.showStageCanvasOrigin(),
                    s.showStagePanelName(), s.showStagePanelTimeCode(), s.showStagePanelFocalLength(),
                    s.showStagePanelDialogue(), s.showStagePanelAction(), s.showStagePanelCamera()});
    w.writeStartElement(QStringLiteral("canvasViewSettings"));
    w.writeColor3Element(QStringLiteral("canvasBackgroundColor"), s.canvasBackgroundColor());
    w.writeEndElement();
    writeOrnaments(w, "canvasViewOrnaments",
                   {s.showActionSafeRegion(), s.showTitleSafeRegion(), s.showCanvasOrigin(), s.showPanelName(),
                    s.showPanelTimeCode(), s.showPanelFocalLength(), s.showPanelDialogue(), s.showPanelAction(),
                    s.showPanelCamera()});
    w.writeStartElement(QStringLiteral("panelViewOrnamentsSettings"));
    // Without guide settings "panelViewOrnamentsSettings" is still written, but empty.
    if (const std::shared_ptr<ProjectOverlaysGuidesSettings> guides = s.overlaysGuidesSettings()) {
        realElement(w, "actionSafeRegion", guides->actionSafeRegion());
        realElement(w, "titleSafeRegion", guides->titleSafeRegion());
        realElement(w, "canvasOrigin", guides->canvasOrigin());
        w.writeColor4Element(QStringLiteral("actionSafeRegionColor"), guides->actionSafeRegionColor());
        w.writeColor4Element(QStringLiteral("titleSafeRegionColor"), guides->titleSafeRegionColor());
        w.writeColor4Element(QStringLiteral("canvasOriginColor"), guides->canvasOriginColor());
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("animationSettings"));
    const int playback = int(s.playbackType());
    textElement(w, "playbackType", playback == 0 ? "Fixed" : playback == 1 ? "Custom" : "Advanced");
    w.writeEndElement();
    integerElement(w, "currentFrame", s.currentFrame());
    integerElement(w, "framesPerSecond", s.framesPerSecond());
    integerElement(w, "fixedPlaybackFrameInterval", s.fixedPlaybackFrameInterval());
    integerElement(w, "customTimingDefaultDuration", s.customTimingDefaultDuration());

    w.writeStartElement(QStringLiteral("panelTimings"));
    // The values are running end frames, not lengths, so a panel lasts from the previous value to
    // its own. With {24, 60, 60} the first panel gets start 0, end 24, duration 24; the second 24,
    // 60, 36; the third 60, 60, 0.
    const std::deque<int>& timing = s.timingPanelDurationsList();
    int start = 0;
    size_t position = 0;
    for (const std::shared_ptr<Panel>& panel : project.panels()) {
        // Counted for every slot, null or not exported ones included, because the position is the
        // index into timing and must stay in step with the project's panel list.
        const size_t p = position++;
        // Without an entry (a playback type without timing) nothing is
        // written for the slot.
        if (p >= timing.size()) continue;
        const int end = timing[p];
        // An empty exportSet means no filter here, so that every panel gets its timing.
        if (panel && (exportSet.empty() || exportSet.count(panel->uuid()))) {
            w.writeStartElement(QStringLiteral("panel"));
            // The position counts from 0, so the first slot would be named "ID0".
            w.writeAttribute(QStringLiteral("id"), panelId(panel->uuid(), QStringLiteral("ID%1").arg(p)));
            integerElement(w, "start", start);
            integerElement(w, "end", end);
            integerElement(w, "duration", end - start);
            w.writeEndElement();
        }
        // Moves on for panels that were skipped as well. Exported panels thereby keep their place
        // in the whole project: with {24, 60} and only the second panel exported, it still starts
        // at 24 and not at 0.
        start = end;
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("customTimingPanelDurations"));
    // These are the lengths kept per panel uuid, written for every entry of the map whether or not
    // its panel is in exportSet.
    for (const auto& [uuid, frames] : s.customTimingPanelDurations()) {
        w.writeStartElement(QStringLiteral("panel"));
        w.writeAttribute(QStringLiteral("id"), id(uuid));
        integerElement(w, "duration", frames);
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeEndElement(); // project
    w.writeStartElement(QStringLiteral("panels"));
}

// Expects "panels" to be the innermost open element and leaves it so, which lets run() call it any
// number of times. It loads nothing itself: the caller has to bring the panel into memory first if
// its stage is to appear.
void ExportProjectXMLJob::writeProjectXMLPanel(QXmlStreamWriterPlus& w, const std::shared_ptr<Panel>& panel) {
    if (!panel) return;
    w.writeStartElement(QStringLiteral("panel"));
    w.writeAttribute(QStringLiteral("id"), panelId(panel->uuid(), QStringLiteral("ID")));
    textElement(w, "label", panel->name());
    textElement(w, "currentFilePath", panel->currentFilePath());
    textElement(w, "actionText", panel->actionText());
    textElement(w, "dialogueText", panel->dialogueText());
    textElement(w, "cameraText", panel->cameraText());
    textElement(w, "notesText", panel->notesText());
    w.writeStartElement(QStringLiteral("canvas"));
    w.writeTextElement(QStringLiteral("width"), QString::number(panel->canvasWidth()));
    w.writeTextElement(QStringLiteral("height"), QString::number(panel->canvasHeight()));
    w.writeEndElement();
    writeProjectXMLStage(w, *panel);
    w.writeEndElement();
}

// Takes the panel by non-const reference, yet reads the stage through the const overload of
// lockStage, which yields a guard for a const Stage.
void ExportProjectXMLJob::writeProjectXMLStage(QXmlStreamWriterPlus& w, Panel& panel) {
    w.writeStartElement(QStringLiteral("stage"));
    // Held while it is read: loads on other threads that go over the panel
    // manager's limit then leave this stage in memory.
    const PanelSectionGuard<const Stage> guard = std::as_const(panel).lockStage();
    // Asked only after the guard is held. Were it asked before, the stage could leave memory
    // between the answer and the reading.
    const Stage* stage = panel.stageLoaded() ? guard.get() : nullptr;
    if (stage) {
        // The five fixed cameras come first, then the stage's own entries in the order of their
        // container. The cameras have to be added by hand because they stand outside the tree, and
        // a null one is passed over in the loop below.
        std::deque<std::shared_ptr<StageEntry>> entries = {
            stage->panelCamera(), stage->editCamera(), stage->frontCamera(), stage->topCamera(), stage->leftCamera()};
        for (const auto& [uuid, entry] : stage->stageEntries()) entries.push_back(entry);
        w.writeStartElement(QStringLiteral("entries"));
        for (const std::shared_ptr<StageEntry>& entry : entries)
            if (entry) writeEntry(w, *entry);
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("materials"));
        for (const auto& [uuid, material] : stage->stageMaterials())
            if (material) writeMaterial(w, *material);
        w.writeEndElement();
    }
    w.writeEndElement();
}

// writeEndElement closes the innermost open element and takes no name, so the three calls fit only
// if every panel has closed its own elements.
void ExportProjectXMLJob::writeProjectXMLEnd(QXmlStreamWriterPlus& w) {
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
}

// A failed load is reported and the export goes on, while a file that cannot be opened, written or
// committed is reported as the end of the export. Progress moves by the same number of panels
// whether or not the file opens.
void ExportProjectXMLJob::run(ExportContext& c) {
    if (c.setLabel)
        c.setLabel(QCoreApplication::translate("QExportProgressBarThread", "Exporting Project XML File..."));
    Project* project = c.project;
    const std::string path = ExportRules::outputPath(c.options, c.options.projectXMLNameLineEdit, "xml");
    std::map<std::string, bool> exportSet;
    // Used as a set: only the presence of a uuid matters. The panels are written in the project's
    // order, not in that of panelUuids.
    for (const std::string& uuid : c.panelUuids) exportSet[uuid] = true;
    // Without a project the run ends before the file object exists, so no output is touched and no
    // error is reported.
    if (!project) return;
    // Read once before the loop, so that the panel which was current at the start is the one kept
    // in memory.
    const std::string current = project->currentPanelUuid();
    // A copy: the list does not change while the export runs, and a panel
    // stays alive while it is written.
    const std::deque<std::shared_ptr<Panel>> panels = project->panels();
    ExportFile file(path);
    std::string error;
    QIODevice* device = file.open(error);
    if (!device) {
        c.error(error);
        // The bar moves as if the panels had been written.
        c.advance(int(std::count_if(panels.begin(), panels.end(), [&](const std::shared_ptr<Panel>& panel) {
            return panel && exportSet.count(panel->uuid());
        })));
        return;
    }
    // Declared outside the block below because the writer is gone by the time the result is
    // needed. The block destroys the writer before the file is committed or discarded, so it never
    // outlives the device it writes to.
    bool writerFailed = false;
    {
        QXmlStreamWriterPlus writer(device);
        writeProjectXMLStart(writer, *project, exportSet);
        for (const std::shared_ptr<Panel>& panel : panels) {
            if (!panel || !exportSet.count(panel->uuid())) continue;
            const std::string uuid = panel->uuid();
            // Loading comes before writing, since the stage is written only when it is in memory.
            // Without a manager the panels are written as they are. After a failed load the error
            // is reported and the panel is still written with what it holds.
            if (c.manager) {
                std::string loadError;
                c.manager->loadPanel(uuid, false, true, loadError);
                if (!loadError.empty()) c.error(loadError);
            }
            writeProjectXMLPanel(writer, panel);
            // Releases the panel at once, so that a long project need not be in memory as a whole.
            // A panel with unsaved changes stays, because unloading could lose them, and so does
            // the current one.
            if (c.manager && !panel->changedSinceSave() && uuid != current) c.manager->unloadPanel(uuid);
            c.advance();
        }
        writeProjectXMLEnd(writer);
        writerFailed = writer.hasError();
    }
    // A writer error rules out the commit, so incomplete XML is not delivered as a finished file.
    // Otherwise the commit itself can still fail and then fills in error.
    if (writerFailed) {
        file.discard();
        c.error(ExportFile::failure(path, QStringLiteral("the XML writer could not write to the file")));
    } else if (!file.commit(error)) {
        c.error(error);
    }
}
