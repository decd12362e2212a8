// The Workspace Manager's Import of a settings file from anywhere
// (`QWorkspaceManagerDialog::readImportFile`), then the copy of its group
// into the settings as Import makes it, and the layout values a workspace
// reads back from there (window place and size, splitter sizes, viewport
// mode, toolbar labels) through the layout rules. A file that is taken
// names its first group, whose named keys the copy holds, or none when it
// holds no workspace; a refused one says why. A restored window is on a screen or the default one, never larger
// than a stored side may be.
#include "FuzzSupport.h"
#include "UI/Dialogs/QWorkspaceManagerDialog.h"
#include "UI/SettingsArrayRules.h"
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include <QFile>
#include <cstdio>
#include <QSettings>
#include <unistd.h>

namespace {
#define check(ok)                                                                                                      \
    do {                                                                                                               \
        if (!(ok)) {                                                                                                   \
            std::fprintf(stderr, "failed: %s\n", #ok);                                                                 \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // QSettings keeps what it read of a path for the process: every input
    // gets paths of its own.
    static unsigned counter = 0;
    const std::string base =
        "/dev/shm/quill-workspaceimportfuzz-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const QString path = QString::fromStdString(base + ".qmw"), store = QString::fromStdString(base + "-store.ini");
    writeFile(base + ".qmw", data, size);
    struct Remove {
        QString a, b;
        ~Remove() {
            QFile::remove(a);
            QFile::remove(b);
        }
    } remove{path, store};
    QString group, problem;
    QWorkspaceManagerDialog::readImportFile(path, group, problem);
    check(problem.isEmpty() || group.isEmpty());
    if (!problem.isEmpty() || group.isEmpty()) return 0;
    QSettings file(path, QSettings::IniFormat);
    QSettings copy(store, QSettings::IniFormat);
    file.beginGroup(group);
    copy.beginGroup("UI/imported");
    QWorkspaceManagerDialog::copySettingsTree(file, copy);
    // Every key with a name arrives (QSettings stores no empty name).
    qsizetype named = 0;
    // (a key under a group whose name reads back empty has an empty part)
    for (const QString& key : file.allKeys())
        named += !key.isEmpty() && !key.startsWith('/') && !key.endsWith('/') && !key.contains("//");
    check(copy.allKeys().size() == named);

    // The layout values, read back as the workspace reads them.
    const std::vector<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1366, 768)};
    const QRect available(0, 0, 1920, 1040);
    for (bool imageProduct : {false, true}) {
        const RestoredWindowRect r =
            restoredWindowRect(copy.value("position", QPoint(100, 100)).toPoint(),
                               copy.value("size", QSize(1200, 800)).toSize(), screens, available, imageProduct);
        check(r.rect.width() > 0 && r.rect.height() > 0);
        check(r.rect.width() <= largestStoredWindowSide && r.rect.height() <= largestStoredWindowSide);
        if (r.fellBack) check(available.contains(r.rect));
        const std::optional<int> mode =
            storedViewportMode(copy.value("viewportMode", "Canvas").toString(), imageProduct);
        check(!mode || *mode == 1 || (*mode == 2 && !imageProduct));
    }
    const int labels = parseShowLabelsMode(copy.value("showLabels", "Auto").toString(), 2);
    check(labels >= 0 && labels <= 2);
    // Every array (a palette window's pages, a dock's windows) is read only
    // as far as the file holds its entries, whatever size it states.
    const QStringList keys = copy.allKeys();
    for (const QString& key : keys) {
        if (!key.endsWith("/size")) continue;
        const QString prefix = key.chopped(5);
        const int count = beginReadPresentArray(copy, prefix);
        check(count >= 0 && count <= copy.childGroups().size() + maxEmptyArrayPlaces);
        for (int i = 0; i < count; ++i) {
            copy.setArrayIndex(i);
            copy.value("page");
            copy.value("uuid");
        }
        copy.endArray();
    }
    copy.endGroup();
    file.endGroup();
    return 0;
}
