#include "QApplicationPreferences.h"
#include "QCanvasPreferences.h"
#include "QPreferencesIO.h"
#include "QStagePreferences.h"
#include <QSettings>

QApplicationPreferences::QApplicationPreferences()
    : ApplicationPreferences(std::make_shared<QCanvasPreferences>(), std::make_shared<QStagePreferences>()),
      m_qCanvas(static_cast<QCanvasPreferences*>(canvas().get())),
      m_qStage(static_cast<QStagePreferences*>(stage().get())) {
    QApplicationPreferences::reset();
}

QApplicationPreferences::~QApplicationPreferences() = default;

void QApplicationPreferences::reset() {
    ApplicationPreferences::reset();
    m_windows = WindowsMenu{};
}

void QApplicationPreferences::load() {
    QPreferencesIO::inApplicationStore("QApplicationPreferences::load", [this](QSettings& s) { load(s); });
}

void QApplicationPreferences::save() {
    QPreferencesIO::inApplicationStore("QApplicationPreferences::save", [this](QSettings& s) { save(s); });
}

void QApplicationPreferences::load(QSettings& settings) {
    reset();
    QPreferencesIO io(settings, QPreferencesIO::Direction::Load, QStringLiteral("Preferences"));
    transfer(io);
    m_qCanvas->load(settings);
    m_qStage->load(settings);
}

void QApplicationPreferences::save(QSettings& settings) {
    QPreferencesIO io(settings, QPreferencesIO::Direction::Save, QStringLiteral("Preferences"));
    transfer(io);
    m_qCanvas->save(settings);
    m_qStage->save(settings);
}

void QApplicationPreferences::transfer(QPreferencesIO& io) {
    QPreferencesIO general = io.sub("General");
    general.item("privacyShareUsage", m.privacyShareUsage);
    general.item("undoLimit", m.undoLimit, 1);
    general.item("autoSaveSeconds", m.autoSaveSeconds, 0);
    general.item("autoSaveConfirm", m.autoSaveConfirm);
    general.item("autoSaveOnPanelChange", m.autoSaveOnPanelChange);
    general.item("validateSavedFiles", m.validateSavedFiles);
    general.item("maximumOpenPanels", m.maximumOpenPanels, 1);
    general.item("tooltipsDisplay", m.tooltipsDisplay);
    general.item("touchGestures", m.touchGestures);

    using S = TabletDriverSupport;
    using M = TabletDriverMode;
    QPreferencesIO tablet = io.sub("Tablet");
    tablet.choice("tabletDriverSupport", m.tabletDriverSupport,
                  {S::None, S::QtTabletEvents, S::WinTabEvents, S::PointerEvents});
    tablet.choice("tabletDriverMode", m.tabletDriverMode, {M::Standard, M::Alternative});
    tablet.item("tabletDriverSampleBuffing", m.tabletDriverSampleBuffing, 0, 1);

    io.sub("GPU").item("strictGLFinish", m.strictGLFinish);

    QPreferencesIO development = io.sub("Development");
    development.item("showDevelopmentFeatures", m.showDevelopmentFeatures);
    development.item("debugTextOuputActive", m.debugTextOutputActive);
    development.item("debugTextOuputDirectory", m.debugTextOutputDirectory);

    QPreferencesIO python = io.sub("Python");
    python.item("pythonLoadQuenkit", m.pythonLoadQuenkit);
    python.item("pythonCustomPythonPath", m.pythonCustomPythonPath);
    python.item("pythonInitScript", m.pythonInitScript);

    // A scale of 0 or less would collapse or mirror every imported model.
    QPreferencesIO assets = io.sub("Assets");
    assets.item("assetsObjUnitScale", m.assetsObjUnitScale, 1e-6f);
    assets.item("assets3dsUnitScale", m.assets3dsUnitScale, 1e-6f);
    assets.item("assetsMergeGeometry", m.assetsMergeGeometry);
    assets.item("assetsUseAlembic", m.assetsUseAlembic);
    assets.item("assetsImagePreviews", m.assetsImagePreviews);
    assets.item("viewAssetLibrariesGroupedSettings", m.viewAssetLibrariesGroupedSettings);

    QPreferencesIO panels = io.sub("Panels");
    panels.item("autoRenamingActive", m.autoRenamingActive);
    panels.item("autoRenamingPanels", m.autoRenamingPanels);
    panels.item("autoRenamingShots", m.autoRenamingShots);
    panels.item("autoRenamingScenes", m.autoRenamingScenes);
    panels.item("autoRenamingEpisodes", m.autoRenamingEpisodes);
    panels.item("autoRenamingActionsNew", m.autoRenamingActionsNew);
    panels.item("autoRenamingActionsDuplication", m.autoRenamingActionsDuplication);
    panels.item("autoRenamingActionsAdd", m.autoRenamingActionsAdd);
    panels.item("autoRenamingActionsReorder", m.autoRenamingActionsReorder);
    panels.item("autoRenamingActionsRename", m.autoRenamingActionsRename);
    panels.item("autoRenamingActionsDelete", m.autoRenamingActionsDelete);
    panels.item("autoRenamingSettingsPrefixSuffix", m.autoRenamingSettingsPrefixSuffix);
    panels.item("autoRenamingWarningThreshold", m.autoRenamingWarningThreshold, 0);

    QPreferencesIO windows = io.sub("WindowsMenu");
    windows.item("commonMainWindowSettings", m_windows.commonMainWindowSettings);
    windows.item("commonAssetPaletteSettings", m_windows.commonAssetPaletteSettings);
    windows.item("paletteDocksVisible", m_windows.paletteDocksVisible);
    windows.item("paletteDocksLockSize", m_windows.paletteDocksLockSize);
    windows.item("paletteDocksScrollable", m_windows.paletteDocksScrollable);
}
