#include "FakeFileAccessUtils.h"

std::vector<std::string> FakeFileAccessUtils::next(const char* operation, const std::string& start,
                                                   const std::map<std::string, std::string>& types,
                                                   const std::string& title) {
    calls.push_back({operation, start, types, title});
    if (answers.empty()) return {};
    std::vector<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
}

bool FakeFileAccessUtils::openFile(const std::string& start, std::string& result,
                                   const std::map<std::string, std::string>& types, const std::string& title) {
    const std::vector<std::string> answer = next("openFile", start, types, title);
    if (answer.empty()) return false;
    result = answer.front();
    return true;
}

bool FakeFileAccessUtils::openFiles(const std::string& start, std::vector<std::string>& result,
                                    const std::map<std::string, std::string>& types, const std::string& title) {
    const std::vector<std::string> answer = next("openFiles", start, types, title);
    if (answer.empty()) return false;
    result = answer;
    return true;
}

bool FakeFileAccessUtils::openFolder(const std::string& start, std::string& result, const std::string& title,
                                     bool foldersOnly) {
    const std::vector<std::string> answer = next("openFolder", start, {}, title);
    if (!calls.empty()) calls.back().foldersOnly = foldersOnly;
    if (answer.empty()) return false;
    result = answer.front();
    return true;
}

bool FakeFileAccessUtils::saveFile(const std::string& start, std::string& result,
                                   const std::map<std::string, std::string>& types, const std::string& title) {
    const std::vector<std::string> answer = next("saveFile", start, types, title);
    if (answer.empty()) return false;
    result = answer.front();
    return true;
}

bool FakeFileAccessUtils::moveToTrash(const std::string& path) {
    trashed.push_back(path);
    return grantAccess;
}
