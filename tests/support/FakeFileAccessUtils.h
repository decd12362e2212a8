#pragma once
#include "FileAccessUtils.h"
#include <deque>
#include <map>
#include <string>
#include <vector>

// File dialogs answered from a script instead of a person: each dialog takes
// the next answer (an empty answer, or none left, is a cancelled dialog).
// Every call is recorded.
class FakeFileAccessUtils : public FileAccessUtils {
public:
    struct Call {
        std::string operation;
        std::string start;
        std::map<std::string, std::string> types;
        std::string title;
        // openFolder's: only folders shown.
        bool foldersOnly = false;
    };

    std::deque<std::vector<std::string>> answers;
    bool grantAccess = true;
    std::vector<Call> calls;
    std::vector<std::string> trashed;

    void prepare() override {}
    bool isBusy() override { return false; }
    bool hasAccess(const std::string&, bool) override { return grantAccess; }
    bool allowFile(const std::string&, std::string&, const std::string&, bool) override { return grantAccess; }
    bool allowFolder(const std::string&, const std::string&, bool) override { return grantAccess; }
    using FileAccessUtils::openFile;
    using FileAccessUtils::openFiles;
    using FileAccessUtils::saveFile;
    bool openFile(const std::string& start, std::string& result, const std::map<std::string, std::string>& types,
                  const std::string& title) override;
    bool openFiles(const std::string& start, std::vector<std::string>& result,
                   const std::map<std::string, std::string>& types, const std::string& title) override;
    bool openFolder(const std::string& start, std::string& result, const std::string& title, bool) override;
    bool saveFile(const std::string& start, std::string& result, const std::map<std::string, std::string>& types,
                  const std::string& title) override;
    bool moveToTrash(const std::string& path) override;

private:
    std::vector<std::string> next(const char* operation, const std::string& start,
                                  const std::map<std::string, std::string>& types, const std::string& title);
};
