// Every keyboard shortcut of the menu bar, listed once per view. The walk
// takes whatever menus the bar holds, so menus added later are checked too.
// A key fires only where its entry is enabled: the canvas menus' entries in
// the canvas view, the stage menus' in the stage view, each View menu in its
// own view, the rest everywhere, except the few entries the bar scopes to a
// view of their own. In each view a key serves one entry only.
#include "MenuTestSupport.h"
#include <iostream>
#include <map>
#include <set>

namespace {

using menutest::MenuWorkspace;
using MenuId = QWorkspaceMenuBar::MenuId;

enum View { Welcome = 1, Canvas = 2, Stage = 4, Everywhere = 7 };

struct Claim {
    QString path;
    int views;
};

// Entries outside the view menus that give their key up in a view.
int scopedEntry(const QString& path) {
    // Ctrl+Shift+D duplicates stage objects in the stage view.
    if (path == "Project > Duplicate Panels > Increment Panel Number") return Welcome | Canvas;
    return Everywhere;
}

int menuViews(MenuId id) {
    switch (id) {
        case MenuId::Canvas:
        case MenuId::CanvasSelection:
        case MenuId::CanvasEffects:
        case MenuId::ViewportCanvas: return Canvas;
        case MenuId::Stage:
        case MenuId::ViewportStage: return Stage;
        case MenuId::ViewportNone: return Welcome;
        default: return Everywhere;
    }
}

void walk(QMenu* menu, const QString& prefix, int views, std::vector<std::pair<QKeySequence, Claim>>& out) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        if (QMenu* sub = action->menu()) {
            walk(sub, prefix + sub->title().remove('&') + " > ", views, out);
            continue;
        }
        const QString path = prefix + action->text().remove('&');
        for (const QKeySequence& keys : action->shortcuts())
            if (!keys.isEmpty()) out.push_back({keys, {path, views & scopedEntry(path)}});
    }
}

void checkEveryShortcutOnce(ApplicationProduct product, const char* productName) {
    QSettings().remove("UI/KeyboardShortcuts");
    MenuWorkspace w(product);
    QWorkspaceMenuBar& bar = w.bar();
    std::vector<std::pair<QKeySequence, Claim>> claims;
    for (int i = 0; i < QWorkspaceMenuBar::menuIdCount; ++i) {
        const auto id = static_cast<MenuId>(i);
        QMenu* menu = bar.menu(id);
        if (!menu) continue;
        // The three View menus share one title; tell them apart.
        QString top = menu->title().remove('&');
        if (id == MenuId::ViewportCanvas) top = "Canvas View";
        if (id == MenuId::ViewportStage) top = "Stage View";
        walk(menu, top + " > ", menuViews(id), claims);
    }
    ASSERT_FALSE(claims.empty());
    std::map<QString, std::vector<Claim>> byKey;
    for (const auto& [keys, claim] : claims) byKey[keys.toString(QKeySequence::PortableText)].push_back(claim);
    const std::pair<int, const char*> views[] = {{Welcome, "welcome"}, {Canvas, "canvas"}, {Stage, "stage"}};
    for (const auto& [view, name] : views) {
        std::cout << productName << " shortcuts in the " << name << " view:\n";
        for (const auto& [keys, owners] : byKey) {
            QStringList listed;
            for (const Claim& claim : owners)
                if (claim.views & view) listed << claim.path;
            if (listed.isEmpty()) continue;
            EXPECT_EQ(listed.size(), 1) << productName << ", " << name << " view: " << keys.toStdString()
                                        << " claimed by " << listed.join(", ").toStdString();
            std::cout << "  " << keys.toStdString() << "  " << listed.join(" | ").toStdString() << "\n";
        }
    }
}

TEST(MenuShortcuts, EveryShortcutOfQuillmereIsClaimedOnce) {
    checkEveryShortcutOnce(ApplicationProduct::Quillmere, "Quillmere");
}

TEST(MenuShortcuts, EveryShortcutOfDaubmereIsClaimedOnce) {
    checkEveryShortcutOnce(ApplicationProduct::Daubmere, "Daubmere");
}

} // namespace

// The scoping the walk above assumes, as the bar applies it when the view
// changes: of two entries sharing a key, only the one of the shown view is
// enabled.
TEST(MenuShortcuts, SharedKeysAreEnabledOnlyInTheirOwnView) {
    QSettings().remove("UI/KeyboardShortcuts");
    MenuWorkspace w;
    ASSERT_TRUE(w.newProject());
    QWorkspaceMenuBar& bar = w.bar();
    struct Shared {
        QStringList canvasPath;
        MenuId canvasMenu;
        QStringList stagePath;
    };
    const Shared shared[] = {
        {{"Duplicate Panels", "Increment Panel Number"}, MenuId::Project, {"Duplicate Objects"}},
        {{"Group Layers"}, MenuId::Canvas, {"Group Objects"}},
        {{"Ungroup Layers"}, MenuId::Canvas, {"Ungroup Objects"}},
    };
    for (const int mode : {1, 2, 1}) {
        w.workspace->setViewportMode(mode, false);
        bar.updateMenus();
        bar.updateViewportMenus(mode);
        for (const Shared& s : shared) {
            QAction* canvas = menutest::entry(bar.menu(s.canvasMenu), s.canvasPath);
            QAction* stage = menutest::entry(bar.stageMenu(), s.stagePath);
            ASSERT_TRUE(canvas && stage) << s.stagePath.join(">").toStdString();
            EXPECT_EQ(canvas->shortcut(), stage->shortcut());
            EXPECT_EQ(stage->isEnabled(), mode == 2) << s.stagePath.join(">").toStdString();
            if (mode == 2) {
                EXPECT_FALSE(canvas->isEnabled()) << s.canvasPath.join(">").toStdString();
            }
        }
    }
}
