#include "ProgramStart.h"
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>

namespace ProgramStart {

void setApplicationIdentity() {
    QCoreApplication::setOrganizationName("Quillmere");
    QCoreApplication::setOrganizationDomain("quillmere.app");
    QCoreApplication::setApplicationName("Quillmere");
    QSettings::setDefaultFormat(QSettings::NativeFormat);
}

QString settingsFilePath() {
    // Where QSettings keeps a native store on Linux: the organisation's
    // folder under the configuration folder, the application's ".conf".
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(QCoreApplication::organizationName() + "/" + QCoreApplication::applicationName() +
                                 ".conf");
}

std::string startupDocumentFromCommandLine(const std::string& commandLine) {
    if (commandLine.empty() || commandLine.front() != '"') return commandLine;
    if (commandLine.size() < 2) return {};
    return commandLine.substr(1, commandLine.size() - 2);
}

std::string startupDocumentFromArguments(int argc, const char* const* argv) {
    int i = 1;
    if (i < argc && argv[i] && std::strcmp(argv[i], "--") == 0) ++i;
    return i < argc && argv[i] ? std::string(argv[i]) : std::string();
}

ScreenScale screenScaleFactors(const std::vector<double>& logicalDpis) {
    ScreenScale scale;
    QStringList parts;
    for (double dpi : logicalDpis) {
        const double factor = std::max(1.0, dpi / 96.0);
        if (factor != 1.0) scale.hiDpi = true;
        parts << QString::number(factor, 'g', 3);
    }
    scale.factors = parts.join(';');
    return scale;
}

} // namespace ProgramStart
