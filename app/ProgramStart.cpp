/*
 * Settles what the program needs to know as it starts: which product it is, where its settings
 * live, which document to open and how to scale screens. The product comes from the program's name
 * and sets the Qt application identity; the settings path is built from that identity, and the
 * crash report setup from that path, so the identity must be set first. The remaining functions
 * work only from their arguments.
 */
#include "ProgramStart.h"
#include "MachineInfo.h"
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace ProgramStart {

// Only the file name up to its first dot counts, in lower case: "/opt/Daubmere.bin" gives
// "daubmere". Any other name, an empty one included, means Quillmere.
ApplicationProduct productFromProgramPath(const std::string& argv0) {
    const std::size_t slash = argv0.find_last_of('/');
    QString name = QString::fromStdString(slash == std::string::npos ? argv0 : argv0.substr(slash + 1)).toLower();
    if (const int dot = name.indexOf('.'); dot >= 0) name.truncate(dot);
    return name == QLatin1String("daubmere") ? ApplicationProduct::Daubmere : ApplicationProduct::Quillmere;
}

void setApplicationIdentity(ApplicationProduct product) {
    QCoreApplication::setOrganizationName("Quillmere");
    QCoreApplication::setOrganizationDomain("quillmere.app");
    QCoreApplication::setApplicationName(product == ApplicationProduct::Daubmere ? "Daubmere" : "Quillmere");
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
    // A lone quote has nothing inside it, and size - 2 would wrap around.
    if (commandLine.size() < 2) return {};
    return commandLine.substr(1, commandLine.size() - 2);
}

std::string startupDocumentFromArguments(int argc, const char* const* argv) {
    int i = 1;
    // Skips a single leading "--"; whatever follows is taken as the document, even if it starts
    // with a dash.
    if (i < argc && argv[i] && std::strcmp(argv[i], "--") == 0) ++i;
    return i < argc && argv[i] ? std::string(argv[i]) : std::string();
}

ScreenScale screenScaleFactors(const std::vector<double>& logicalDpis) {
    ScreenScale scale;
    QStringList parts;
    for (double dpi : logicalDpis) {
        // Scales never go below 1: 72 and 96 dpi both give 1, 144 gives 1.5. For {96, 144} the
        // factors read "1;1.5" in screen order, and hiDpi is set.
        const double factor = std::max(1.0, dpi / 96.0);
        if (factor != 1.0) scale.hiDpi = true;
        parts << QString::number(factor, 'g', 3);
    }
    scale.factors = parts.join(';');
    return scale;
}

std::string eventExceptionReport(const char* what, const QString& objectName, int eventType) {
    // A null `what` selects the BREAK2 heading and leaves out the "What:" line.
    std::string report = what ? "------ BREAK1 ------\nWhat: " + std::string(what) + "\n" : "------ BREAK2 ------\n";
    report += "QObject: \n  objectName: " + objectName.toStdString() +
              "\nQEvent: \n  type: " + std::to_string(eventType) + "\n--------------------\n";
    return report;
}

QString documentExtension(const std::string& path) {
    const QString text = QString::fromStdString(path);
    const qsizetype dot = text.lastIndexOf('.');
    // Lower-casing here lets callers compare with lower-case names only: "Shot.PSD" gives "psd".
    // Without a dot the result is empty.
    return dot < 0 ? QString() : text.mid(dot + 1).toLower();
}

// Sets either an action or a refusal text to show, never both. The image product accepts only the
// listed extensions, so a project file is refused there.
DocumentOpening documentOpening(const std::string& path, bool imageProduct) {
    static const QStringList imageExtensions = {"qmc", "psd", "png",  "tga", "jpg", "jpeg",
                                                "exr", "tif", "tiff", "bmp", "dds", "webp"};
    const QString extension = documentExtension(path);
    DocumentOpening opening;
    if (imageProduct) {
        if (imageExtensions.contains(extension))
            opening.action = DocumentOpening::Action::OpenImageAsPanel;
        else
            opening.refusal = "File Type not supported '" + extension.toUpper() + "'.";
        return opening;
    }
    const QString shown = QString::fromStdString(path);
    if (extension == "qmz")
        opening.action = DocumentOpening::Action::OpenProject;
    else if (extension == "qmn")
        opening.refusal = shown + "\n\nPanel Files can only loaded as part of a Project file.";
    else
        opening.refusal = shown + "\n\nFile Type not supported.";
    return opening;
}

CrashReportSetup crashReportSetup(const std::string& version, const std::string& logFileName) {
    CrashReportSetup setup;
    setup.appVersion = version;
    setup.reportsFolder = CrashReporter::defaultReportsFolder();
    setup.logFileName = logFileName;
    setup.settingsFileName = settingsFilePath().toStdString();
    setup.machineId = getMachineID().toStdString();
    return setup;
}

} // namespace ProgramStart
