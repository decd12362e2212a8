/*
 * Answers requests for text, file changes and file display with modal Qt dialogs and direct file
 * system calls. The three file operations first test for the failures they can name, then act, and
 * after a refusal by Qt pick the likeliest reason. They write `error` only when they return false.
 * Showing a file tries the session bus first and a plain folder open second. The methods share no
 * state, so they can be called in any order.
 */
#include "UI/AssetLibraryShell.h"
#include "UI/QMessageBoxPresenter.h"
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QUrl>

AssetLibraryShell::~AssetLibraryShell() = default;

bool QAssetLibraryShell::askText(const QString& title, const QString& label, QString& text) {
    QInputDialog dialog(nullptr, Qt::Dialog);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(text);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Written only after acceptance, so a cancelled dialog leaves the caller's text as it was. An
    // accepted empty line still answers true; the caller has to test for it.
    text = dialog.textValue();
    return true;
}

MessageAnswer QAssetLibraryShell::show(const MessageNotice& notice) { return QMessageBoxPresenter().show(notice); }

bool QAssetLibraryShell::makeFolder(const QString& path, QString& error) {
    if (QFileInfo::exists(path)) {
        error = "a file or folder of that name is already there";
        return false;
    }
    // mkdir makes one level only. For "/a/b/c" without "/a/b" it fails, and since a missing parent
    // does not count as writable, the reason given is the one about its folder.
    if (!QDir().mkdir(path)) {
        error = QFileInfo(QFileInfo(path).absolutePath()).isWritable() ? "the folder could not be made"
                                                                       : "its folder cannot be written to";
        return false;
    }
    return true;
}

bool QAssetLibraryShell::rename(const QString& from, const QString& to, QString& error) {
    if (!QFileInfo::exists(from)) {
        error = "it is no longer there";
        return false;
    }
    if (QFileInfo::exists(to)) {
        error = "a file or folder of the new name is already there";
        return false;
    }
    // Files go through QFile::rename because it can fall back to copying and removing when a plain
    // rename fails, for example across file systems. Folders have no such fallback and are then
    // refused.
    const bool moved = QFileInfo(from).isDir() ? QDir().rename(from, to) : QFile::rename(from, to);
    if (!moved) {
        error = QFileInfo(QFileInfo(from).absolutePath()).isWritable() ? "the file system refused the rename"
                                                                       : "its folder cannot be written to";
        return false;
    }
    return true;
}

bool QAssetLibraryShell::moveToTrash(const QString& path, QString& error) {
    if (!QFileInfo::exists(path)) {
        error = "it is no longer there";
        return false;
    }
    if (!QFile::moveToTrash(path)) {
        error = "the desktop's trash did not take it (its folder may be read-only)";
        return false;
    }
    return true;
}

bool QAssetLibraryShell::showInFileManager(const QString& path, QString& error) {
    // The bus call comes first because it can point at the item itself, while openFolder() shows
    // only the folder around it.
    if (showItemsOverDBus(path)) return true;
    const QFileInfo info(path);
    // A folder is opened itself, not its parent: "/a/b" opens "/a/b", and the file "/a/b/c.png"
    // opens "/a/b" too.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (openFolder(folder)) return true;
    error = "no file manager answered and the folder could not be opened";
    return false;
}

bool QAssetLibraryShell::showItemsOverDBus(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusInterface manager("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", bus);
    if (!manager.isValid()) return false;
    const QDBusMessage reply = manager.call("ShowItems", QStringList{QUrl::fromLocalFile(path).toString()}, QString());
    // The call blocks until an answer or a timeout. An error message is also an answer, so only a
    // true reply counts as shown; anything else lets the caller fall back to openFolder().
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool QAssetLibraryShell::openFolder(const QString& folder) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
