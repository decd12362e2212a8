#include "DevelopmentProbe.h"
#include "StageRecord.h"
#include <QCryptographicHash>
#include "UI/ButtonFaceAudit.h"
#include "UI/LayoutAudit.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <ctime>
#include <cstdio>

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

void writeWidgetMap() {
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
    }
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
    writeWidgetMap();
    writeLayoutFindings();
    writeButtonFaces();
}

class ProbeFilter : public QObject {
public:
    ProbeFilter() {
        m_timer.setSingleShot(true);
        m_timer.setInterval(150);
        QObject::connect(&m_timer, &QTimer::timeout, &writeSettledProbe);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Hide:
                // A closed dialog leaves the map at once: the work it starts
                // may keep the timer from firing for seconds, and a driver
                // clicking its stale buttons would hit whatever lies below.
                if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) writeWidgetMap();
                if (watched->isWidgetType()) m_timer.start();
                break;
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate:
                if (watched->isWidgetType()) m_timer.start();
                break;
            default: break;
        }
        return false;
    }

private:
    QTimer m_timer;
};

FILE* frameLog = nullptr;

} // namespace

namespace DevelopmentProbe {

bool active() { return !probeFile().isEmpty(); }

void stageRecorded(const Stage* stage) {
    if (!active() || !stage) return;
    const std::string bytes = StageRecord::bytes(*stage);
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256);
    QSaveFile file(probeFile() + ".stage");
    if (!file.open(QIODevice::WriteOnly)) return;
    const std::string text = "sha256=" + hash.toHex().toStdString() + "\n" + StageRecord::dump(*stage);
    file.write(text.data(), qint64(text.size()));
    file.commit();
}

void install() {
    if (!active() || !qApp) return;
    static ProbeFilter* filter = nullptr;
    if (filter) return;
    filter = new ProbeFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
    frameLog = std::fopen((probeFile() + ".frames").toLocal8Bit().constData(), "a");
}

void canvasFrameDrawn() {
    if (!frameLog) return;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::fprintf(frameLog, "frame %lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    std::fflush(frameLog);
}

} // namespace DevelopmentProbe
