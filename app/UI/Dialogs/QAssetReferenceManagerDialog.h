#pragma once
#include <QDialog>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Application;
class Clip;
class Panel;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;
class QWorkspaceWidget;

// One distinct (library id, file name) of a tab, with every user of it.
struct AssetReferenceEntry {
    std::string libraryId;
    std::string filename;
    std::string initialLibraryId;
    std::string initialFilename;
    // Geometry: one panel and model uuid per model entry using it.
    std::deque<std::shared_ptr<Panel>> panels;
    std::deque<std::string> modelUuids;
    // Audio: every clip using it.
    std::deque<std::shared_ptr<Clip>> clips;
    // Owned by the widget tree.
    QWidget* rowWidget = nullptr;
    QComboBox* sourceComboBox = nullptr;
    QLineEdit* pathLineEdit = nullptr;
};

// Lists the model references of the given panels' stages and the audio
// references of the given clips, grouped by library and coloured by whether
// their files exist, and lets the person point them elsewhere. Nothing in
// the document changes before applyChanges: models are rewritten in place
// (after a warning, not undoable) and their panels saved by a progress
// thread; clips change through one undoable command.
class QAssetReferenceManagerDialog : public QDialog {
    Q_OBJECT
public:
    using References = std::map<std::string, std::unique_ptr<AssetReferenceEntry>>;

    QAssetReferenceManagerDialog(QWidget* parent, const std::map<std::string, bool>& panelUuids,
                                 const std::set<std::string>& clipUuids, QWorkspaceWidget* workspace);
    ~QAssetReferenceManagerDialog() override;

    // After the dialog closed with OK: the models, then the clips.
    void applyChanges();
    void updateGeometryReferences();
    void updateClipReferences();

    const References& geometryReferences() const { return m_geometryReferences; }
    const References& audioReferences() const { return m_audioReferences; }
    QTabWidget* tabWidget() const { return m_tabWidget; }
    QCheckBox* regenStageLayersCheckBox() const { return m_regenStageLayersCheckBox; }
    QCheckBox* savePanelsCheckBox() const { return m_savePanelsCheckBox; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }

    // The style sheets of a row whose file exists and of one whose file is
    // missing.
    static QString existsStyle();
    static QString missingStyle();

public slots:
    void setGeometryRegenStageLayersCheckBox(bool checked);
    void setGeometryReferenceSourceComboBox(int index);
    void setGeometryReferencePathLineEdit(const QString& text);
    void setGeometryChangeAssetLibaryAction();
    void setAudioReferenceSourceComboBox(int index);
    void setAudioReferencePathLineEdit(const QString& text);
    void setAudioChangeAssetLibaryAction();
    void setHelpRequested();

private:
    void updateGeometryReferenceList();
    void updateAudioReferenceList();
    void updateGeometryReferenceStyle(const std::string& key);
    void updateAudioReferenceStyle(const std::string& key);
    void buildRows(QWidget* contents, References& references, bool geometry);
    void updateReferenceStyle(References& references, const std::string& key);
    void sourceChanged(References& references, QObject* sender);
    void pathEdited(References& references, QObject* sender, const QString& text);
    void changeLibrary(References& references, QObject* sender);
    std::string headerText(const std::string& libraryId) const;
    QWidget* makeTab(const QString& name, const QString& text, bool geometry);

    Application* m_app;
    QWorkspaceWidget* m_workspace;
    std::map<std::string, bool> m_panelUuids;
    std::set<std::string> m_clipUuids;
    References m_geometryReferences;
    References m_audioReferences;
    QTabWidget* m_tabWidget = nullptr;
    QWidget* m_geometryContents = nullptr;
    QWidget* m_audioContents = nullptr;
    QCheckBox* m_regenStageLayersCheckBox = nullptr;
    QCheckBox* m_savePanelsCheckBox = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
