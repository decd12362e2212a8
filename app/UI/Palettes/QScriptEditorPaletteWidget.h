#pragma once
#include "UI/Palettes/QPaletteWidget.h"
#include <functional>
#include <map>
#include <memory>
#include <string>

class FileAccessUtils;
class QCheckBox;
class QCodeEditor;
class QLabel;
class QTabWidget;
class QTextEdit;
class QToolButton;
class ScriptBaseInterpreter;
class ScriptRunner;

// The "Script Editor" palette: Python in tabs that come back at the next
// start, run whole or in part on the script plug-in's interpreter, loaded,
// saved and sourced from files, with the output above the tabs. Scripts run
// on a thread of their own; while one runs, Run reads Stop.
class QScriptEditorPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    // Where the interpreter comes from: asked at each run, so a palette
    // built before the plug-in loaded still finds it.
    using InterpreterSource = std::function<std::shared_ptr<ScriptBaseInterpreter>()>;
    QScriptEditorPaletteWidget(QWidget* parent, InterpreterSource interpreter,
                               std::shared_ptr<FileAccessUtils> fileAccess);
    ~QScriptEditorPaletteWidget() override;

    static constexpr const char* paletteTitle = "Script Editor";

    QString title() const override { return paletteTitle; }
    QString description() const override;
    QSize minimumPaletteSize() const override { return QSize(650, 200); }
    QSize maximumPaletteSize() const override { return QSize(2000, 2000); }
    QSize defaultPaletteSize() const override { return QSize(700, 500); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return false; }
    int paletteGroup() const override { return 2; }
    void pageShown() override {}
    void updateUI() override;
    void resetUISettings(const std::string& workspace) override;
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;

    void runCurrentTab(bool clearEditor);
    void executeScript(const std::string& code);
    void flushOutput();
    // From the start of a run until its output is shown and Run is back.
    bool isRunning() const { return m_scriptRunning; }

    // "scriptEditor_tab" + index + ".txt" in the configuration folder.
    static QString tabFilePath(int index);
    // The divider's middle after a move by `dy` in a view area `height`
    // high: 0 to height - 10.
    static int clampDivider(int position, int dy, int height);
    // The divider's middle for a view area `height` high: about 40 %.
    static int defaultDivider(int height) { return (height / 10) * 4 - 5; }

    QTabWidget* inputTabWidget() const { return m_tabs; }
    QTextEdit* outputTextEdit() const { return m_output; }
    QLabel* separatorLabel() const { return m_separator; }
    QWidget* textViewsWidget() const { return m_textViews; }
    QToolButton* runToolButton() const { return m_run; }
    QCheckBox* echoCheckBox() const { return m_echo; }
    int dividerPosition() const { return m_dividerPosition; }
    // Asks for a tab's new name, prefilled with the old one; false when
    // cancelled. Tests answer it themselves; by default a text input dialog.
    using RenamePrompt = std::function<bool(QWidget* parent, const QString& name, QString& result)>;
    void setRenamePrompt(RenamePrompt prompt) { m_renamePrompt = std::move(prompt); }

public slots:
    void setLoadToolButton();
    void setSourceToolButton();
    void setSaveToolButton();
    void setRunToolButton();
    void setFlushToolButton();
    void setClearToolButton();
    void setEchoCheckBox(bool checked);
    void setNewTabToolButton();
    void setTabBarDoubleClicked(int index);

signals:
    // A run ended; its output is shown by then.
    void scriptFinished(bool succeeded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCodeEditor* addTab();
    void removeAllTabs();
    void appendOutput(const QString& text, const QColor& colour);
    void runFinished(bool succeeded);
    void showRunning(bool running);
    bool chooseFile(const QString& key, bool save, const QString& title, std::string& path);

    InterpreterSource m_interpreter;
    RenamePrompt m_renamePrompt;
    std::shared_ptr<FileAccessUtils> m_fileAccess;
    std::unique_ptr<ScriptRunner> m_runner;
    QWidget* m_textViews = nullptr;
    QTextEdit* m_output = nullptr;
    QLabel* m_separator = nullptr;
    QTabWidget* m_tabs = nullptr;
    QToolButton* m_run = nullptr;
    QCheckBox* m_echo = nullptr;
    // From the start of a run until its end is shown (the runner's thread
    // ends a little before).
    bool m_scriptRunning = false;
    int m_dividerPosition = -1;
    bool m_dividerDragging = false;
    int m_dividerLastY = 0;
    // Texts whose tab file could not be written, by tab: the next load
    // takes them instead of the stale file.
    std::map<int, QString> m_unsavedTexts;
};
