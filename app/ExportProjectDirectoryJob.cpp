#include "ExportProjectDirectoryJob.h"
#include "ExportRules.h"
#include "Project.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QExportProgressBarThread", text); }

std::string quoted(const QString& text) { return "\"" + QDir::toNativeSeparators(text).toStdString() + "\""; }

} // namespace

bool ExportProjectDirectoryJob::copyDirectory(const QString& source, const QString& destination, std::string& error) {
    const QDir from(source);
    if (!from.exists()) return true;
    if (!QDir().mkpath(destination)) {
        error += "Could not make the folder " + quoted(destination) + ".\n";
        return false;
    }
    for (const QString& name : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort))
        if (!copyDirectory(source + "/" + name, destination + "/" + name, error)) return false;
    for (const QString& name : from.entryList(QDir::Files, QDir::NoSort)) {
        QFile file(source + "/" + name);
        if (!file.copy(destination + "/" + name)) {
            error += "Could not copy " + quoted(source + "/" + name) + ": " + file.errorString().toStdString() + ".\n";
            return false;
        }
    }
    return true;
}

void ExportProjectDirectoryJob::run(ExportContext& c) {
    if (c.setLabel) c.setLabel(tr("Exporting Project Directory..."));
    const QString source = c.project ? ExportRules::projectFolder(*c.project) : QString();
    const QString destination = ExportRules::projectCopyPath(c.options);
    auto fail = [&](const std::string& text) { c.error(text); };
    if (source.isEmpty()) {
        fail("The project was not copied: it has never been saved, so it has no folder yet.\n");
    } else if (ExportRules::isInsideFolder(destination, source)) {
        fail("The project was not copied: " + quoted(destination) + " lies inside the project's own folder " +
             quoted(source) + ". Choose an export location outside it.\n");
    } else {
        // Built beside the destination, then swapped in: never half a copy
        // under the destination's name.
        const QString temporary = destination + ".temp-" + QUuid::createUuid().toString(QUuid::Id128).left(8);
        const QString previous = destination + ".old-" + QUuid::createUuid().toString(QUuid::Id128).left(8);
        std::string error;
        bool ok = copyDirectory(source, temporary, error);
        const bool existed = ok && QFileInfo::exists(destination);
        if (ok && existed && !QDir().rename(destination, previous)) {
            error += "Could not replace the earlier copy " + quoted(destination) + ".\n";
            ok = false;
        }
        if (ok && !QDir().rename(temporary, destination)) {
            error += "Could not move the copy into place at " + quoted(destination) + ".\n";
            ok = false;
            if (existed) QDir().rename(previous, destination);
        }
        if (ok && existed) QDir(previous).removeRecursively();
        if (!ok) {
            QDir(temporary).removeRecursively();
            fail("The project was not copied to " + quoted(destination) + ":\n" + error);
        }
    }
    c.advance();
}
