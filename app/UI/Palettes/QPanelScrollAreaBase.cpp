/*
 * Turns mouse, key and drag input over a scrolling set of panel cells into selection changes,
 * inline text edits, reorders and imports. A press records what it hit, a move grows a rubber band
 * or starts a drag, and the release works out the selection from that record. Cell positions are
 * kept in content coordinates and become view coordinates by subtracting the view offsets. A drag
 * move stores its target in m_dropIndex, which the drop handlers, tried in turn, read again. Edits
 * reach the project through workspace commands, the panel manager or an undo point set just before
 * a direct change.
 */
#include "UI/Palettes/AssetPanelCopies.h"
#include "UI/Palettes/QPanelScrollAreaBase.h"
#include "UI/QWidgetUtils.h"
#include "Application.h"
#include "AssetEntry.h"
#include "Command.h"
#include "ImportImageCommands.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "UI/QAssetUtils.h"
#include "UI/Workspaces/AssetsDragPayload.h"
#include <deque>
#include <ostream>
#include "AddLayersCommands.h"
#include "ApplicationPreferences.h"
#include "DrawSkiaThumbnails.h"
#include "Panel.h"
#include "PanelCommands.h"
#include "PanelSelectionCommands.h"
#include "Project.h"
#include "ProjectPanelManagerUtils.h"
#include "ProjectSettings.h"
#include "QProjectPanelManager.h"
#include "UI/MessagePresenter.h"
#include "UI/Palettes/PanelDragSupport.h"
#include "UI/Palettes/LayersDragPayload.h"
#include "UI/Palettes/PanelsDragPayload.h"
#include "UI/Palettes/QPanelContextMenu.h"
#include "UI/Palettes/QPanelPaletteWidgetBase.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QMessageBoxPresenter.h"
#include "UndoPoints.h"
#include "Workspace.h"
#include <QAbstractSlider>
#include <QPointer>
#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace PanelViewRules;

namespace {

// Indexed by text slot, in the same order as panelText, setPanelText and m_textEdits: 0 action, 1
// dialogue, 2 camera, 3 notes. A change of order has to be made in all of them.
const char* const textMergeKeys[4] = {"ActionText", "DialogueText", "CameraText", "NotesText"};

// Any slot other than 0, 1 or 2 reads the notes, so callers keep the slot within 0 to 3.
std::string panelText(const Panel& panel, int slot) {
    switch (slot) {
        case 0: return panel.actionText();
        case 1: return panel.dialogueText();
        case 2: return panel.cameraText();
        default: return panel.notesText();
    }
}

// Writes straight to the panel and records nothing for undo; commitText sets the undo point before
// it calls this.
void setPanelText(Panel& panel, int slot, const std::string& text) {
    switch (slot) {
        case 0: panel.setActionText(text); break;
        case 1: panel.setDialogueText(text); break;
        case 2: panel.setCameraText(text); break;
        default: panel.setNotesText(text); break;
    }
}

QPoint rounded(const QPointF& p) { return QPoint(int(std::lround(p.x())), int(std::lround(p.y()))); }

// The lock is held for the whole query, since QuillCoreFileSystem is shared and its mutex guards
// it.
bool fileExists(const std::string& path) {
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    return QuillCoreFileSystem::exists(path);
}

// Keeps one entry per project slot, an empty string standing for a null panel, so a position in
// the list equals the panel index and can be compared with m_dropIndex.
std::vector<std::string> storyOrder(const Project& project) {
    std::vector<std::string> order;
    order.reserve(project.panels().size());
    for (const auto& panel : project.panels()) order.push_back(panel ? panel->uuid() : std::string());
    return order;
}

// Builds a set of its own from the project's selection, so a command that changes the selection
// later does not alter the set being worked with.
SelectedSet selectedSet(Project& project) {
    const auto& map = project.currentSelectedPanelsUuids();
    return SelectedSet(map.begin(), map.end());
}

bool hasPanelFormats(const QMimeData* mime) {
    return mime->hasFormat(PanelsDragPayload::panelsMimeType) || mime->hasFormat(PanelsDragPayload::wasteMimeType);
}

bool hasLayers(const QMimeData* mime) { return mime->hasFormat(LayersDragPayload::mimeType); }

constexpr const char* assetPanelMimeType = "application/x-quillmere-asset-panel";

// Drops that insert between cells: panels, waste entries, panel assets and
// asset lists.
bool insertsPanels(const QMimeData* mime) {
    // The list format counts here and in landsOnPanel because its records can mix panels with
    // pictures; they are told apart by type only when the drop is handled.
    return hasPanelFormats(mime) || mime->hasFormat(assetPanelMimeType) ||
           mime->hasFormat(AssetsDragPayload::listMimeType);
}

// Drops that land on a cell: layers, picture assets and asset lists.
bool landsOnPanel(const QMimeData* mime) {
    return hasLayers(mime) || mime->hasFormat(AssetsDragPayload::imageMimeType) ||
           mime->hasFormat(AssetsDragPayload::layeredImageMimeType) || mime->hasFormat(AssetsDragPayload::listMimeType);
}

// A missing format gives an empty key, which assetOf turns into a null entry, so callers need no
// separate test for the format.
std::string singleKey(const QMimeData* mime, const char* type) {
    if (!mime->hasFormat(type)) return std::string();
    const QByteArray data = mime->data(type);
    return AssetsDragPayload::readKey(data.constData(), size_t(data.size()));
}

// The error text goes no further: callers judge the result by the records alone, and a missing
// format gives an empty list.
std::vector<AssetsDragPayload::Record> assetList(const QMimeData* mime) {
    std::vector<AssetsDragPayload::Record> records;
    std::string error;
    if (mime->hasFormat(AssetsDragPayload::listMimeType))
        AssetsDragPayload::read(mime->data(AssetsDragPayload::listMimeType).toStdString(), records, error);
    return records;
}

// Returns null without an application, for an empty key and for a key the library does not hold,
// so the result has to be tested before use.
std::shared_ptr<AssetEntry> assetOf(const std::string& key) {
    Application* app = Application::current();
    if (!app || key.empty()) return nullptr;
    auto found = app->assets().find(key);
    return found == app->assets().end() ? nullptr : found->second;
}

} // namespace

// The rubber band and the drop indicator.
class QPanelScrollAreaBase::Overlay : public QWidget {
public:
    // The overlay lies on top of the cells, so mouse events have to pass through it to the view,
    // and without a system background the cells stay visible under its translucent fill.
    explicit Overlay(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QApplicationUIServices* services = QApplicationUIServices::current();
        // Orange stands in when no UI services exist to supply the highlight colour.
        QColor color = services ? services->highlightColor() : QColor(255, 157, 0);
        QPainter p(this);
        color.setAlpha(170);
        p.fillRect(rect(), color);
        color.setAlpha(255);
        p.setPen(QPen(color, 2));
        // A pen two pixels wide straddles the rectangle's edge, so the rectangle is drawn in by
        // one pixel on each side to keep the whole outline inside the widget.
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

// The palette handed to the base class is also kept as the source of cell sizes and strip
// switches, so it has to outlive the view.
QPanelScrollAreaBase::QPanelScrollAreaBase(QPanelPaletteWidgetBase* palette)
    : QFrameSkiaSurface(palette), m_palette(palette) {
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_contextMenu = std::make_unique<QPanelContextMenu>();
    connect(this, &QWidget::customContextMenuRequested, this, &QPanelScrollAreaBase::setContextMenuRequested);
    // A finished thumbnail arrives on a worker thread; the repaint is posted
    // to the view's own thread.
    m_thumbnailRenderer = std::make_shared<DrawSkiaThumbnails>([self = QPointer<QPanelScrollAreaBase>(this)] {
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                // The QPointer is tested here, once the call runs on the application's thread, and
                // not on the worker. The call is posted to qApp because the view may be gone by
                // then; in that case nothing happens.
                if (self) self->update();
            },
            Qt::QueuedConnection);
    });
    m_titleEdit = new QLineEdit(this);
    m_timeEdit = new QLineEdit(this);
    // Three characters hold at most 999, the upper limit commitTime accepts.
    m_timeEdit->setMaxLength(3);
    // The first two places are filled here and the other four start as null; the loop below puts
    // text slot i at place 2 + i, so slot 3 lands at place 5.
    QWidget* editors[6] = {m_titleEdit, m_timeEdit};
    for (int i = 0; i < 4; ++i) editors[2 + i] = m_textEdits[i] = new QTextEdit(this);
    for (QWidget* editor : editors) {
        editor->hide();
        // The filter sees a key before the editor does, which lets Tab and Shift+Return commit. It
        // leaves the time field's keys to the base class, as that field is not in its walking
        // order.
        editor->installEventFilter(this);
    }
    // Line edits report the end of editing by themselves, on Return or when the focus leaves.
    // QTextEdit has no such signal, so the four texts are committed from eventFilter and
    // commitTextEditors instead.
    connect(m_titleEdit, &QLineEdit::editingFinished, this, &QPanelScrollAreaBase::setTitleLineEdit);
    connect(m_timeEdit, &QLineEdit::editingFinished, this, &QPanelScrollAreaBase::setTimeLineEdit);
    setStyleSheet("QTextEdit { font-size: 11px; } QFrame { background-color: #222222; }"
                  "QScrollBar::handle:horizontal { background-color: #444444; min-height: 4px; border-radius: 2px;"
                  " margin: 3px 1px 1px 1px; }");
}

QPanelScrollAreaBase::~QPanelScrollAreaBase() = default;

// Looked up on each call and not stored, so a change of project is picked up at once; callers test
// for null.
Project* QPanelScrollAreaBase::project() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

Workspace* QPanelScrollAreaBase::workspace() {
    Application* app = Application::current();
    return app ? app->workspace() : nullptr;
}

// The cast gives null for a missing manager and for one of another class, so a single null test
// covers both.
QProjectPanelManager* QPanelScrollAreaBase::panelManager() {
    Application* app = Application::current();
    return app ? dynamic_cast<QProjectPanelManager*>(app->projectPanelManager()) : nullptr;
}

void QPanelScrollAreaBase::setMessagePresenter(std::shared_ptr<MessagePresenter> presenter) {
    m_presenter = std::move(presenter);
}

// A presenter set beforehand is used as it is; otherwise a message box presenter is made at the
// first warning and kept for later ones.
void QPanelScrollAreaBase::warn(const QString& text) {
    if (!m_presenter) m_presenter = std::make_shared<QMessageBoxPresenter>();
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Warning;
    notice.title = tr("Warning");
    notice.text = text;
    m_presenter->show(notice);
}

int QPanelScrollAreaBase::scrollValue() const { return m_scrollBar ? m_scrollBar->value() : 0; }

void QPanelScrollAreaBase::setScrollValue(int value) {
    // The bar limits the value to its own range, so scrollShownBy reads the position back to learn
    // how far the view really moved.
    if (m_scrollBar) m_scrollBar->setValue(value);
}

// Measured along the scroll axis, to match the pointer coordinate that edgeScrollStep gets with
// it.
int QPanelScrollAreaBase::viewLength() const { return m_palette->scrollsVertically() ? height() : width(); }

// The view points at m_cellX and m_cellY and does not copy them, so it is meant for use at once:
// after a new layout or resetBaseState a stored one would mix old offsets with new arrays.
CellView QPanelScrollAreaBase::cellView() const {
    CellView view;
    view.cellX = &m_cellX;
    view.cellY = &m_cellY;
    const Project* p = project();
    view.panelCount = p ? int(p->panelCount()) : 0;
    view.firstVisible = m_firstVisible;
    view.lastVisible = m_lastVisible;
    view.offsetX = m_viewOffsetX;
    view.offsetY = m_viewOffsetY;
    view.cellWidth = m_palette->panelWidth();
    view.cellHeight = m_palette->panelHeight();
    return view;
}

// Without a cell the result is a null rectangle, which contains no point, so a hit test on it
// fails without a further check.
QRect QPanelScrollAreaBase::cellRect(int index) const {
    const CellView view = cellView();
    return view.hasCell(index) ? view.cellRect(index) : QRect();
}

// Made on first need as a child of the view, which then owns it. Until that moment m_overlay is
// null, hence the tests before it is hidden elsewhere.
void QPanelScrollAreaBase::ensureOverlay() {
    if (!m_overlay) m_overlay = new Overlay(this);
}

void QPanelScrollAreaBase::showOverlay(const QRect& rect) {
    ensureOverlay();
    m_overlay->setGeometry(rect);
    m_overlay->show();
    // Raised so that sibling widgets, the inline editors among them, cannot cover it.
    m_overlay->raise();
}

void QPanelScrollAreaBase::setSelectionRectEnd(QPoint end) {
    m_bandEnd = end;
    // The end point is stored in any case, but the overlay changes only while a band is active, as
    // it also serves as the drop indicator.
    if (m_bandActive) showOverlay(bandRect(m_bandStart, m_bandEnd));
}

// Forgets layout, gestures, the open editor's record and both edge scrolls, but leaves the
// selection and the editor widgets alone. An index of -1 means none. With the cell arrays empty,
// placeTextEditors does nothing until a layout fills them again.
void QPanelScrollAreaBase::resetBaseState() {
    m_cellX.clear();
    m_cellY.clear();
    m_groupStart.clear();
    m_groupHeaders.clear();
    m_groupHeaderY.clear();
    m_groupNumbers.clear();
    m_firstVisible = m_lastVisible = -1;
    m_editorKind = 0;
    m_editedPanelUuid.clear();
    m_bandActive = m_pressedOnPanel = m_dragStarted = m_groupPressed = false;
    m_bandScroll.setStep(0);
    m_dropScroll.setStep(0);
    m_pressedPanelIndex = -1;
    m_dropIndex = -1;
    m_viewOffsetX = m_viewOffsetY = 0;
}

// A run of selection clicks stays one history entry.
void QPanelScrollAreaBase::applySelection(const SelectionChange& change) {
    Workspace* w = workspace();
    Project* p = project();
    if (change.kind == SelectionChange::None || !w || !p || p->panelCount() == 0) return;
    std::vector<std::string> selected = change.selected;
    // A change of this kind names only the current panel, while the command wants a list, so the
    // list is made from that one uuid.
    if (change.kind == SelectionChange::SetCurrent) selected = {change.current};
    if (!w->undoQueue().empty())
        if (auto* select = dynamic_cast<SetCurrentPanelCommand*>(w->undoQueue().back().get())) {
            // When the newest undo entry is already a selection command it is altered in place.
            // Clicking panels A, B and C leaves one entry; an edit between B and C would make it
            // two, since the edit is then the newest entry.
            select->set(selected, change.current, true, true, true, false);
            return;
        }
    w->runCommand(std::make_shared<SetCurrentPanelCommand>(selected, change.current, true, true, true, false), "");
}

// ---- Mouse --------------------------------------------------------------------------

void QPanelScrollAreaBase::mousePressEvent(QMouseEvent* event) {
    Project* p = project();
    if (!isVisible() || event->button() == Qt::RightButton || !p) return;
    // With an editor open, a press commits the text and does nothing else; selecting a panel or
    // starting a band takes another press.
    if (m_editorKind != 0) {
        commitTextEditors();
        return;
    }
    setFocus(Qt::OtherFocusReason);
    if (p->panelCount() == 0) return;
    // Whatever an earlier gesture left behind is cleared first, so each press starts from a known
    // state even if the last release went elsewhere.
    m_pressedPanelIndex = -1;
    m_pressedOnPanel = m_bandActive = m_groupPressed = m_dragStarted = false;
    const QPoint pos = rounded(event->position());
    if (rect().contains(pos)) {
        const int hit = cellAt(cellView(), pos);
        if (hit >= 0) {
            m_pressedOnPanel = true;
            // The start point is kept in screen coordinates, because mouseMoveEvent measures the
            // drag distance on the screen.
            m_pressGlobalPos = rounded(event->globalPosition());
            m_pressedPanelIndex = hit;
            // The place of the press inside the cell, used by startDrag to keep the dragged card
            // under the pointer.
            m_pressOffset = pos - cellRect(hit).topLeft();
        }
        // The extra cell is stored in content coordinates like the others: at x 960 with a view
        // offset of 700 it is tested at x 260.
        const QRect newCell(m_newPanelCellX - m_viewOffsetX, m_newPanelCellY - m_viewOffsetY, m_palette->panelWidth(),
                            m_palette->panelHeight());
        QProjectPanelManager* manager = panelManager();
        // A real cell wins over the extra one, and a last panel must exist because the new panel
        // is made from it.
        if (hit < 0 && m_showNewPanelCell && newCell.contains(pos) && manager && !p->panels().empty() &&
            p->panels().back()) {
            manager->newPanel(p->panels().back(), PanelIncrement::Panel, true, true, true);
            // Leaves with every gesture flag still false, so the release that follows selects
            // nothing.
            return;
        }
    }
    if (!m_pressedOnPanel) {
        if (m_palette->isOrganiser() && m_palette->grouping() != 0) {
            const int group = groupBandAt(m_groupHeaderY, scrollValue(), size(), pos);
            if (group >= 0 && group < int(m_groupNumbers.size())) {
                // The header's packed numbers are copied now, so the release does not depend on
                // the group lists still being the same.
                m_groupPressed = true;
                m_groupPressPos = pos;
                m_groupPressNumbers = m_groupNumbers[size_t(group)];
            }
        }
        // A press on a group header starts a band as well; how far the pointer has moved by the
        // release decides which of the two was meant.
        m_bandActive = true;
        m_bandStart = m_bandEnd = pos;
    }
    QWidget::mousePressEvent(event);
}

void QPanelScrollAreaBase::mouseMoveEvent(QMouseEvent* event) {
    if (m_editorKind != 0) return;
    const QPoint pos = rounded(event->position());
    if (m_bandActive) {
        const int along = m_palette->scrollsVertically() ? pos.y() : pos.x();
        // Worked out anew on each move, so taking the pointer back from the edge changes the
        // scroll step along with the band.
        m_bandScroll.setStep(edgeScrollStep(along, viewLength()));
        setSelectionRectEnd(pos);
    } else if (rect().contains(pos) && m_pressedOnPanel && m_pressedPanelIndex != -1 && !m_dragStarted) {
        const QPoint d = rounded(event->globalPosition()) - m_pressGlobalPos;
        // The distance has to exceed eight pixels, so a slightly shaky click still selects: a move
        // of 6 by 5 is about 7.8 and stays a click, 6 by 6 is about 8.5 and starts the drag.
        if (std::sqrt(float(d.x() * d.x() + d.y() * d.y())) > 8.0f) startDrag();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void QPanelScrollAreaBase::bandScrollBy(int step) {
    // The content moves under a band whose end stays at the pointer. Shifting the start by the
    // same amount keeps it over the cell where the band began; without this the band would lose
    // the cells scrolled away.
    const int d = scrollShownBy(step);
    if (m_palette->scrollsVertically())
        m_bandStart.ry() += d;
    else
        m_bandStart.rx() += d;
    if (d != 0 && m_bandActive) showOverlay(bandRect(m_bandStart, m_bandEnd));
}

void QPanelScrollAreaBase::mouseReleaseEvent(QMouseEvent* event) {
    m_dropScroll.setStep(0);
    if (m_editorKind != 0) return;
    Project* p = project();
    const QPoint pos = rounded(event->position());
    const QPoint fromGroupPress = pos - m_groupPressPos;
    // Each axis is tested by itself: a release 7 pixels off both ways still counts as a click on
    // the header, while 8 pixels along one axis makes it a band.
    if (p && m_groupPressed && std::abs(fromGroupPress.x()) < 8 && std::abs(fromGroupPress.y()) < 8) {
        int episode, scene, shot, number;
        ProjectPanelManagerUtils::unpackNumbers(m_groupPressNumbers, episode, scene, shot, number);
        std::vector<std::string> collected;
        QProjectPanelManager* manager = panelManager();
        const int mode = m_palette->grouping();
        for (const auto& panel : p->panels()) {
            if (!panel || !manager) continue;
            int e = -1, sc = -1, sh = -1, pn = -1;
            manager->utils()->getNameNumbering(panel->name(), e, sc, sh, pn);
            // Grouping 1 compares the episode alone, 2 adds the scene and 3 or more adds the shot.
            // For a header of episode 1, scene 2, shot 5, grouping 2 collects every panel of
            // episode 1, scene 2, whatever its shot.
            if (e == episode && (mode < 2 || sc == scene) && (mode < 3 || sh == shot))
                collected.push_back(panel->uuid());
        }
        // The same press also started a band, which must not go on to select by area.
        m_bandActive = false;
        if (m_overlay) m_overlay->hide();
        // The first match in story order becomes the current panel.
        if (!collected.empty()) applySelection({SelectionChange::SetPanels, collected, collected.front()});
    } else if (p && m_bandActive && m_overlay) {
        // Cleared before pending events run, so a mouse move handled among them cannot bring the
        // band back.
        m_bandActive = false;
        m_overlay->hide();
        // The band is gone from the screen before the selection shows.
        update();
        letPendingEventsRun();
        const QRect band = bandRect(m_bandStart, m_bandEnd);
        std::vector<std::string> touched;
        const CellView view = cellView();
        // The cell arrays date from the last layout and can differ in length from the panel list.
        // With 12 panels and 10 laid-out cells only the first 10 are tested, which keeps the index
        // inside both.
        const size_t count = std::min(size_t(p->panelCount()), m_cellX.size());
        for (size_t i = 0; i < count; ++i) {
            const auto& panel = p->panels()[i];
            // A panel whose stored x is negative is passed over, so the band cannot catch it.
            if (panel && m_cellX[i] >= 0 && view.cellRect(int(i)).intersects(band)) touched.push_back(panel->uuid());
        }
        Application* app = Application::current();
        // The old selection and the Shift state go in together, so bandSelection can decide how
        // the touched panels combine with what was selected.
        applySelection(bandSelection(touched, selectedSet(*p), p->currentPanelUuid(), app && app->shiftModifier()));
    } else if (p && m_pressedOnPanel && !m_dragStarted && m_pressedPanelIndex != -1 &&
               m_pressedPanelIndex < int(p->panelCount())) {
        *out << "QPanelThumbnailsScrollArea:: Click Panel " << std::endl;
        const auto panel = p->panels()[size_t(m_pressedPanelIndex)];
        if (panel) {
            // Remembered so that it can be put back below if the click leaves the project without
            // a current panel.
            const std::string current = p->currentPanelUuid();
            Application* app = Application::current();
            // Shift is tested first, so with both keys held the click counts as a Shift click.
            ClickModifier modifier = ClickModifier::None;
            if (app && app->shiftModifier())
                modifier = ClickModifier::Shift;
            else if (app && app->controlModifier())
                modifier = ClickModifier::Control;
            applySelection(clickSelection(storyOrder(*p), selectedSet(*p), current, panel->uuid(), modifier));
            if (p->currentPanelUuid().empty()) p->setCurrentPanelUuid(current, true, true);
        }
    }
    // Reset whichever branch ran, so no later move can carry on this gesture.
    m_groupPressed = m_bandActive = m_pressedOnPanel = m_dragStarted = false;
    m_bandScroll.setStep(0);
    // With a drop index set, the overlay may be the drop indicator and is left showing.
    if (m_overlay && !m_overlay->isHidden() && m_dropIndex < 0) m_overlay->hide();
    update();
    QWidget::mouseReleaseEvent(event);
}

void QPanelScrollAreaBase::mouseDoubleClickEvent(QMouseEvent* event) {
    *out << "QPanelThumbnailsScrollArea::mouseDoubleClickEvent" << std::endl;
    Project* p = project();
    if (!p || p->panelCount() == 0) return;
    // Qt sends another release after the double click; with no pressed panel on record, that
    // release does not count as one more selecting click.
    m_pressedPanelIndex = -1;
    m_pressedOnPanel = false;
    const QPoint pos = rounded(event->position());
    const int hit = cellAt(cellView(), pos);
    if (hit < 0) return;
    m_editedPanelUuid = p->panels()[size_t(hit)]->uuid();
    // Height over width, so a canvas of 1920 by 1080 gives 0.5625. The lower limit of 1 prevents a
    // division by zero for a canvas without width.
    const float ratio = float(p->defaultCanvasheight()) / float(std::max(1, p->defaultCanvasWidth()));
    // The pointer's distance below the cell's top picks the strip. Kind 1 is the title, 2 the
    // time, 3 to 6 the four texts, and 0 means there is nothing to edit at that height.
    const int kind = editorAtRow(pos.y() - cellRect(hit).top(), m_palette->panelWidth(), ratio, m_palette->showFlags());
    if (kind != 0) openEditor(kind, hit);
}

// ---- Inline editors -----------------------------------------------------------------

void QPanelScrollAreaBase::openEditor(int kind, int index) {
    // One editor shows at a time, so all six are hidden before the wanted one is filled and shown.
    m_titleEdit->hide();
    m_timeEdit->hide();
    for (QTextEdit* edit : m_textEdits) edit->hide();
    Project* p = project();
    if (!p || index < 0 || index >= int(p->panelCount()) || !m_scrollBar) return;
    const auto panel = p->panels()[size_t(index)];
    if (!panel) return;
    // The panel is remembered by uuid and not by index, so the text still goes to the right panel
    // if the order changes while the editor is open.
    m_editedPanelUuid = panel->uuid();
    QWidget* editor = nullptr;
    if (kind == 1) {
        m_titleEdit->setText(QString::fromStdString(panel->name()));
        m_titleEdit->setAlignment(Qt::AlignCenter);
        m_titleEdit->selectAll();
        editor = m_titleEdit;
    } else if (kind == 2) {
        m_timeEdit->setText(QString::number(p->settings()->customTimingPanelDuration(panel->uuid())));
        m_timeEdit->setAlignment(Qt::AlignRight);
        m_timeEdit->selectAll();
        editor = m_timeEdit;
    } else if (kind >= 3 && kind <= 6) {
        // Kinds 3 to 6 stand for text slots 0 to 3, so kind 5 opens slot 2, the camera text.
        QTextEdit* edit = m_textEdits[kind - 3];
        edit->setPlainText(QString::fromStdString(panelText(*panel, kind - 3)));
        // The line height belongs to the text blocks, and setPlainText replaces those, so the
        // format is merged over the whole document after each new text.
        QTextCursor cursor(edit->document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setLineHeight(80, QTextBlockFormat::ProportionalHeight);
        cursor.mergeBlockFormat(format);
        edit->selectAll();
        editor = edit;
    } else {
        return;
    }
    // From here on a nonzero kind keeps moves and releases from acting on cells, and the next
    // press commits.
    m_editorKind = kind;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    // Has to follow show(), because placeTextEditors skips editors that are not visible.
    placeTextEditors(index);
}

void QPanelScrollAreaBase::placeTextEditors(int index) {
    // A panel the layout has not reached yet has no stored position; the editor then keeps the
    // place it had.
    if (index < 0 || index >= int(m_cellX.size())) return;
    // The cell's corner is turned into view coordinates first: a cell at y 500 with a view offset
    // of 320 puts its editors from y 180 down.
    const EditorRects rects =
        editorRects(m_cellX[size_t(index)] - m_viewOffsetX, m_cellY[size_t(index)] - m_viewOffsetY,
                    m_palette->panelWidth(), m_palette->panelImageHeight(), m_palette->showFlags());
    if (m_titleEdit->isVisible()) m_titleEdit->setGeometry(rects.title);
    if (m_timeEdit->isVisible()) m_timeEdit->setGeometry(rects.time);
    // Listed in text slot order, so entry i belongs to m_textEdits[i].
    const QRect* texts[4] = {&rects.action, &rects.dialogue, &rects.camera, &rects.notes};
    for (int i = 0; i < 4; ++i)
        if (m_textEdits[i]->isVisible()) m_textEdits[i]->setGeometry(*texts[i]);
}

void QPanelScrollAreaBase::commitTitle(const std::shared_ptr<::Panel>& panel) {
    QProjectPanelManager* manager = panelManager();
    const std::string text = m_titleEdit->text().toStdString();
    // An unchanged name asks for no rename, so opening the title and leaving it again has no
    // effect. The manager does the renaming, as this class never sets the name itself.
    if (panel && manager && text != panel->name()) manager->renamePanel(panel->uuid(), text, false);
    m_titleEdit->hide();
}

void QPanelScrollAreaBase::commitTime(const std::shared_ptr<::Panel>& panel) {
    Project* p = project();
    Workspace* w = workspace();
    // Text that is no number reads as 0.
    const int value = m_timeEdit->text().trimmed().toInt(nullptr, 10);
    // Values outside 0 to 999 and an unchanged duration are dropped without a message: "-5"
    // changes nothing, and "250" over a stored 100 runs the command.
    if (p && w && panel && value >= 0 && value <= 999 &&
        value != p->settings()->customTimingPanelDuration(panel->uuid())) {
        w->runCommand(std::make_shared<SetVarnelTimingPanelDurationCommand>(panel->uuid(), value), "");
        if (Application* app = Application::current()) app->updateCanvas();
    }
    m_timeEdit->hide();
}

void QPanelScrollAreaBase::commitText(int slot, const std::shared_ptr<::Panel>& panel) {
    Workspace* w = workspace();
    const std::string text = m_textEdits[slot]->toPlainText().toStdString();
    if (w && panel && text != panelText(*panel, slot)) {
        // The undo point comes before the change, because it has to hold the old text; set
        // afterwards, undo would bring back the new one. The key differs for each slot, which
        // keeps edits of different texts apart.
        UndoPoints::addPanelInfoTextEditUndoPoint(*w, panel, textMergeKeys[slot]);
        setPanelText(*panel, slot, text);
        if (Application* app = Application::current()) app->updateCanvas();
    }
    m_textEdits[slot]->hide();
}

void QPanelScrollAreaBase::commitTextEditors() {
    Project* p = project();
    // The panel may have been deleted while its editor was open; then nothing is written.
    const std::shared_ptr<::Panel> panel = p ? p->panel(m_editedPanelUuid) : nullptr;
    if (panel) {
        // What is visible decides what is committed, so the caller need not know which editor was
        // open.
        if (m_titleEdit->isVisible()) commitTitle(panel);
        if (m_timeEdit->isVisible()) commitTime(panel);
        for (int i = 0; i < 4; ++i)
            if (m_textEdits[i]->isVisible()) commitText(i, panel);
    }
    // Set back to 0 so that the mouse works on cells again.
    m_editorKind = 0;
}

void QPanelScrollAreaBase::setTitleLineEdit() {
    if (m_committingTitle) return;
    m_committingTitle = true;
    // Hiding moves the focus, which finishes the editor again: the guard
    // keeps that from committing twice.
    m_titleEdit->hide();
    m_editorKind = 0;
    Project* p = project();
    // The field is hidden by now but keeps its text, which commitTitle still reads. A panel that
    // no longer exists arrives as null and is ignored there.
    if (p) commitTitle(p->panel(m_editedPanelUuid));
    m_committingTitle = false;
}

void QPanelScrollAreaBase::setTimeLineEdit() {
    if (m_committingTime) return;
    // The same guard as for the title: hiding the field can finish it a second time, and that call
    // returns at once.
    m_committingTime = true;
    m_timeEdit->hide();
    m_editorKind = 0;
    Project* p = project();
    if (p) commitTime(p->panel(m_editedPanelUuid));
    m_committingTime = false;
}

bool QPanelScrollAreaBase::eventFilter(QObject* watched, QEvent* event) {
    Project* p = project();
    if (event->type() != QEvent::KeyPress || !p) return QFrameSkiaSurface::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Title, action, dialogue, camera, notes: the editors Tab walks through.
    QWidget* const order[5] = {m_titleEdit, m_textEdits[0], m_textEdits[1], m_textEdits[2], m_textEdits[3]};
    const bool shown[5] = {m_palette->showTitle, m_palette->showAction, m_palette->showDialogue, m_palette->showCamera,
                           m_palette->showNotes};
    // A result of 5 means the key came from an object outside the list, such as the time field,
    // and is passed on.
    const int at = int(std::find(order, order + 5, watched) - order);
    if (at == 5) return QFrameSkiaSurface::eventFilter(watched, event);
    const std::shared_ptr<::Panel> panel = p->panel(m_editedPanelUuid);
    auto commit = [&] {
        if (at == 0)
            commitTitle(panel);
        else
            commitText(at - 1, panel);
    };
    // Turns a place in the walking order into an editor kind: 0 gives 1, 1 gives 3 and 4 gives 6.
    // Kind 2, the time, is left out of the walk.
    auto kindOf = [](int slot) { return slot == 0 ? 1 : slot + 2; };
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        // Committed before the next editor opens, because openEditor points m_editedPanelUuid at
        // another panel and fills the editors with new text.
        commit();
        m_editorKind = 0;
        // Looks for a later shown text in the same panel first. With only title and notes shown,
        // Tab goes from the title to the notes, and from there to the next panel's title.
        int next = -1;
        for (int i = at + 1; i < 5 && next < 0; ++i)
            if (shown[i]) next = i;
        int index = p->panelIdx(m_editedPanelUuid);
        if (next < 0) {
            // On to the next panel's first shown editor.
            for (int i = 0; i < 5 && next < 0; ++i)
                if (shown[i]) next = i;
            int following = -1;
            for (int i = index + 1; i < int(p->panelCount()) && following < 0; ++i)
                if (p->panels()[size_t(i)]) following = i;
            index = following;
        }
        // After the last panel the index is -1, so nothing opens and editing ends with the commit.
        if (next >= 0 && index >= 0) openEditor(kindOf(next), index);
        *out << "QPanelThumbnailsScrollArea::eventFilter CAPTURE EVENT!" << std::endl;
        // Consumes the key; otherwise the text editor would insert a tab or Qt would move the
        // focus.
        return true;
    }
    // Return without Shift goes on to the editor: it breaks the line in a text and finishes the
    // title through editingFinished.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ShiftModifier)) {
        commit();
        m_editorKind = 0;
        *out << "QPanelThumbnailsScrollArea::eventFilter CAPTURE EVENT!" << std::endl;
        return true;
    }
    return QFrameSkiaSurface::eventFilter(watched, event);
}

// ---- Drag and drop ------------------------------------------------------------------

void QPanelScrollAreaBase::startDrag() {
    Project* p = project();
    // The panel count may have shrunk since the press, so the upper bound is tested again;
    // mouseMoveEvent has already ruled out -1.
    if (!p || p->panelCount() == 0 || m_pressedPanelIndex >= int(p->panelCount())) return;
    const auto pressed = p->panels()[size_t(m_pressedPanelIndex)];
    if (!pressed) return;
    const SelectedSet selected = selectedSet(*p);
    std::vector<std::string> uuids{pressed->uuid()};
    const bool whole = dragCarriesSelection(selected, pressed->uuid());
    // When the pressed panel drags its whole selection along, the list is emptied and refilled
    // from the project, so the pressed panel is not in it twice.
    if (whole) {
        uuids.clear();
        p->selectedPanels(uuids);
    }
    // Set before the drag runs, because exec handles events until the drop and a move among them
    // must not start a second drag.
    m_dragStarted = true;
    auto* drag = new QDrag(this);
    drag->setMimeData(makeDragPayload(uuids, PanelsDragPayload::panelsMimeType));
    const float ratio = QApplicationUIServices::devicePixelRatio(this);
    if (whole) {
        drag->setPixmap(createCountDragPixmap(QString::number(selected.size()) + tr(" Panels"), ratio));
        drag->setHotSpot(QPoint(10, 16));
    } else {
        // The image height also limits the hot spot below: with an image 130 high, a press 200
        // down the cell is held at 154, which is 130 plus 24.
        const int imageHeight = m_palette->panelImageHeight();
        drag->setPixmap(createPanelDragPixmap(p, pressed, m_palette->panelImageWidth(), imageHeight,
                                              m_palette->panelWidth(), ratio, m_palette));
        // The pointer stays on the card.
        drag->setHotSpot(QPoint(m_pressOffset.x(), std::min(m_pressOffset.y(), imageHeight + 24)));
    }
    // A runner, when set, takes the drag in place of exec, and the clean-up below follows either
    // way.
    if (m_dragRunner)
        m_dragRunner(drag);
    else
        drag->exec(Qt::MoveAction, Qt::MoveAction);
    // The drag took the release: the gesture ends here, and the next press
    // starts afresh.
    m_pressedOnPanel = m_dragStarted = false;
    m_pressedPanelIndex = -1;
}

void QPanelScrollAreaBase::dragEnterEvent(QDragEnterEvent* event) {
    // A payload of another kind is left unaccepted, so Qt offers the drag no drop here.
    if (!insertsPanels(event->mimeData()) && !landsOnPanel(event->mimeData())) return;
    event->acceptProposedAction();
    ensureOverlay();
    m_overlay->hide();
    // Forgets the target of an earlier drag, so a drop cannot use it before the first move has set
    // a new one.
    m_dropIndex = -1;
    m_dropScroll.setStep(0);
}

void QPanelScrollAreaBase::dragMoveEvent(QDragMoveEvent* event) {
    Project* p = project();
    if (!p) return;
    const QPoint pos = rounded(event->position());
    std::optional<DropTarget> target;
    if (p->panelCount() > 0) {
        m_dropScroll.setStep(edgeScrollStep(m_palette->scrollsVertically() ? pos.y() : pos.x(), viewLength()));
        // A drag over the view ends any press on a cell, so the next release cannot be taken for a
        // click.
        m_pressedPanelIndex = -1;
        m_pressedOnPanel = false;
        // Panels go between cells; layers and pictures onto one. An asset
        // list tries both, a cell winning.
        bool onPanel = false;
        if (insertsPanels(event->mimeData())) target = insertionTarget(cellView(), pos);
        if (landsOnPanel(event->mimeData()))
            if (std::optional<DropTarget> cell = panelTarget(cellView(), pos)) {
                target = cell;
                onPanel = true;
            }
        // Landing on a panel adds to it and shows as a copy, while an insertion between cells
        // shows as a move.
        if (target) event->setDropAction(onPanel ? Qt::CopyAction : Qt::MoveAction);
    } else if (rect().contains(pos) && insertsPanels(event->mimeData())) {
        // Without panels there is no cell to aim at, so the view itself becomes the place to
        // insert. Layers and pictures need an existing panel and get no target here.
        target = emptyProjectTarget(size(), pos);
        event->setDropAction(Qt::MoveAction);
    }
    if (target) {
        event->accept();
        // The number's meaning depends on the payload: a cell index for layers and pictures, an
        // insertion place for panels. Each drop handler reads it in its own way.
        m_dropIndex = target->index;
        showOverlay(target->indicator);
    } else if (m_overlay) {
        m_overlay->hide();
    }
}

void QPanelScrollAreaBase::dropScrollBy(int step) {
    *out << "QPanelScrollAreaBase::panelScroll " << step << std::endl;
    // At the end of the scroll range nothing moves, and the repaint is saved.
    if (scrollShownBy(step) != 0) update();
}

// Returns how far the band's start has to shift, taken from the positions before and after and not
// from the step, because the bar may stop early: with 12 left to scroll, a step of 30 moves it by
// 12.
int QPanelScrollAreaBase::scrollShownBy(int step) {
    const int before = scrollValue();
    setScrollValue(before + step);
    // Only a view that scrolls sideways can snap to cells; its shown position can then differ from
    // the bar's value, so bandStartShift is also told the cell step.
    const bool snap = !m_palette->scrollsVertically() && m_palette->snapsToCells();
    return bandStartShift(before, scrollValue(), snap, m_palette->panelWidth() + 10);
}

void QPanelScrollAreaBase::dragLeaveEvent(QDragLeaveEvent*) {
    // No more moves arrive after leaving, so nothing else would stop the edge scroll.
    m_dropScroll.setStep(0);
    if (m_overlay) m_overlay->hide();
}

void QPanelScrollAreaBase::dropEvent(QDropEvent* event) {
    *out << "XdropEvent" << std::endl;
    m_dropScroll.setStep(0);
    event->acceptProposedAction();
    if (m_overlay) m_overlay->hide();
    // The first handler to return true ends the chain. A false means either another format or
    // nothing usable in the right one, so both lead to the warning. A list without panel assets
    // falls through to the picture handler this way.
    if (!panelsDropped(event) && !wastePanelsDropped(event) && !assetPanelsDropped(event) && !layersDropped(event) &&
        !assetImagesDropped(event))
        warn(tr("Drag & Drop type was not compatible."));
    // The handlers let pending events run, and one of those could have shown the overlay again.
    if (m_overlay) m_overlay->hide();
    refreshPalette();
}

bool QPanelScrollAreaBase::panelsDropped(QDropEvent* event) {
    Project* p = project();
    Workspace* w = workspace();
    std::vector<PanelsDragPayload::Record> records;
    // Returning false here leaves the event untouched for the next handler in the chain.
    if (!p || !w || !readDragPayload(event->mimeData(), PanelsDragPayload::panelsMimeType, records)) return false;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    letPendingEventsRun();
    // Only flagged records are moved, whereas the waste handler takes every record it gets.
    const std::vector<std::string> dragged = PanelsDragPayload::flaggedUuids(records);
    if (m_dropIndex != -1 && !dragged.empty()) {
        const ReorderPlan plan = reorderForDrop(storyOrder(*p), dragged, m_dropIndex);
        // The drop leaves the order as it is; true is returned so that no warning about the type
        // appears.
        if (plan.moved.empty()) return true;
        const ApplicationPreferences* prefs = Application::current()->preferences();
        QProjectPanelManager* manager = panelManager();
        bool run = true;
        // Renaming runs only when all of its preferences are on, and it comes before the reorder
        // because its answer can stop the move: false leaves the panels where they are.
        if (prefs && manager && prefs->autoRenamingActive() && prefs->autoRenamingPanels() &&
            prefs->autoRenamingActionsReorder())
            run = manager->autoRenamePanelsAfterReorder(plan.anchor, plan.moved,
                                                        prefs->autoRenamingSettingsPrefixSuffix());
        if (run) {
            // The command puts each listed panel directly after the anchor,
            // so the last listed ends first: listed backwards they keep
            // their order.
            w->runCommand(std::make_shared<ReorderPanelsCommand>(
                              plan.anchor, std::vector<std::string>(plan.moved.rbegin(), plan.moved.rend()), 0),
                          "");
            return true;
        }
    }
    // Dropped back onto the dragged panel: it becomes the one selected.
    if (!dragged.empty()) {
        const int index = p->panelIdx(dragged.front());
        if (index >= 0 && cellRect(index).contains(rounded(event->position()))) {
            w->runCommand(std::make_shared<SetCurrentPanelCommand>(dragged.front(), true, true, true, false), "");
            return true;
        }
    }
    return false;
}

bool QPanelScrollAreaBase::wastePanelsDropped(QDropEvent* event) {
    Project* p = project();
    QProjectPanelManager* manager = panelManager();
    std::vector<PanelsDragPayload::Record> records;
    if (!p || !manager || !readDragPayload(event->mimeData(), PanelsDragPayload::wasteMimeType, records)) return false;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    letPendingEventsRun();
    const std::vector<std::string> uuids = PanelsDragPayload::allUuids(records);
    // A payload without entries counts as not handled.
    if (uuids.empty()) return false;
    // restoreTargetForDrop works out the destination from the current order and the drop index,
    // before the restored panels change that order.
    manager->restorePanels(uuids, restoreTargetForDrop(storyOrder(*p), m_dropIndex), true, true);
    return true;
}

// The current panel's layers copied into the panel dropped on.
bool QPanelScrollAreaBase::layersDropped(QDropEvent* event) {
    Project* p = project();
    Workspace* w = workspace();
    if (!p || !w || m_dropIndex < 0 || !hasLayers(event->mimeData())) return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    letPendingEventsRun();
    const std::shared_ptr<::Panel> source = p->currentPanel();
    // The index was found during the last move, and pending events have run since, so it is
    // checked against the panel count again.
    const std::shared_ptr<::Panel> target =
        m_dropIndex < int(p->panelCount()) ? p->panels()[size_t(m_dropIndex)] : nullptr;
    // Kept in a local because read() gets a bare pointer into these bytes, which must live until
    // it returns.
    const QByteArray data = event->mimeData()->data(LayersDragPayload::mimeType);
    std::vector<LayersDragPayload::Entry> entries;
    std::string error;
    if (!source || !target ||
        !LayersDragPayload::read(reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()), entries,
                                 error))
        return false;
    // The payload can list more layers than were meant to be dragged; only the marked ones are
    // copied.
    std::vector<std::string> layers;
    for (const auto& entry : entries)
        if (entry.meant) layers.push_back(entry.layerUuid);
    if (layers.empty()) return false;
    // All layers go into one command, so one undo takes the whole drop back.
    w->runCommand(std::make_shared<DuplicateLayerCommand>(layers, source->uuid(), target->uuid()), "");
    return true;
}

// Panel files from the asset library become new panels at the drop place.
bool QPanelScrollAreaBase::assetPanelsDropped(QDropEvent* event) {
    Project* p = project();
    Workspace* w = workspace();
    const QMimeData* mime = event->mimeData();
    if (!p || !w || (!mime->hasFormat(assetPanelMimeType) && !mime->hasFormat(AssetsDragPayload::listMimeType)))
        return false;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    letPendingEventsRun();
    if (m_dropIndex == -1) return false;
    std::vector<std::string> keys;
    if (mime->hasFormat(assetPanelMimeType)) {
        // A single panel key takes precedence; the list is read only when that format is absent.
        keys.push_back(singleKey(mime, assetPanelMimeType));
    } else {
        const std::vector<AssetsDragPayload::Record> records = assetList(mime);
        for (const auto& record : records)
            if (AssetEntry::stringToType(record.typeName) == AssetEntryType::Panel) keys.push_back(record.key);
        // Whatever is not a panel counts as ignored: 5 records with 3 panels leave 2 for the
        // warning.
        const size_t others = records.size() - keys.size();
        // Returns before the warning, so a list made up of pictures reaches assetImagesDropped
        // without a message about ignored assets.
        if (keys.empty()) return false;
        if (others > 0) warn(QString::number(others) + tr(" Assets ignored.\n\nUnsupported type for destination."));
    }
    std::vector<std::shared_ptr<::Panel>> panels;
    // assetOf is passed in as the lookup, which turns each key into its library entry.
    if (std::string error; !loadAssetPanelCopies(keys, assetOf, panels, error)) {
        if (!m_presenter) m_presenter = std::make_shared<QMessageBoxPresenter>();
        MessageNotice notice;
        notice.icon = MessageNotice::Icon::Critical;
        notice.title = tr("Error");
        notice.text = tr("Panel failed to load:\n  ") + QString::fromStdString(error);
        m_presenter->show(notice);
        return false;
    }
    if (panels.empty()) return false;
    // The drop index counts insertion places while the new panels go after an existing one, so
    // place 3 makes panel 2 the anchor.
    const int index = m_dropIndex == 0 ? 0 : m_dropIndex - 1;
    std::shared_ptr<::Panel> after = index < int(p->panelCount()) ? p->panels()[size_t(index)] : nullptr;
    // An empty slot or an index past the end falls back to the current panel; without one either,
    // the drop is refused below.
    if (!after) after = p->currentPanel();
    // Adding asset panels goes through an interface the workspace may not implement, so the cast
    // can give null.
    auto* target = dynamic_cast<AssetWorkspaceTarget*>(w);
    if (!after || !target) return false;
    target->addAssetPanels(panels, after->uuid());
    Application::current()->updateProject();
    return true;
}

// Pictures from the asset library become new layers of the panel dropped on.
bool QPanelScrollAreaBase::assetImagesDropped(QDropEvent* event) {
    Project* p = project();
    Workspace* w = workspace();
    const QMimeData* mime = event->mimeData();
    // A payload that carries layers belongs to layersDropped, even if it also holds a picture
    // format.
    if (!p || !w || m_dropIndex < 0 || !landsOnPanel(mime) || hasLayers(mime)) return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    letPendingEventsRun();
    const std::shared_ptr<::Panel> target =
        m_dropIndex < int(p->panelCount()) ? p->panels()[size_t(m_dropIndex)] : nullptr;
    if (!target) return false;
    std::vector<std::string> keys;
    // Both single-picture formats are read, and the pictures from a list are added after them.
    for (const char* type : {AssetsDragPayload::imageMimeType, AssetsDragPayload::layeredImageMimeType})
        if (mime->hasFormat(type)) keys.push_back(singleKey(mime, type));
    const std::vector<AssetsDragPayload::Record> records = assetList(mime);
    size_t others = 0;
    for (const auto& record : records) {
        const AssetEntryType type = AssetEntry::stringToType(record.typeName);
        if (type == AssetEntryType::Image || type == AssetEntryType::LayeredImage)
            keys.push_back(record.key);
        else
            ++others;
    }
    for (const std::string& key : keys) *out << "Drop Asset: " << key << std::endl;
    // Warns only when part of the list is usable. With 2 of 5 records unsupported it names the 2;
    // with all 5 unsupported it stays silent, and dropEvent gives its own warning instead.
    if (others > 0 && others < records.size())
        warn(QString::number(others) + tr(" Assets ignored.\n\nUnsupported type for destination."));
    std::deque<std::shared_ptr<Command>> commands;
    for (const std::string& key : keys) {
        std::shared_ptr<AssetEntry> asset = assetOf(key);
        if (!asset) continue;
        // Works on a copy of the entry, so path and type stay the same through the checks and the
        // command below.
        const AssetEntry entry(*asset);
        // A missing file skips this picture alone and the rest are still imported.
        if (!fileExists(entry.path)) continue;
        *out << "Drop Asset cmd: " << entry.path << std::endl;
        if (entry.type == AssetEntryType::LayeredImage)
            commands.push_back(std::make_shared<NewLayersFromLayeredImageFileCommand>(target->uuid(), entry.path, true,
                                                                                      false, 0, 0, true, true));
        else if (entry.type == AssetEntryType::Image)
            commands.push_back(
                std::make_shared<NewLayerFromImageFileCommand>(target->uuid(), entry.path, true, false, 0, 0));
    }
    if (commands.empty()) return false;
    // A single import runs as itself, while several are wrapped in one compound command so that
    // they form one undo step.
    if (commands.size() == 1)
        w->runCommand(commands.front(), "");
    else
        w->runCommand(std::make_shared<CompoundCommand>(commands, "Import Image Assets", true), "");
    return true;
}

// A request ends every gesture in progress.
void QPanelScrollAreaBase::setContextMenuRequested(const QPoint& pos) {
    m_bandActive = m_pressedOnPanel = m_dragStarted = m_groupPressed = false;
    // The overlay goes even when no menu follows, as the gesture it belonged to has just ended.
    if (m_overlay) m_overlay->hide();
    Project* p = project();
    if (!isVisible() || !p || p->panelCount() == 0) return;
    setFocus(Qt::OtherFocusReason);
    // The menu acts on the selection: an unselected panel under the pointer
    // becomes it first.
    const int hit = rect().contains(pos) ? cellAt(cellView(), pos) : -1;
    const auto panel = hit >= 0 ? p->panels()[size_t(hit)] : nullptr;
    // A panel that is already selected leaves the selection alone, so the menu can act on several
    // panels at once.
    if (panel && !p->currentSelectedPanelsUuids().count(panel->uuid()))
        applySelection({SelectionChange::SetPanels, {panel->uuid()}, panel->uuid()});
    // A runner, when set, gets the menu in place of exec. Both take a screen position, while pos
    // is relative to the view.
    if (m_menuRunner)
        m_menuRunner(m_contextMenu.get(), mapToGlobal(pos));
    else
        m_contextMenu->exec(mapToGlobal(pos));
}

// Copies the switches into a value of its own, so later palette changes do not reach settings
// already handed out.
DrawSkiaThumbnails::Settings QPanelScrollAreaBase::thumbnailSettings(int kind) const {
    DrawSkiaThumbnails::Settings settings;
    settings.kind = kind;
    settings.showThumbnails = m_palette->showThumbnails;
    settings.showTitle = m_palette->showTitle;
    settings.showInfo = m_palette->showInfo;
    settings.showAction = m_palette->showAction;
    settings.showDialogue = m_palette->showDialogue;
    settings.showCamera = m_palette->showCamera;
    settings.showNotes = m_palette->showNotes;
    Application* app = Application::current();
    // Stays false without an application or preferences, so development features need an explicit
    // setting.
    settings.development = app && app->preferences() && app->preferences()->showDevelopmentFeatures();
    return settings;
}
