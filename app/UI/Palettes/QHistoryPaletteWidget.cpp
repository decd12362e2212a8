/*
 * Rebuilds the visible slice of the undo history from the workspace's undo and redo queues on each
 * refresh, and turns clicks on rows into runs of undo or redo calls. Row 0 stands for the limit
 * and row U, where U is the undo count, for the present state; the static helpers do the index
 * arithmetic on that numbering and updateUI() and mouseReleaseEvent() apply it. The scroll bar
 * holds the pixel offset, so a move of the bar leads back into updateUI(). Nothing is rebuilt
 * while the palette is hidden, and showing it catches up.
 */
#include "UI/Palettes/QHistoryPaletteWidget.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "Command.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/QHistoryScrollArea.h"
#include "UI/Palettes/QHistoryWidget.h"
#include "UI/QWidgetUtils.h"
#include "Workspace.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <ostream>

namespace {

constexpr int rowHeight = QHistoryWidget::rowHeight;

// Null unless the application, its workspace and the workspace's widget all exist, so callers need
// one test.
Workspace* workspaceWidget() {
    Application* app = Application::current();
    Workspace* w = app ? app->workspace() : nullptr;
    return w && w->qWidget() ? w : nullptr;
}

QToolButton* toolButton(QWidget* parent, const char* name, QSize size, const QString& icon, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(size);
    button->setText(text);
    button->setIcon(resourceIcon(icon));
    button->setIconSize(QSize(18, 18));
    return button;
}

} // namespace

// The redo queue is read from its back, which is the next command to redo. With 3 undo and 2 redo
// entries, row 3 is undo[2], row 4 is redo[3 + 2 - 4] = redo[1] and row 5 is redo[0].
std::shared_ptr<Command> QHistoryPaletteWidget::commandOfRow(int index, const Queue& undo, const Queue& redo) {
    const int u = int(undo.size());
    const int r = int(redo.size());
    if (index >= 1 && index <= u) return undo[size_t(index - 1)];
    if (index > u && index <= u + r) return redo[size_t(u + r - index)];
    return nullptr;
}

// With a height of 100 and index 10 the row spans 250 to 275: offset 0 becomes 175, offset 300
// becomes 250, and offset 200 stays. In a view lower than one row the second test wins and the
// row's bottom edge is shown.
int QHistoryPaletteWidget::scrollToRow(int value, int height, int index) {
    const int y = rowHeight * index;
    value = std::min(value, y);
    if (value + height < y + rowHeight) value = y + rowHeight - height;
    return value;
}

std::pair<int, int> QHistoryPaletteWidget::rowsInView(int value, int height, int rowCount) {
    const int first = value <= 0 ? 0 : std::max(0, value / rowHeight);
    // The height is rounded up to whole rows and last is inclusive, which leaves room for a row
    // cut at both ends. Offset 60 and height 100 give first 2 and last 2 + 4 = 6. An offset past
    // the list gives last < first, and the caller's loop then makes no rows.
    int last = first + (height + rowHeight - 1) / rowHeight;
    if (last >= rowCount) last = rowCount - 1;
    return {first, last};
}

// With 5 done commands, row 2 takes 3 undos and row 7 takes 2 redos, if that many exist. Row 0
// undoes everything, and the present row takes no step.
std::pair<int, int> QHistoryPaletteWidget::stepsToRow(int index, int undoCount, int redoCount) {
    if (index < undoCount) return {undoCount - index, 0};
    if (index > undoCount) return {0, std::min(redoCount, index - undoCount)};
    return {0, 0};
}

QHistoryPaletteWidget::QHistoryPaletteWidget(QWidget* parent) : QPaletteWidget(parent) {
    setObjectName("HistoryPaletteWidget");
    setWindowTitle("Form");
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 5, 0, 5);
    m_historyViewFrame = new QFrame(this);
    m_historyViewFrame->setObjectName("historyViewFrame");
    m_historyViewFrame->setFrameShape(QFrame::StyledPanel);
    m_historyViewFrame->setFrameShadow(QFrame::Raised);
    verticalLayout->addWidget(m_historyViewFrame, 1);
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName("horizontalLayout");
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 2, 0, 0);
    m_moreToolButton = toolButton(this, "moreToolButton", {40, 20}, ":/PaletteIcons/PaletteIconMore", QString());
    m_moreToolButton->setPopupMode(QToolButton::InstantPopup);
    m_undoToolButton = toolButton(this, "undoToolButton", {30, 20}, ":/WorkspaceIcons/workspaceUndo", "U");
    m_redoToolButton = toolButton(this, "redoToolButton", {30, 20}, ":/WorkspaceIcons/workspaceRedo", "R");
    buttons->addWidget(m_moreToolButton);
    buttons->addStretch(1);
    buttons->addWidget(m_undoToolButton);
    buttons->addWidget(m_redoToolButton);
    verticalLayout->addLayout(buttons);

    // Stays disabled until updateUI() finds a workspace to show.
    setEnabled(false);
    m_moreToolButton->hide();
    auto* frameLayout = new QVBoxLayout(m_historyViewFrame);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QHistoryScrollArea(this);
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    frameLayout->addWidget(m_scrollArea);
    QScrollBar* bar = m_scrollArea->scrollBar();
    {
        const QSignalBlocker quiet(bar);
        bar->setRange(0, 0);
        bar->setPageStep(0);
        bar->setValue(0);
    }
    // Needs the frame and both buttons to exist, since it sets help text on them.
    initTooltips();
    connect(bar, SIGNAL(valueChanged(int)), this, SLOT(setLayersScrollBar(int)));
    connect(m_undoToolButton, SIGNAL(released()), this, SLOT(setUndoToolButton()));
    connect(m_redoToolButton, SIGNAL(released()), this, SLOT(setRedoToolButton()));
}

// Rows are held by shared pointers but are also children of the content widget. They have to go
// before the QWidget destructor deletes the remaining children, or a row would be deleted twice.
// The pressed row may be one that a refresh has already dropped from m_rows.
QHistoryPaletteWidget::~QHistoryPaletteWidget() {
    m_rowsByCommand.clear();
    m_rows.clear();
    m_pressedRow.reset();
}

QString QHistoryPaletteWidget::description() const {
    return "Expanded visual representation of the Quillmere's Command History.";
}

void QHistoryPaletteWidget::initTooltips() {
    *out << "QHistoryPaletteWidget::initTooltips" << std::endl;
    struct Help {
        QWidget* widget;
        const char* title;
        const char* text;
    };
    // The list's frame and the undo button carry each other's texts, as
    // the help pages name them.
    const Help helps[] = {
        {m_undoToolButton, "History List View", "Selectable list of Undo/Redo State History."},
        {m_historyViewFrame, "Undo Button", "Undo the previous command."},
        {m_redoToolButton, "Redo Button", "Redo the previous command."},
    };
    for (const Help& help : helps) {
        QString html;
        toolTipHtml(html, tr(help.title), tr(help.text), "Undo_History");
        help.widget->setWhatsThis(html);
    }
}

// The value is ignored because updateUI() reads the bar itself.
void QHistoryPaletteWidget::setLayersScrollBar(int) { updateUI(); }

void QHistoryPaletteWidget::updateUI() {
    Workspace* w = workspaceWidget();
    // Widgets may only be touched from the thread they live in, so a call from another thread is
    // dropped, not queued.
    if (!w || !isVisible() || QThread::currentThread() != thread()) return;
    setEnabled(false);
    // Closing hides a row at once even if m_pressedRow still keeps it alive; otherwise it would
    // linger over the new rows.
    for (const auto& row : m_rows) row->close();
    m_rowsByCommand.clear();
    m_rows.clear();

    QScrollBar* bar = m_scrollArea->scrollBar();
    int value = bar->value();
    const Queue& undo = w->undoQueue();
    const Queue& redo = w->redoQueue();
    const int u = int(undo.size());
    const int r = int(redo.size());
    m_undoToolButton->setEnabled(u > 0);
    m_redoToolButton->setEnabled(r > 0);
    setEnabled(true);

    QWidget* content = m_scrollArea->contentWidget();
    const int height = content->height();
    const int width = content->width();
    // The list follows the present state only when the undo count has changed, so a refresh caused
    // by scrolling keeps the user's offset. The initial -1 makes the first refresh scroll too.
    if (u != m_shownUndoCount) {
        m_shownUndoCount = u;
        value = scrollToRow(value, height, u);
    }
    const auto [first, last] = rowsInView(value, height, u + r + 1);
    for (int i = first; i <= last; ++i) {
        std::shared_ptr<Command> command = commandOfRow(i, undo, redo);
        if (!command && i != 0) continue;
        auto row = std::make_shared<QHistoryWidget>(content, command, i, width);
        row->body()->setStyleSheet(QHistoryWidget::rowStyle(i, u));
        row->resize(width, rowHeight);
        // Rows are placed relative to the view: at offset 60, row 2 lies at y = -10 and is cut at
        // the top.
        row->move(0, rowHeight * i - value);
        row->show();
        m_rowsByCommand[command ? command->uuid() : std::string("Undo Limit")] = row;
        m_rows.push_back(std::move(row));
    }
    // Setting the value would otherwise emit valueChanged and enter updateUI() again. The range
    // comes before the value, because the bar clamps a value to its present range. 13 rows in a
    // height of 100 give a maximum of 325 - 100 = 225.
    const QSignalBlocker quiet(bar);
    bar->setRange(0, std::max(0, rowHeight * (u + r + 1) - height));
    bar->setPageStep(height);
    bar->setValue(value);
}

void QHistoryPaletteWidget::setUndoToolButton() {
    if (Workspace* w = workspaceWidget()) w->undoCommand();
}

void QHistoryPaletteWidget::setRedoToolButton() {
    if (Workspace* w = workspaceWidget()) w->redoCommand();
}

void QHistoryPaletteWidget::mousePressEvent(QMouseEvent* event) {
    if (isVisible()) {
        setFocus(Qt::MouseFocusReason);
        // A press beside the rows leaves no pressed row, so the release that follows does nothing.
        m_pressedRow.reset();
        m_pressedIndex = -1;
        // Rows sit several widgets deeper than the palette, so both sides are compared in global
        // coordinates.
        const QPoint global = event->globalPosition().toPoint();
        for (const auto& row : m_rows) {
            const QRect area(row->mapToGlobal(QPoint(0, 0)), row->size());
            if (!area.contains(global)) continue;
            m_pressed = true;
            m_pressPosition = global;
            m_pressedRow = row;
            m_pressedIndex = row->index();
        }
    }
    QPaletteWidget::mousePressEvent(event);
}

void QHistoryPaletteWidget::mouseReleaseEvent(QMouseEvent* event) {
    Workspace* w = workspaceWidget();
    if (m_pressed && m_pressedRow && w) {
        *out << "Click Undo " << m_pressedIndex << std::endl;
        // The steps are worked out once, before the loops, as the calls below change the queues
        // being counted. The row that was pressed decides, wherever the button is released.
        const auto [undos, redos] = stepsToRow(m_pressedIndex, int(w->undoQueue().size()), int(w->redoQueue().size()));
        for (int i = 0; i < undos; ++i) w->undoCommand();
        for (int i = 0; i < redos; ++i) w->redoCommand();
    }
    m_pressed = false;
    QPaletteWidget::mouseReleaseEvent(event);
}

void QHistoryPaletteWidget::mouseMoveEvent(QMouseEvent* event) { QPaletteWidget::mouseMoveEvent(event); }

void QHistoryPaletteWidget::resizeEvent(QResizeEvent* event) {
    // Row width and the number of rows in view depend on the size, so the rows are built anew.
    updateUI();
    QPaletteWidget::resizeEvent(event);
}

void QHistoryPaletteWidget::showEvent(QShowEvent* event) {
    updateUI();
    QPaletteWidget::showEvent(event);
}
