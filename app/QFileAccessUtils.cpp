/*
 * Keeps one shared file-access object behind a mutex and implements it with Qt's static dialogs.
 * Each dialog method turns its standard strings into Qt ones, builds the filter text where files
 * are chosen, and reports through its return value whether the user picked something. The access
 * requests answer yes without looking at the path, so callers can run the same steps with this
 * object as with one that does ask.
 */
#include "QFileAccessUtils.h"
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <mutex>

namespace {

std::mutex accessMutex;
// Returns a reference to the slot itself, so the caller must hold accessMutex for as long as it
// uses it.
std::shared_ptr<FileAccessUtils>& accessSlot() {
    static std::shared_ptr<FileAccessUtils> access;
    return access;
}

// A dialog's answer: a chosen path replaces the result, a cancelled
// dialog (empty) leaves it.
bool take(const QString& chosen, std::string& result) {
    if (chosen.isEmpty()) return false;
    result = chosen.toStdString();
    return true;
}

QString titleOr(const std::string& title, const char* fallback) {
    return title.empty() ? QString::fromUtf8(fallback) : QString::fromStdString(title);
}

} // namespace

std::shared_ptr<FileAccessUtils> programFileAccess() {
    // The lock covers both the test and the creation, so two threads calling first at once still
    // get the same object. The returned copy keeps that object alive even if the slot is replaced
    // later.
    std::lock_guard lock(accessMutex);
    std::shared_ptr<FileAccessUtils>& access = accessSlot();
    if (!access) access = std::make_shared<QFileAccessUtils>();
    return access;
}

void setProgramFileAccess(std::shared_ptr<FileAccessUtils> access) {
    std::lock_guard lock(accessMutex);
    // Callers that already fetched the old object go on using it. Storing null makes the next
    // fetch create the default again.
    accessSlot() = std::move(access);
}

// For jpg "JPEG" and png "PNG" the lines are "All Supported (*.jpg *.png)", "JPEG (*.jpg)" and
// "PNG (*.png)". A single type gives just its own line, and an empty map gives an empty filter.
QString fileTypeFilter(const std::map<std::string, std::string>& types) {
    QString filter;
    if (types.size() > 1) {
        filter += QStringLiteral("All Supported (");
        bool first = true;
        for (const auto& [extension, description] : types) {
            if (!first) filter += QLatin1Char(' ');
            first = false;
            filter += QStringLiteral("*.") + QString::fromStdString(extension);
        }
        filter += QStringLiteral(")\n");
    }
    bool first = true;
    for (const auto& [extension, description] : types) {
        if (!first) filter += QLatin1Char('\n');
        first = false;
        filter += QString::fromStdString(description) + QStringLiteral(" (*.") + QString::fromStdString(extension) +
                  QLatin1Char(')');
    }
    return filter;
}

void QFileAccessUtils::prepare() {}

bool QFileAccessUtils::isBusy() { return false; }

bool QFileAccessUtils::hasAccess(const std::string&, bool) { return true; }

// The result text is left untouched, so a caller goes on with the path it passed in.
bool QFileAccessUtils::allowFile(const std::string&, std::string&, const std::string&, bool) { return true; }

bool QFileAccessUtils::allowFolder(const std::string&, const std::string&, bool) { return true; }

bool QFileAccessUtils::openFile(const std::string& start, std::string& result,
                                const std::map<std::string, std::string>& types, const std::string& title) {
    return take(QFileDialog::getOpenFileName(nullptr, titleOr(title, "Open file. Click 'Open' to continue."),
                                             QString::fromStdString(start), fileTypeFilter(types)),
                result);
}

bool QFileAccessUtils::openFiles(const std::string& start, std::vector<std::string>& result,
                                 const std::map<std::string, std::string>& types, const std::string& title) {
    // Cleared before the dialog opens, so a cancel leaves an empty list, unlike the single-file
    // dialogs, which keep the old result.
    result.clear();
    const QStringList chosen =
        QFileDialog::getOpenFileNames(nullptr, titleOr(title, "Open files. Click 'Open' to continue."),
                                      QString::fromStdString(start), fileTypeFilter(types));
    for (const QString& path : chosen)
        if (!path.isEmpty()) result.push_back(path.toStdString());
    return !result.empty();
}

bool QFileAccessUtils::openFolder(const std::string& start, std::string& result, const std::string& title,
                                  bool foldersOnly) {
    // The empty options are passed on purpose when files should show too, because Qt's own default
    // for this call is ShowDirsOnly.
    return take(QFileDialog::getExistingDirectory(
                    nullptr, titleOr(title, "Open this folder with 'Quillmere'. Click 'Open' to continue."),
                    QString::fromStdString(start), foldersOnly ? QFileDialog::ShowDirsOnly : QFileDialog::Options()),
                result);
}

bool QFileAccessUtils::saveFile(const std::string& start, std::string& result,
                                const std::map<std::string, std::string>& types, const std::string& title) {
    return take(QFileDialog::getSaveFileName(nullptr, titleOr(title, "Save file. Click 'Save' to continue."),
                                             QString::fromStdString(start), fileTypeFilter(types)),
                result);
}

bool QFileAccessUtils::moveToTrash(const std::string& path) {
    const QString file = QString::fromStdString(path);
    if (!QFileInfo::exists(file)) return false;
    QFile::moveToTrash(file);
    return true;
}
