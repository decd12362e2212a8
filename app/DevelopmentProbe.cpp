#include "DevelopmentProbe.h"
#include "StageRecord.h"
#include "UI/ButtonFaceAudit.h"
#include "UI/LayoutAudit.h"
#include "UI/Palettes/QPaletteTabButtonBarWidget.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QTabBar>
#include <QTextEdit>
#include <QTextStream>
#include <QTreeView>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <ctime>
#include <cstdio>
#include <cstring>

namespace {

QString probeFile() { return qEnvironmentVariable("QUILL_PROBE_FILE"); }

QString oneLine(QString text) {
    text.replace('\t', ' ');
    text.replace('\n', ' ');
    return text;
}

// What the layout audit finds on screen, one line each; an empty file when
// every window and button is whole on a screen and every text readable.
void writeLayoutFindings() {
    QSaveFile file(probeFile() + ".layout");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    QTextStream s(&file);
    for (const LayoutAudit::Finding& finding : LayoutAudit::auditApplication())
        s << LayoutAudit::describe(finding).replace(u'\n', u' ') << '\n';
    s.flush();
    file.commit();
}

// The rows a tree shows, top to bottom, placed by their first column.
void writeTreeRows(QTextStream& s, QTreeView* tree) {
    QWidget* port = tree->viewport();
    const QItemSelectionModel* chosen = tree->selectionModel();
    for (QModelIndex row = tree->indexAt(QPoint(1, 1)); row.isValid(); row = tree->indexBelow(row)) {
        const QModelIndex first = row.siblingAtColumn(0);
        const QRect r = tree->visualRect(first).intersected(port->rect());
        if (r.isEmpty()) break;
        const QPoint g = port->mapToGlobal(r.topLeft());
        const QString t = first.data(Qt::DisplayRole).toString();
        const bool on = chosen && chosen->isSelected(first);
        s << "row:" << oneLine(t) << "\tQTreeViewRow\t" << g.x() << '\t' << g.y() << '\t' << r.width() << '\t'
          << r.height() << '\t' << oneLine(t) << (on ? "\tchecked" : "\tunchecked") << '\n';
    }
}

void writeWidgetMap() {
    if (probeFile().isEmpty()) return;
    QSaveFile file(probeFile() + ".widgets");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    QTextStream s(&file);
    // One line per visible widget: name, class, global rectangle, text.
    for (QWidget* w : QApplication::allWidgets()) {
        // A hiding window's children still count as visible until their own
        // hide events: the window decides.
        if (!w->isVisible() || !w->window()->isVisible()) continue;
        const QPoint p = w->mapToGlobal(QPoint(0, 0));
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text().isEmpty() ? b->toolTip() : b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            text = c->currentText();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            text = t->toPlainText();
        else if (w->isWindow())
            text = w->windowTitle();
        s << oneLine(w->objectName()) << '\t' << w->metaObject()->className() << '\t' << p.x() << '\t' << p.y() << '\t'
          << w->width() << '\t' << w->height() << '\t' << oneLine(text);
        // A checkable button says whether it is checked, as entries do.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
            s << (b->isChecked() ? "\tchecked" : "\tunchecked");
        s << '\n';
        // Menu entries are actions, not widgets: each gets a line of its own.
        auto actionLine = [&](QAction* a, const QRect& r) {
            if (a->isSeparator() || a->text().isEmpty() || r.isEmpty()) return;
            const QPoint g = w->mapToGlobal(r.topLeft());
            QString t = a->text();
            t.remove('&');
            // A checkable entry says whether it is checked in a last column.
            const char* state = !a->isCheckable() ? "" : a->isChecked() ? "\tchecked" : "\tunchecked";
            s << "action:" << oneLine(t) << '\t' << (a->isEnabled() ? "QAction" : "QAction-disabled") << '\t' << g.x()
              << '\t' << g.y() << '\t' << r.width() << '\t' << r.height() << '\t' << oneLine(t) << state << '\n';
        };
        if (auto* bar = qobject_cast<QMenuBar*>(w))
            for (QAction* a : bar->actions()) actionLine(a, bar->actionGeometry(a));
        else if (auto* menu = qobject_cast<QMenu*>(w))
            for (QAction* a : menu->actions()) actionLine(a, menu->actionGeometry(a));
        // Tabs are no widgets either: each tab a line, for a click on it.
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) {
                const QRect r = tabs->tabRect(i);
                const QPoint g = w->mapToGlobal(r.topLeft());
                const QString t = tabs->tabText(i).remove('&');
                s << "tab:" << oneLine(t) << "\tQTabBarTab\t" << g.x() << '\t' << g.y() << '\t' << r.width() << '\t'
                  << r.height() << '\t' << oneLine(t) << (i == tabs->currentIndex() ? "\tchecked" : "\tunchecked")
                  << '\n';
            }
        // A tree's rows are no widgets either: each row shown a line, for a
        // click on it, chosen or not in a last column.
        if (auto* tree = qobject_cast<QTreeView*>(w)) writeTreeRows(s, tree);
        // A palette's tabs are drawn by its bar: each a line too, named by
        // its page, the page shown checked.
        if (auto* bar = qobject_cast<QPaletteTabButtonBarWidget*>(w)) {
            const auto* pages = qobject_cast<QPaletteTabWidget*>(bar->parentWidget());
            const QList<QRect>& rects = bar->tabRects();
            const QStringList& texts = bar->tabTexts();
            for (qsizetype i = 0; i < rects.size() && i < texts.size(); ++i) {
                const QPoint g = w->mapToGlobal(rects[i].topLeft());
                const bool shown = pages && pages->currentIndex() == uint64_t(i);
                // Named by its page's title: the text shown may be shortened.
                QPaletteWidget* page = pages ? pages->pageAt(uint64_t(i)) : nullptr;
                s << "ptab:" << oneLine(page ? page->title() : texts[i]) << "\tQPaletteTab\t" << g.x() << '\t' << g.y()
                  << '\t' << rects[i].width() << '\t' << rects[i].height() << '\t' << oneLine(texts[i])
                  << (shown ? "\tchecked" : "\tunchecked") << '\n';
            }
        }
    }
    // Where Qt sends the keys: its focus window (a view's own window is one
    // of its own) and the widget holding the focus, for a driver whose keys
    // went astray to tell Qt's side from X's.
    const QWindow* focus = QGuiApplication::focusWindow();
    const QPoint at = focus ? focus->mapToGlobal(QPoint(0, 0)) : QPoint();
    const QWidget* widget = QApplication::focusWidget();
    s << "focus:" << oneLine(focus ? focus->objectName() : QString()) << "\tQFocusWindow\t" << at.x() << '\t' << at.y()
      << '\t' << (focus ? focus->width() : 0) << '\t' << (focus ? focus->height() : 0) << '\t'
      << oneLine(widget ? widget->objectName() : QString()) << '\n';
    s.flush();
    file.commit();
}

// What each visible button shows, one line each, when the environment asks
// for it with QUILL_PROBE_BUTTONS: it draws every button once more.
void writeButtonFaces() {
    if (qEnvironmentVariableIsEmpty("QUILL_PROBE_BUTTONS")) return;
    QSaveFile file(probeFile() + ".buttons");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    QTextStream s(&file);
    for (const ButtonFaceAudit::Face& face : ButtonFaceAudit::inspectApplication())
        s << ButtonFaceAudit::describe(face) << '\n';
    s.flush();
    file.commit();
}

// The layout is judged once the event loop is back: a window hidden halfway
// through a layout switch says nothing of the layout that follows.
void writeSettledProbe() {
    // A write still pending when the environment stopped naming a file.
    if (probeFile().isEmpty()) return;
    writeWidgetMap();
    writeLayoutFindings();
    writeButtonFaces();
}

class ProbeFilter : public QObject {
public:
    ProbeFilter() {
        m_timer.setSingleShot(true);
        m_timer.setInterval(150);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            // Still changing: the driver gets a fresh map, the layout is
            // judged once the changes pause.
            if (m_last.isValid() && m_last.elapsed() < m_timer.interval()) {
                writeWidgetMap();
                m_waiting.start();
                m_timer.start();
                return;
            }
            writeSettledProbe();
        });
        // Qt's focus window is in the map.
        if (qGuiApp) QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ProbeFilter::schedule);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Hide:
                // A closed dialog leaves the map at once: the work it starts
                // may keep the timer from firing for seconds, and a driver
                // clicking its stale buttons would hit whatever lies below.
                if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) writeWidgetMap();
                if (watched->isWidgetType()) schedule();
                break;
            case QEvent::Expose:
                // The first window a person can see.
                if (!m_shown && watched->isWindowType() && static_cast<QWindow*>(watched)->isExposed()) {
                    m_shown = true;
                    DevelopmentProbe::startupStage("first-show");
                }
                break;
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate:
            // A click may change texts and nothing's geometry (a selected
            // row filling a palette's fields): judged again all the same.
            case QEvent::MouseButtonRelease:
            // A key may change what a tree shows (a filter typed), and a tree
            // shows new rows by painting them: its rows are in the map.
            case QEvent::KeyRelease:
                if (watched->isWidgetType()) schedule();
                break;
            case QEvent::Paint:
                if (watched->isWidgetType() && qobject_cast<QTreeView*>(static_cast<QWidget*>(watched)->parentWidget()))
                    schedule();
                break;
            default: break;
        }
        return false;
    }

private:
    // Each change puts the write off a moment, but never past a second from
    // the first change waiting: views that keep resizing or showing parts
    // while a slow machine catches up would otherwise keep the map stale.
    void schedule() {
        m_last.start();
        if (!m_timer.isActive())
            m_waiting.start();
        else if (m_waiting.elapsed() >= 1000)
            return;
        m_timer.start();
    }

    QTimer m_timer;
    QElapsedTimer m_waiting;
    QElapsedTimer m_last;
    bool m_shown = false;
};

FILE* frameLog = nullptr;
FILE* startupLog = nullptr;
FILE* focusLog = nullptr;

FILE* openLog(FILE*& log, const char* suffix) {
    if (!log && !probeFile().isEmpty()) log = std::fopen((probeFile() + suffix).toLocal8Bit().constData(), "a");
    return log;
}

void writeStage(FILE* log, const char* stage, long long ns) {
    if (!log) return;
    std::fprintf(log, "%s %lld\n", stage, ns);
    std::fflush(log);
}

// The press as Qt first sees it: the X event read off the connection,
// before Qt turns it into a mouse event for a window.
class PressFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // xcb_generic_event_t starts with its response type; 4 is a button press.
        if (type != "xcb_generic_event_t" || !message) return false;
        const auto* bytes = static_cast<const uint8_t*>(message);
        const uint8_t kind = bytes[0] & 0x7F;
        uint16_t generic = 0;
        // 35 is a generic event; XInput 2's button press is its type 4.
        if (kind == 35) std::memcpy(&generic, bytes + 8, 2);
        if (kind == 4 || (kind == 35 && generic == 4)) DevelopmentProbe::pressStage("press");
        // 9 and 10 are FocusIn and FocusOut: detail, then the window at 4
        // and the mode at 8.
        if (kind == 9 || kind == 10) {
            uint32_t window = 0;
            std::memcpy(&window, bytes + 4, 4);
            DevelopmentProbe::focusEvent(kind == 9, window, bytes[1], bytes[8]);
        }
        return false;
    }
};

} // namespace

namespace DevelopmentProbe {

bool active() { return !probeFile().isEmpty(); }

void stageRecorded(const Stage* stage) {
    if (!active() || !stage) return;
    QSaveFile file(probeFile() + ".stage");
    if (!file.open(QIODevice::WriteOnly)) return;
    const std::string text = StageRecord::textAsRead(*stage);
    file.write(text.data(), qint64(text.size()));
    file.commit();
}

long long monotonicNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

void install() {
    if (!active() || !qApp) return;
    static ProbeFilter* filter = nullptr;
    if (filter) return;
    filter = new ProbeFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
    static PressFilter presses;
    qApp->installNativeEventFilter(&presses);
    openLog(frameLog, ".frames");
}

void focusEvent(bool in, uint32_t window, int detail, int mode) {
    // The file the environment names now: a test process names several.
    static QString opened;
    if (focusLog && opened != probeFile()) {
        std::fclose(focusLog);
        focusLog = nullptr;
    }
    if (!openLog(focusLog, ".focus")) return;
    opened = probeFile();
    std::fprintf(focusLog, "%lld %s 0x%x %d %d\n", monotonicNanoseconds(), in ? "in" : "out", window, detail, mode);
    std::fflush(focusLog);
}

void canvasFrameDrawn() {
    if (frameLog) writeStage(frameLog, "frame", monotonicNanoseconds());
}

void pressStage(const char* stage, long long nanoseconds) {
    if (frameLog) writeStage(frameLog, stage, nanoseconds < 0 ? monotonicNanoseconds() : nanoseconds);
}

void startupStage(const char* stage) {
    if (openLog(startupLog, ".startup")) writeStage(startupLog, stage, monotonicNanoseconds());
}

} // namespace DevelopmentProbe
