#include "UI/QAssetSelectMenu.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "UI/AssetLibraryRules.h"
#include <QAction>
#include <QFileInfo>
#include <QLineEdit>

namespace R = AssetLibraryRules;

QAssetSelectMenu::QAssetSelectMenu(QWidget* parent) : QMenu(parent) {
    connect(this, &QMenu::aboutToShow, this, &QAssetSelectMenu::menuShow);
}

void QAssetSelectMenu::menuShow() {
    clear();
    m_hiddenPaths.clear();
    if (m_library.empty()) {
        addAction(tr("Absolute Paths Only"))->setEnabled(false);
        return;
    }
    Application* app = Application::current();
    std::shared_ptr<AssetEntry> root = app ? app->assetRoot() : nullptr;
    if (!root) return;
    for (const std::shared_ptr<AssetEntry>& child : root->children)
        if (child && child->type == AssetEntryType::Library && child->libraryId == m_library) addEntries(this, child);
}

void QAssetSelectMenu::addEntries(QMenu* target, const std::shared_ptr<AssetEntry>& entry) {
    Application* app = Application::current();
    const ApplicationPreferences* preferences = app ? app->preferences() : nullptr;
    const bool alembic = preferences && preferences->assetsUseAlembic();
    const bool previews = preferences && preferences->assetsImagePreviews();
    int added = 0;
    for (const std::shared_ptr<AssetEntry>& child : entry->children) {
        if (!child) continue;
        if (child->type == AssetEntryType::Folder) {
            addEntries(target->addMenu(QString::fromStdString(child->name)), child);
            ++added;
            continue;
        }
        if (m_hiddenPaths.count(child->path)) continue;
        const std::string stem = R::withoutExtension(child->path);
        if (alembic && R::replacedByAlembic(child->extension) &&
            QFileInfo::exists(QString::fromStdString(stem + ".abc")))
            continue;
        if (previews && R::takesAttachedPreview(child->extension)) {
            m_hiddenPaths.insert(stem + ".png");
            m_hiddenPaths.insert(stem + ".tip.png");
        }
        QAction* action = target->addAction(QString::fromStdString(child->name));
        ++added;
        if (!m_types.empty() && !m_types.count(child->type)) {
            action->setEnabled(false);
            continue;
        }
        action->setData(QString::fromStdString(child->relativePath));
        connect(action, &QAction::triggered, this, &QAssetSelectMenu::setChildAction);
    }
    if (added == 0) target->addAction(tr("Empty"))->setEnabled(false);
}

void QAssetSelectMenu::setChildAction() {
    auto* action = qobject_cast<QAction*>(sender());
    if (!m_lineEdit || !action) return;
    m_lineEdit->setText(action->data().toString());
    emit m_lineEdit->editingFinished();
}
