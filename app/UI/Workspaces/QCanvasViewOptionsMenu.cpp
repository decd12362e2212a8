/*
 * Builds the split view's options menu and turns a pick into a write on the canvas view or its GL
 * widget. Control runs two ways: aboutToShow leads to menuShow, which pulls placement, size and
 * grid into the check marks, and a triggered item leads through its one-line slot to apply, which
 * records the event, writes the value and marks the group again. A stored value finds its action
 * by position in a list of three, so the order inside those lists matters. Both paths look the
 * view up afresh, so the menu holds no pointer to it.
 */
#include "QCanvasViewOptionsMenu.h"
#include "Application.h"
#include "CanvasViewChromeHooks.h"
#include "QCanvasGLWidget.h"
#include "QCanvasViewWidget.h"
#include "QWorkspaceWidget.h"
#include "UI/QWidgetUtils.h"
#include <QAction>
#include <array>

using namespace canvasviewchrome;

namespace {

// Exactly the action of `value` checked among three, without signals.
void checkOne(const std::array<QAction*, 3>& actions, int index) {
    // An index outside 0 to 2 matches no i and leaves all three unchecked.
    for (int i = 0; i < 3; ++i) setWidgetValue(actions[size_t(i)], i == index, true);
}

} // namespace

QCanvasViewOptionsMenu::QCanvasViewOptionsMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
    build();
}

QCanvasViewOptionsMenu::QCanvasViewOptionsMenu(QWidget* parent) : QMenu(parent) { build(); }

void QCanvasViewOptionsMenu::build() {
    auto checkable = [](QMenu* menu, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        return action;
    };
    // addMenu doesn't take ownership of a submenu; the parent passed here is what frees it.
    m_miniMapMenu = new QMenu(tr("Mini Map"), this);
    addMenu(m_miniMapMenu);
    m_hidden = checkable(m_miniMapMenu, tr("Hidden"));
    m_left = checkable(m_miniMapMenu, tr("Left"));
    m_right = checkable(m_miniMapMenu, tr("Right"));
    m_miniMapMenu->addSeparator();
    m_small = checkable(m_miniMapMenu, tr("Small"));
    m_medium = checkable(m_miniMapMenu, tr("Medium"));
    m_large = checkable(m_miniMapMenu, tr("Large"));
    addSeparator();
    m_splitModeMenu = new QMenu(tr("Split Mode"), this);
    addMenu(m_splitModeMenu);
    m_grid2 = checkable(m_splitModeMenu, tr("2x2 Grid"));
    m_grid3 = checkable(m_splitModeMenu, tr("3x3 Grid"));
    m_grid4 = checkable(m_splitModeMenu, tr("4x4 Grid"));

    using M = QCanvasViewOptionsMenu;
    // Wired to triggered, which setChecked doesn't emit, so refreshing the marks can't run apply.
    const std::pair<QAction*, void (M::*)()> wiring[] = {
        {m_hidden, &M::setViewMoreMiniMapHiddenAction}, {m_left, &M::setViewMoreMiniMapLeftAction},
        {m_right, &M::setViewMoreMiniMapRightAction},   {m_small, &M::setViewMoreMiniMapSmallAction},
        {m_medium, &M::setViewMoreMiniMapMediumAction}, {m_large, &M::setViewMoreMiniMapLargeAction},
        {m_grid2, &M::setViewMoreSplitMode2x2Action},   {m_grid3, &M::setViewMoreSplitMode3x3Action},
        {m_grid4, &M::setViewMoreSplitMode4x4Action}};
    for (const auto& [action, slot] : wiring) connect(action, &QAction::triggered, this, slot);
    connect(this, &QMenu::aboutToShow, this, &M::menuShow);
}

void QCanvasViewOptionsMenu::menuShow() {
    QWorkspaceWidget* workspace = workspaceWidget();
    QCanvasViewWidget* view = canvasViewWidget();
    if (!workspace || !workspace->workspaceGL() || !canvasPreferences() || !view) return;
    const bool split = view->mode() == 1;
    m_miniMapMenu->setEnabled(split);
    m_splitModeMenu->setEnabled(split);
    checkOne({m_hidden, m_left, m_right}, view->miniMapMode());
    checkOne({m_small, m_medium, m_large}, view->miniMapSize());
    // The split mode is the grid's side length, so 3 becomes position 1, which is m_grid3.
    if (QCanvasGLWidget* gl = view->canvasGLWidget()) checkOne({m_grid2, m_grid3, m_grid4}, gl->splitMode() - 2);
}

void QCanvasViewOptionsMenu::apply(Kind kind, int value, const char* segment, const char* eventValue) {
    record("MenuCanvasViewOptions", segment, eventValue);
    QCanvasViewWidget* view = canvasViewWidget();
    QCanvasGLWidget* gl = view ? view->canvasGLWidget() : nullptr;
    // Placement and size write only to the view, yet they too are dropped when it has no GL
    // widget.
    if (!gl) return;
    switch (kind) {
        case Kind::Placement:
            view->setMiniMapMode(value);
            // Qt has already flipped the clicked item when triggered arrives, so picking the
            // current entry again would leave it unchecked. Marking the group afresh restores it.
            checkOne({m_hidden, m_left, m_right}, value);
            break;
        case Kind::Size:
            view->setMiniMapSize(value);
            checkOne({m_small, m_medium, m_large}, value);
            break;
        case Kind::Grid:
            gl->setSplitMode(value);
            checkOne({m_grid2, m_grid3, m_grid4}, value - 2);
            break;
    }
    if (Application* app = Application::current()) app->updateCurrentLayer();
}

void QCanvasViewOptionsMenu::setViewMoreMiniMapHiddenAction() { apply(Kind::Placement, 0, "MiniMapMode", "Hidden"); }
void QCanvasViewOptionsMenu::setViewMoreMiniMapLeftAction() { apply(Kind::Placement, 1, "MiniMapMode", "Left"); }
void QCanvasViewOptionsMenu::setViewMoreMiniMapRightAction() { apply(Kind::Placement, 2, "MiniMapMode", "Right"); }
void QCanvasViewOptionsMenu::setViewMoreMiniMapSmallAction() { apply(Kind::Size, 0, "MiniMapSize", "Small"); }
void QCanvasViewOptionsMenu::setViewMoreMiniMapMediumAction() { apply(Kind::Size, 1, "MiniMapSize", "Medium"); }
void QCanvasViewOptionsMenu::setViewMoreMiniMapLargeAction() { apply(Kind::Size, 2, "MiniMapSize", "Large"); }
// Grid picks pass the side length, 2 to 4, while placement and size pass the position itself, 0 to
// 2.
void QCanvasViewOptionsMenu::setViewMoreSplitMode2x2Action() { apply(Kind::Grid, 2, "SplitMode", "2x2"); }
void QCanvasViewOptionsMenu::setViewMoreSplitMode3x3Action() { apply(Kind::Grid, 3, "SplitMode", "3x3"); }
void QCanvasViewOptionsMenu::setViewMoreSplitMode4x4Action() { apply(Kind::Grid, 4, "SplitMode", "4x4"); }
