#pragma once
#include "UI/MessagePresenter.h"
#include <QString>

// What the asset palette asks of a person and of the desktop: names, message
// boxes, new folders, renames, the freedesktop trash and the file manager.
// The program's answers are Qt's dialogs and file operations; tests replace
// the dialogs (and, where they must, the desktop).
class AssetLibraryShell : public MessagePresenter {
public:
    ~AssetLibraryShell() override;

    // A line of text, starting from `text`; false when cancelled.
    virtual bool askText(const QString& title, const QString& label, QString& text) = 0;
    // Each answers false with the reason in `error`.
    virtual bool makeFolder(const QString& path, QString& error) = 0;
    virtual bool rename(const QString& from, const QString& to, QString& error) = 0;
    virtual bool moveToTrash(const QString& path, QString& error) = 0;
    // Shows the file selected in the desktop's file manager, or opens the
    // folder holding it.
    virtual bool showInFileManager(const QString& path, QString& error) = 0;
};

// Qt's modal dialogs without a parent; QDir, QFile::moveToTrash, and the
// file manager over D-Bus (org.freedesktop.FileManager1.ShowItems), else
// the folder opened with QDesktopServices.
class QAssetLibraryShell : public AssetLibraryShell {
public:
    bool askText(const QString& title, const QString& label, QString& text) override;
    MessageAnswer show(const MessageNotice& notice) override;
    bool makeFolder(const QString& path, QString& error) override;
    bool rename(const QString& from, const QString& to, QString& error) override;
    bool moveToTrash(const QString& path, QString& error) override;
    bool showInFileManager(const QString& path, QString& error) override;

protected:
    // The D-Bus call; false when no file manager answered.
    virtual bool showItemsOverDBus(const QString& path);
    virtual bool openFolder(const QString& folder);
};
