/*
 * Turns one extension and its description into a one-entry map and passes it on; the map form's
 * return value and whatever it puts in `result` reach the caller untouched.
 */
#include "FileAccessUtils.h"

FileAccessUtils::FileAccessUtils() = default;

FileAccessUtils::~FileAccessUtils() = default;

bool FileAccessUtils::openFile(const std::string& start, std::string& result, const std::string& extension,
                               const std::string& description, const std::string& title) {
    // Four arguments select the pure virtual form, so the call lands in the derived class. An
    // empty extension still makes one entry, not an empty map.
    return openFile(start, result, std::map<std::string, std::string>{{extension, description}}, title);
}

bool FileAccessUtils::openFiles(const std::string& start, std::vector<std::string>& result,
                                const std::string& extension, const std::string& description,
                                const std::string& title) {
    return openFiles(start, result, std::map<std::string, std::string>{{extension, description}}, title);
}

bool FileAccessUtils::saveFile(const std::string& start, std::string& result, const std::string& extension,
                               const std::string& description, const std::string& title) {
    return saveFile(start, result, std::map<std::string, std::string>{{extension, description}}, title);
}
