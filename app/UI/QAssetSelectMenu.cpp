#include "UI/QAssetSelectMenu.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "QuillCoreFileSystem.h"
#include "UI/AssetLibraryRules.h"
#include "G3D/FileSystem.h"
#include "G3D/GMutex.h"
#include <QAction>
#include <QLineEdit>

namespace R = AssetLibraryRules;

namespace {

// Asked of the disk, in any letter case: "chair.ABC" replaces "chair.obj"
// as "chair.abc" does.
bool alembicBeside(const std::string& stem) {
    G3D::GMutexLock held(&QuillCoreFileSystem::mutex());
    return G3D::FileSystem::exists(stem + ".abc", false, false);
}

} // namespace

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
        if (alembic && R::replacedByAlembic(child->extension) && alembicBeside(stem)) continue;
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
