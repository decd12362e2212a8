#pragma once
#include "FileAccessUtils.h"
#include <QString>
#include <memory>

// The program's file access: Qt's static file dialogs, every access request
// granted, files moved to the recycle bin.
class QFileAccessUtils : public FileAccessUtils {
public:
    using FileAccessUtils::openFile;
    using FileAccessUtils::openFiles;
    using FileAccessUtils::saveFile;

    void prepare() override;
    bool isBusy() override;
    bool hasAccess(const std::string& path, bool mustExist) override;
    bool allowFile(const std::string& path, std::string& result, const std::string& text, bool flag) override;
    bool allowFolder(const std::string& path, const std::string& text, bool flag) override;
    bool openFile(const std::string& start, std::string& result, const std::map<std::string, std::string>& types,
                  const std::string& title) override;
    bool openFiles(const std::string& start, std::vector<std::string>& result,
                   const std::map<std::string, std::string>& types, const std::string& title) override;
    bool openFolder(const std::string& start, std::string& result, const std::string& title, bool foldersOnly) override;
    bool saveFile(const std::string& start, std::string& result, const std::map<std::string, std::string>& types,
                  const std::string& title) override;
    bool moveToTrash(const std::string& path) override;
};

// The dialog filter of a file-type map: an "All Supported" line first when
// it holds more than one type, then one line per type, in extension order.
QString fileTypeFilter(const std::map<std::string, std::string>& types);

// The one file-access object of the program. The application object puts
// its own here when it is built; until then a QFileAccessUtils serves.
// Safe from any thread.
std::shared_ptr<FileAccessUtils> programFileAccess();
void setProgramFileAccess(std::shared_ptr<FileAccessUtils> access);
