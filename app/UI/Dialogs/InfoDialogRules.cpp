/*
 * Reads text files from the resources folder and evens out their line ends for display.
 */
#include "InfoDialogRules.h"
#include "Shellkit.h"
#include <QFile>

namespace InfoDialogRules {

std::string textFileContent(const std::string& bytes) {
    std::string text;
    size_t start = 0;
    // "a\r\nb" becomes "a\nb\n", "a\n" becomes "a\n\n", and empty input gives a single "\n".
    while (true) {
        const size_t end = bytes.find('\n', start);
        std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line + "\n";
        if (end == std::string::npos) break;
        // After a final "\n" this equals the size, which substr accepts and answers with an empty
        // line.
        start = end + 1;
    }
    return text;
}

QString resourceFolder() {
    std::string folder;
    Shellkit::getResourcePath(folder);
    QString path = QString::fromStdString(folder).replace('\\', '/');
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    return path;
}

QString resourceText(const QString& fileName) {
    QFile file(resourceFolder() + "/" + fileName);
    // The caller cannot tell an unreadable file by an error, only by the empty text; a readable
    // empty file gives "\n".
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromStdString(textFileContent(file.readAll().toStdString()));
}

} // namespace InfoDialogRules
