#pragma once
#include "QuillAppExport.h"
#include <map>
#include <string>
#include <vector>

// File dialogs and file access, as the program provides them. File-type maps
// go from an extension without its dot to the description shown for it.
// The one-type forms build a one-entry map and call the map forms through
// this interface, so an implementation overrides only the map forms.
class QUILLAPP_API FileAccessUtils {
public:
    FileAccessUtils();
    virtual ~FileAccessUtils();

    virtual void prepare() = 0;
    virtual bool isBusy() = 0;
    virtual bool hasAccess(const std::string& path, bool mustExist) = 0;
    virtual bool allowFile(const std::string& path, std::string& result, const std::string& text, bool flag) = 0;
    virtual bool allowFolder(const std::string& path, const std::string& text, bool flag) = 0;
    virtual bool openFile(const std::string& start, std::string& result,
                          const std::map<std::string, std::string>& types, const std::string& title) = 0;
    virtual bool openFile(const std::string& start, std::string& result, const std::string& extension,
                          const std::string& description, const std::string& title);
    virtual bool openFiles(const std::string& start, std::vector<std::string>& result,
                           const std::map<std::string, std::string>& types, const std::string& title) = 0;
    virtual bool openFiles(const std::string& start, std::vector<std::string>& result, const std::string& extension,
                           const std::string& description, const std::string& title);
    virtual bool openFolder(const std::string& start, std::string& result, const std::string& title,
                            bool foldersOnly) = 0;
    virtual bool saveFile(const std::string& start, std::string& result,
                          const std::map<std::string, std::string>& types, const std::string& title) = 0;
    virtual bool saveFile(const std::string& start, std::string& result, const std::string& extension,
                          const std::string& description, const std::string& title);
    virtual bool moveToTrash(const std::string& path) = 0;
};
