// Every keyboard shortcut of the menu bar, listed once. The walk takes
// whatever menus the bar holds, so menus added later are checked too. Only
// one View menu shows at a time, so a key may serve once in each of them;
// anywhere else a key serves one entry only.
#include "MenuTestSupport.h"
#include <iostream>
#include <map>
#include <set>

namespace {

using menutest::MenuWorkspace;
using MenuId = QWorkspaceMenuBar::MenuId;

struct Claim {
    QString menu;
    QString path;
};

void walk(QMenu* menu, const QString& prefix, const QString& top, std::vector<std::pair<QKeySequence, Claim>>& out) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        if (QMenu* sub = action->menu()) {
            walk(sub, prefix + sub->title().remove('&') + " > ", top, out);
            continue;
        }
        for (const QKeySequence& keys : action->shortcuts())
            if (!keys.isEmpty()) out.push_back({keys, {top, prefix + action->text().remove('&')}});
    }
}

void checkEveryShortcutOnce(ApplicationProduct product, const char* productName) {
    QSettings().remove("UI/KeyboardShortcuts");
    MenuWorkspace w(product);
    QWorkspaceMenuBar& bar = w.bar();
    const std::set<QMenu*> views = {bar.viewportNoneMenu(), bar.viewportCanvasMenu(), bar.viewportStageMenu()};
    std::vector<std::pair<QKeySequence, Claim>> claims;
    std::map<QString, QMenu*> tops;
    for (QAction* entry : bar.actions()) {
        QMenu* menu = entry->menu();
        if (!menu) continue;
        // The three View menus share one title; tell them apart.
        QString top = menu->title().remove('&');
        if (menu == bar.viewportCanvasMenu()) top = "Canvas View";
        if (menu == bar.viewportStageMenu()) top = "Stage View";
        if (menu == bar.viewportNoneMenu()) top = "View";
        tops[top] = menu;
        walk(menu, top + " > ", top, claims);
    }
    ASSERT_FALSE(claims.empty());
    // A key may be claimed by one entry outside the View menus plus nothing
    // else, or by one entry in each View menu.
    std::map<QString, std::vector<Claim>> byKey;
    for (const auto& [keys, claim] : claims) byKey[keys.toString(QKeySequence::PortableText)].push_back(claim);
    std::cout << productName << " shortcuts:\n";
    for (const auto& [keys, owners] : byKey) {
        std::set<QString> viewMenus;
        int outside = 0;
        QStringList listed;
        for (const Claim& claim : owners) {
            listed << claim.path;
            if (views.count(tops[claim.menu]))
                EXPECT_TRUE(viewMenus.insert(claim.menu).second)
                    << keys.toStdString() << " twice in " << claim.menu.toStdString();
            else
                ++outside;
        }
        EXPECT_TRUE(outside == 0 || (outside == 1 && viewMenus.empty()))
            << productName << ": " << keys.toStdString() << " claimed by " << listed.join(", ").toStdString();
        std::cout << "  " << keys.toStdString() << "  " << listed.join(" | ").toStdString() << "\n";
    }
}

TEST(MenuShortcuts, EveryShortcutOfQuillmereIsClaimedOnce) {
    checkEveryShortcutOnce(ApplicationProduct::Quillmere, "Quillmere");
}

TEST(MenuShortcuts, EveryShortcutOfDaubmereIsClaimedOnce) {
    checkEveryShortcutOnce(ApplicationProduct::Daubmere, "Daubmere");
}

} // namespace
