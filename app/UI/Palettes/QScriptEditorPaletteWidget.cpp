/*
 * Runs Python from tabbed editors and shows echoed code, interpreter output and messages in one
 * read-only view above them. Text from a tab goes through runCurrentTab and a sourced file
 * straight to executeScript; both reach the ScriptRunner, whose finished signal leads to
 * runFinished, which collects the output and resets the Run button. The interpreter is fetched
 * through a callback at each use and may be absent. Output view, separator and tabs are placed by
 * hand from one divider position. Tab names are kept in the settings per workspace, tab texts in
 * files numbered by tab index.
 */
#include "UI/Palettes/QScriptEditorPaletteWidget.h"
#include "FileAccessUtils.h"
#include "QCustomApplication.h"
#include "QuillCoreStreams.h"
#include "ScriptBaseInterpreter.h"
#include "UI/QApplicationUIServices.h"
#include "UI/ResourceIcons.h"
#include "UI/ScriptEditor/PythonSyntaxHighlighter.h"
#include "UI/ScriptEditor/QCodeEditor.h"
#include "UI/ScriptEditor/ScriptRunner.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScrollBar>
#include <QSettings>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {

const QString runText = QStringLiteral("Run    ");
const QString stopText = QStringLiteral("Stop    ");
// Cyan marks echoed code, white the interpreter's output and orange the palette's own messages.
const QColor echoColour(0, 255, 255);
const QColor outputColour(255, 255, 255);
const QColor messageColour(255, 170, 0);

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& icon, int iconSide) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QCoreApplication::translate("ScriptEditorPaletteWidget", text.toUtf8().constData()));
    button->setIcon(resourceIcon(icon));
    button->setIconSize(QSize(iconSide, iconSide));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedHeight(22);
    return button;
}

// Keeps the trailing separator: "/a/b.py" gives "/a/", while a bare "b.py" gives an empty string.
// Both kinds of slash count.
QString folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return QString::fromStdString(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

} // namespace

QScriptEditorPaletteWidget::QScriptEditorPaletteWidget(QWidget* parent, InterpreterSource interpreter,
                                                       std::shared_ptr<FileAccessUtils> fileAccess)
    : QPaletteWidget(parent), m_interpreter(std::move(interpreter)), m_fileAccess(std::move(fileAccess)),
      m_runner(std::make_unique<ScriptRunner>()) {
    // setTabBarDoubleClicked asks for the new name through this callable. It returns false on
    // cancel, and the result is then ignored.
    m_renamePrompt = [](QWidget* parent, const QString& name, QString& result) {
        bool ok = false;
        result = QInputDialog::getText(parent, tr("Rename Tab"), tr("Tab Name:"), QLineEdit::Normal, name, &ok);
        return ok;
    };
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* toolBar = new QWidget(this);
    toolBar->setObjectName("toolBarWidget");
    toolBar->setFixedHeight(35);
    auto* bar = new QHBoxLayout(toolBar);
    bar->setSpacing(5);
    bar->setContentsMargins(5, 5, 5, 5);
    QToolButton* load = toolButton(toolBar, "loadToolButton", "Load...", ":/PaletteIcons/PaletteIconImport", 12);
    QToolButton* source = toolButton(toolBar, "sourceToolButton", "Source...", ":/PaletteIcons/PaletteIconImport", 12);
    QToolButton* save = toolButton(toolBar, "saveToolButton", "Save...", ":/PaletteIcons/PaletteIconExportSmall", 12);
    m_run = toolButton(toolBar, "runToolButton", runText, ":/PaletteIcons/PaletteIconPlay", 14);
    QToolButton* flush = toolButton(toolBar, "flushToolButton", "Flush", ":/PaletteIcons/PaletteIconAdd", 14);
    QToolButton* clear = toolButton(toolBar, "clearToolButton", "Clear", ":/PaletteIcons/PaletteIconMinus", 14);
    m_echo = new QCheckBox(QCoreApplication::translate("ScriptEditorPaletteWidget", "Echo Code"), toolBar);
    m_echo->setObjectName("echoCheckBox");
    m_echo->setChecked(true);
    QToolButton* newTab = toolButton(toolBar, "newTabToolButton", "New Tab", ":/PaletteIcons/PaletteIconAdd", 14);
    bar->addWidget(load);
    bar->addWidget(source);
    bar->addWidget(save);
    bar->addItem(new QSpacerItem(8, 8, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bar->addWidget(m_run);
    bar->addWidget(flush);
    bar->addWidget(clear);
    bar->addItem(new QSpacerItem(8, 8, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bar->addWidget(m_echo);
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bar->addWidget(newTab);
    layout->addWidget(toolBar);

    // The three children of this widget have no layout. updateUI sets their geometry, so any
    // change of size or divider position has to be followed by a call to it.
    m_textViews = new QWidget(this);
    m_textViews->setObjectName("textViewsWidget");
    m_textViews->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(m_textViews);
    m_output = new QTextEdit(m_textViews);
    m_output->setObjectName("outputTextEdit");
    m_output->setReadOnly(true);
    m_separator = new QLabel(m_textViews);
    m_separator->setObjectName("separatorLabel");
    m_separator->setFixedHeight(10);
    m_separator->setAlignment(Qt::AlignCenter);
    m_separator->setPixmap(
        resourcePicture(":/WorkspaceIcons/horizontalDividerHandle", QApplicationUIServices::devicePixelRatio(this)));
    m_separator->setCursor(Qt::SplitVCursor);
    // The separator is a plain label; eventFilter turns its mouse events into divider drags.
    m_separator->installEventFilter(this);
    // No tab is added here: loadUISettings and resetUISettings each see to it that there is at
    // least one.
    m_tabs = new QTabWidget(m_textViews);
    m_tabs->setObjectName("inputTabWidget");
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setTabsClosable(true);
    m_tabs->setMovable(true);
    m_tabs->setTabShape(QTabWidget::Triangular);

    connect(load, &QToolButton::released, this, &QScriptEditorPaletteWidget::setLoadToolButton);
    connect(source, &QToolButton::released, this, &QScriptEditorPaletteWidget::setSourceToolButton);
    connect(save, &QToolButton::released, this, &QScriptEditorPaletteWidget::setSaveToolButton);
    connect(m_run, &QToolButton::released, this, &QScriptEditorPaletteWidget::setRunToolButton);
    connect(flush, &QToolButton::released, this, &QScriptEditorPaletteWidget::setFlushToolButton);
    connect(clear, &QToolButton::released, this, &QScriptEditorPaletteWidget::setClearToolButton);
    connect(m_echo, &QCheckBox::toggled, this, &QScriptEditorPaletteWidget::setEchoCheckBox);
    connect(newTab, &QToolButton::released, this, &QScriptEditorPaletteWidget::setNewTabToolButton);
    connect(m_tabs, &QTabWidget::tabBarDoubleClicked, this, &QScriptEditorPaletteWidget::setTabBarDoubleClicked);
    // removeTab takes the page out without deleting it, so it is deleted here; the pointer is
    // fetched first because the index means another page afterwards. The last tab may be closed
    // too, so code that uses the current tab must cope with there being none.
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
        QWidget* page = m_tabs->widget(index);
        m_tabs->removeTab(index);
        delete page;
    });

    connect(m_runner.get(), &ScriptRunner::finished, this, &QScriptEditorPaletteWidget::runFinished);
}

QScriptEditorPaletteWidget::~QScriptEditorPaletteWidget() = default;

QString QScriptEditorPaletteWidget::description() const { return tr("Python Script Interpreter/Editor. "); }

// The name depends on the index alone, not on the workspace: the first tab of every workspace maps
// to scriptEditor_tab0.txt. Moving a tab changes which file the next save puts its text in.
QString QScriptEditorPaletteWidget::tabFilePath(int index) {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/scriptEditor_tab" +
           QString::number(index) + ".txt";
}

// Keeps the divider between 0 and height - 10. With height 300, position 280 and dy 20, the sum
// 300 becomes 290. The lower bound is tested last, so a height below 10 gives 0 and not a negative
// position.
int QScriptEditorPaletteWidget::clampDivider(int position, int dy, int height) {
    int d = position + dy;
    if (d > height - 10) d = height - 10;
    if (d < 0) d = 0;
    return d;
}

// The divider position is the middle of the 10-pixel separator. With h 300 and d 100 the output is
// 95 high, the separator covers 95 to 105 and the tabs get the remaining 195. std::max stops the
// heights going negative when the divider is near an edge.
void QScriptEditorPaletteWidget::updateUI() {
    const int w = m_textViews->width();
    const int h = m_textViews->height();
    const int d = m_dividerPosition;
    m_output->setGeometry(0, 0, w, std::max(0, d - 5));
    m_separator->setGeometry(0, d - 5, w, 10);
    m_tabs->setGeometry(0, d + 5, w, std::max(0, h - d - 5));
}

void QScriptEditorPaletteWidget::resizeEvent(QResizeEvent* event) {
    QPaletteWidget::resizeEvent(event);
    // The text views' own size follows the layout, which has not run yet.
    layout()->activate();
    // Every resize puts the divider at the default for the new height, replacing a position the
    // user dragged it to.
    m_dividerPosition = defaultDivider(m_textViews->height());
    updateUI();
}

void QScriptEditorPaletteWidget::showEvent(QShowEvent* event) {
    QPaletteWidget::showEvent(event);
    layout()->activate();
    // -1 means that no position has been set yet. clampDivider never returns a negative value, so
    // a dragged divider keeps its place when the palette is hidden and shown again at the same
    // size.
    if (m_dividerPosition == -1) m_dividerPosition = defaultDivider(m_textViews->height());
    flushOutput();
    updateUI();
}

// Serves two kinds of watched object: the separator, whose mouse events move the divider, and the
// editors, whose key presses can start a run. Returning true keeps the event from the watched
// object.
bool QScriptEditorPaletteWidget::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_separator &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (type) {
            case QEvent::MouseButtonPress:
                m_dividerDragging = true;
                // Global coordinates are needed because the separator itself moves during the
                // drag, which would shift positions measured relative to it.
                m_dividerLastY = qRound(mouse->globalPosition().y());
                return true;
            case QEvent::MouseMove:
                if (m_dividerDragging) {
                    const int y = qRound(mouse->globalPosition().y());
                    // Each move adds only the distance since the previous one: from 100, pointer
                    // steps of 5 and 3 lead to 105 and 108. The last Y advances even while the
                    // divider is held at a limit, so turning back moves it at once.
                    m_dividerPosition = clampDivider(m_dividerPosition, y - m_dividerLastY, m_textViews->height());
                    m_dividerLastY = y;
                    updateUI();
                }
                return true;
            case QEvent::MouseButtonRelease: m_dividerDragging = false; return true;
            default: break;
        }
        return QPaletteWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && watched == m_tabs->currentWidget()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt names only the keypad's Enter key Enter.
        const bool keypadEnter = key->key() == Qt::Key_Enter;
        // Plain Return stays with the editor as a line break; it needs Control or Meta to start a
        // run, while the keypad's Enter needs no modifier.
        const bool modifiedReturn =
            key->key() == Qt::Key_Return && (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        if (keypadEnter || modifiedReturn) {
            // A held key starts a run on its first press only; the repeats never reach
            // runCurrentTab.
            if (key->isAutoRepeat()) {
                key->ignore();
                return false;
            }
            key->accept();
            // Shift asks for the editor to be emptied once its text has been taken. When a
            // selection is run, the text stays.
            runCurrentTab(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QPaletteWidget::eventFilter(watched, event);
}

// The tab widget takes ownership of the parentless editor. The number comes from the count before
// adding, so the first tab is "Python 1". Names are only labels and can repeat: close the first of
// three tabs, add one, and there are two called "Python 3".
QCodeEditor* QScriptEditorPaletteWidget::addTab() {
    auto* editor = new QCodeEditor(nullptr);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_tabs->addTab(editor, "Python " + QString::number(m_tabs->count() + 1));
    new PythonSyntaxHighlighter(editor->document());
    // Lets eventFilter see the run keys before the editor handles them.
    editor->installEventFilter(this);
    return editor;
}

// Index 0 is removed each time because the remaining pages move down. This leaves no tab at all,
// so callers add the ones they need.
void QScriptEditorPaletteWidget::removeAllTabs() {
    while (m_tabs->count() > 0) {
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        delete page;
    }
}

void QScriptEditorPaletteWidget::setNewTabToolButton() { addTab(); }

void QScriptEditorPaletteWidget::setTabBarDoubleClicked(int index) {
    // Qt reports -1 for a double click beside the tabs.
    if (index < 0 || index >= m_tabs->count()) return;
    QString name;
    if (m_renamePrompt(this, m_tabs->tabText(index), name) && !name.isEmpty()) m_tabs->setTabText(index, name);
}

// Inserts through its own cursor and does not scroll; callers that want the end in view move the
// scroll bar themselves. The format is passed with every insert, as the text would otherwise take
// on the colour of what stands before it.
void QScriptEditorPaletteWidget::appendOutput(const QString& text, const QColor& colour) {
    QTextCursor cursor(m_output->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setFontWeight(QFont::Normal);
    format.setForeground(colour);
    cursor.insertText(text, format);
}

void QScriptEditorPaletteWidget::runCurrentTab(bool clearEditor) {
    auto* editor = qobject_cast<QCodeEditor*>(m_tabs->currentWidget());
    // The running check has to come before the steps below, which may empty the editor and echo
    // the code before executeScript makes its own check.
    if (!editor || isRunning()) return;
    QTextCursor cursor = editor->textCursor();
    QString code;
    if (cursor.hasSelection()) {
        code = cursor.selectedText();
    } else {
        code = editor->toPlainText();
        if (clearEditor) editor->clear();
    }
    if (m_echo->isChecked()) {
        // The selection's paragraph separators show as line breaks.
        QString shown = code;
        shown.replace(QChar::ParagraphSeparator, QChar('\n'));
        appendOutput(shown + "\n", echoColour);
    }
    executeScript(code.toStdString());
    // Starting a run brings the end of the output into view wherever the user had scrolled,
    // whereas flushOutput moves only a view that was already at the end.
    m_output->verticalScrollBar()->setValue(m_output->verticalScrollBar()->maximum());
}

void QScriptEditorPaletteWidget::executeScript(const std::string& code) {
    *out << "execPy: " << code << std::endl;
    // An unset callback and a null result both count as having no interpreter, which the user is
    // told in the output view.
    std::shared_ptr<ScriptBaseInterpreter> interpreter = m_interpreter ? m_interpreter() : nullptr;
    if (!interpreter) {
        appendOutput(tr("No script interpreter: the plug-in QuillPluginPython.so was not found beside the program "
                        "or could not be loaded (the log says why).\n"),
                     messageColour);
        return;
    }
    // A refused start changes neither the flag nor the button. The flag is set after start
    // returns, so the finished signal must not be handled before then, or the flag would stay set
    // with nothing running.
    if (m_scriptRunning || !m_runner->start(interpreter, code)) return;
    m_scriptRunning = true;
    showRunning(true);
}

// The signal goes out last, so its receivers find the flag cleared, the output appended and the
// button reset.
void QScriptEditorPaletteWidget::runFinished(bool succeeded) {
    m_scriptRunning = false;
    flushOutput();
    showRunning(false);
    m_output->verticalScrollBar()->setValue(m_output->verticalScrollBar()->maximum());
    emit scriptFinished(succeeded);
}

void QScriptEditorPaletteWidget::showRunning(bool running) { m_run->setText(running ? stopText : runText); }

// Appends the text the interpreter hands over, and does nothing if there is no interpreter or no
// text. It runs when the palette is shown, on the Flush button and at the end of a run.
void QScriptEditorPaletteWidget::flushOutput() {
    *out << "execFlush " << std::endl;
    std::shared_ptr<ScriptBaseInterpreter> interpreter = m_interpreter ? m_interpreter() : nullptr;
    if (!interpreter) return;
    std::string text;
    interpreter->output(text);
    if (text.empty()) return;
    QScrollBar* scroll = m_output->verticalScrollBar();
    // This must be read before appending, because new text raises the maximum: a view at 200 of
    // 200 would be at 200 of 260 afterwards and seem scrolled up. A user reading earlier lines is
    // left in place.
    const bool atEnd = scroll->value() == scroll->maximum();
    // Passing the size keeps a zero byte inside the text from cutting it short.
    appendOutput(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), outputColour);
    if (atEnd) scroll->setValue(scroll->maximum());
}

// One button starts and stops, going by isRunning and not by its label. After a stop the label
// changes back in runFinished, not here.
void QScriptEditorPaletteWidget::setRunToolButton() {
    if (isRunning())
        m_runner->stop();
    else
        runCurrentTab(false);
}

void QScriptEditorPaletteWidget::setFlushToolButton() { flushOutput(); }

void QScriptEditorPaletteWidget::setClearToolButton() { m_output->clear(); }

// Setting the box to the state it already has emits no signal, so the toggled connection to this
// slot does not loop.
void QScriptEditorPaletteWidget::setEchoCheckBox(bool checked) { m_echo->setChecked(checked); }

// Returns true only with a non-empty path. The chosen file's folder is stored under the key, so
// load, source and save each reopen where they were last used, and in the documents folder before
// that. A cancelled dialog leaves the stored folder alone; without a file access object the three
// buttons do nothing.
bool QScriptEditorPaletteWidget::chooseFile(const QString& key, bool save, const QString& title, std::string& path) {
    if (!m_fileAccess) return false;
    QSettings settings;
    const std::string start = settings.value(key, QCustomApplication::documentsPath()).toString().toStdString();
    const bool chosen =
        save ? m_fileAccess->saveFile(start, path, "py", tr("Python Script").toStdString(), title.toStdString())
             : m_fileAccess->openFile(start, path, "py", tr("Python Script").toStdString(), title.toStdString());
    if (!chosen || path.empty()) return false;
    settings.setValue(key, folderOf(path));
    return true;
}

// Replaces the current tab's text. A cancelled dialog or a file that cannot be opened leaves the
// text as it was.
void QScriptEditorPaletteWidget::setLoadToolButton() {
    std::string path;
    if (!chooseFile("FileDialogPaths/scriptEditorLoad", false, tr("Open Python Script:"), path)) return;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QString text = QString::fromUtf8(file.readAll());
    if (auto* editor = qobject_cast<QCodeEditor*>(m_tabs->currentWidget())) {
        editor->clear();
        editor->setPlainText(text);
    }
}

// Runs the file without putting it in a tab, and without echoing it even when the echo box is
// checked.
void QScriptEditorPaletteWidget::setSourceToolButton() {
    std::string path;
    if (!chooseFile("FileDialogPaths/scriptEditorSource", false, tr("Open Python Script:"), path)) return;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return;
    executeScript(file.readAll().toStdString());
}

void QScriptEditorPaletteWidget::setSaveToolButton() {
    std::string path;
    if (!chooseFile("FileDialogPaths/scriptEditorSave", true, tr("Save Python Script:"), path)) return;
    auto* editor = qobject_cast<QCodeEditor*>(m_tabs->currentWidget());
    if (!editor) return;
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier script at
    // that path intact.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(editor->toPlainText().toUtf8());
    file.commit();
}

void QScriptEditorPaletteWidget::resetUISettings(const std::string&) {
    m_echo->setChecked(true);
    removeAllTabs();
    // Kept texts have to go as well, or the next loadUISettings would put them back into the tabs
    // with the same index.
    m_unsavedTexts.clear();
    addTab();
}

// Works in two passes: tabs, names and selection come from this workspace's settings, then the
// texts are filled in by index. A tab whose file cannot be opened stays empty.
void QScriptEditorPaletteWidget::loadUISettings(const std::string& workspace) {
    QPaletteWidget::loadUISettings(workspace);
    *out << "QScriptEditorPaletteWidget::loadUISettings" << std::endl;
    removeAllTabs();
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace, title()));
    m_echo->setChecked(settings.value("echo", true).toBool());
    const int count = settings.value("tabCount", 0).toInt();
    // All tabs were removed above, so k is also the index of the tab just added. A missing name
    // leaves the default one, "Python 1" for k = 0.
    for (int k = 0; k < count; ++k) {
        addTab();
        const QString name = settings.value("tabName/" + QString::number(k)).toString();
        if (!name.isEmpty()) m_tabs->setTabText(k, name);
    }
    const int current = settings.value("tabCurrent", 0).toInt();
    settings.endGroup();
    // An index outside the tabs is ignored, such as the -1 stored when no tab was open.
    if (current >= 0 && current < m_tabs->count()) m_tabs->setCurrentIndex(current);
    // A first start, or a workspace saved without tabs, gets one empty editor and reads no text
    // file.
    if (m_tabs->count() == 0) {
        addTab();
        return;
    }
    if (QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).isEmpty()) return;
    for (int i = 0; i < m_tabs->count(); ++i) {
        auto* editor = qobject_cast<QCodeEditor*>(m_tabs->widget(i));
        if (!editor) continue;
        // A text whose file could not be written is newer than what the file holds, so it takes
        // precedence.
        if (auto kept = m_unsavedTexts.find(i); kept != m_unsavedTexts.end()) {
            editor->setPlainText(kept->second);
            continue;
        }
        const QString path = tabFilePath(i);
        *out << "Open Script Editor Text: " << path.toStdString() << std::endl;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) editor->setPlainText(QString::fromUtf8(file.readAll()));
    }
}

void QScriptEditorPaletteWidget::saveUISettings(const std::string& workspace) {
    QPaletteWidget::saveUISettings(workspace);
    const QString group = settingsGroup(workspace, title());
    *out << "QScriptEditorPaletteWidget::saveUISettings " << group.toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(group);
    // Removes the names of all tabs saved before; going from five tabs to three would otherwise
    // leave entries 3 and 4 behind.
    settings.remove("tabName");
    settings.setValue("echo", m_echo->isChecked());
    settings.setValue("tabCount", m_tabs->count());
    for (int i = 0; i < m_tabs->count(); ++i) settings.setValue("tabName/" + QString::number(i), m_tabs->tabText(i));
    settings.setValue("tabCurrent", m_tabs->currentIndex());
    settings.endGroup();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    // Cleared only after the folder check, so texts kept earlier survive a save that has no folder
    // to write to. The loop puts back those that fail again.
    m_unsavedTexts.clear();
    for (int i = 0; i < m_tabs->count(); ++i) {
        auto* editor = qobject_cast<QCodeEditor*>(m_tabs->widget(i));
        if (!editor) continue;
        const QString path = tabFilePath(i);
        *out << "Save Script Editor Text: " << path.toStdString() << std::endl;
        // Written beside and moved into place, so a failed write never
        // leaves half a file.
        QSaveFile file(path);
        const QString text = editor->toPlainText();
        // write gives -1 on an error; an empty tab writes 0 bytes, which counts as success.
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
            *out << "! Could not write the script editor tab " << i << " to " << path.toStdString() << ": "
                 << file.errorString().toStdString() << "; its text is kept until the program ends." << std::endl;
            m_unsavedTexts[i] = text;
        }
    }
}
