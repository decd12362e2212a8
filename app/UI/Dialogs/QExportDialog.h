#pragma once
#include "ExportOptions.h"
#include "UI/Dialogs/Ui_ExportDialog.h"
#include <QDialog>
#include <memory>

class FileAccessUtils;
class Project;
class WorkspaceMessagePresenter;

// The export dialog: which kinds of output, for which panels, where. It
// starts from the settings, the project's names and view settings and the
// form's defaults, keeps its widgets consistent while the person works, and
// checks the choices before it accepts; options() copies them for the
// export worker. Boxes go through the message presenter and folder and file
// choosers through the file access object, so tests answer both.
class QExportDialog : public QDialog, public Ui_ExportDialog {
    Q_OBJECT
public:
    QExportDialog(QWidget* parent, const Project* project, std::shared_ptr<FileAccessUtils> files,
                  WorkspaceMessagePresenter* messages);
    ~QExportDialog() override;

    // Every choice as the record the export jobs read.
    ExportOptions options() const;
    // Greys a kind this build cannot write, with the reason as its tooltip.
    void setUnavailable(const QString& groupBoxName, const QString& reason);

    // The settings keys, in the order accept writes them.
    static QStringList settingsKeys();

public slots:
    void setExportParentDirectoryToolButton();
    void setFileTypeComboBox(int index);
    void setVideoFileTypeComboBox(int index);
    void setVideoAudioExportCheckBox(bool checked);
    void setPdfLogoFileToolButton();
    void setPdfLanscapeGridRadioButton(bool checked);
    void setPdfLanscapeGridDetailedRadioButton(bool checked);
    void setPdfPortraintDetailedRadioButton(bool checked);
    void setPdfFullPageRadioButton(bool checked);
    void setScene3DFileTypeComboBox(int index);
    void setFinalCutEditPlaybackTypeComboBox(int index);
    void comfirmAccept();
    void help();

private:
    void updateFileTypeGroupBoxes();
    void updateVideoAudioWidgets();
    void pdfLayoutChosen(QRadioButton* chosen, bool checked);
    void restoreSettings();
    void saveSettings() const;
    // Shows a box; true when Ok closed it.
    bool ask(bool warning, const QString& title, const QString& text, const QString& informative, bool cancel);

    std::shared_ptr<FileAccessUtils> m_files;
    WorkspaceMessagePresenter* m_messages;
    bool m_hasAudio = false;
};
