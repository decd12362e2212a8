/*
 * Copies the project folder in two stages. copyDirectory() fills a temporary folder next to the
 * destination; run() then renames that folder into place, or, when the destination already exists,
 * looks for clashes with findClash() and moves the files over with mergeInto(). The helpers append
 * their reasons to one error string, which run() reports as a single message.
 */
#include "ExportProjectDirectoryJob.h"
#include "ExportRules.h"
#include "Project.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <filesystem>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QExportProgressBarThread", text); }

std::string quoted(const QString& text) { return "\"" + QDir::toNativeSeparators(text).toStdString() + "\""; }

// QFile::encodeName gives the bytes Qt itself uses for file names, so both libraries address the
// same file.
std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// A staged entry whose namesake in the destination is of the other kind
// (a file where the copy has a folder, or the reverse) cannot be merged
// without deleting the person's entry: found before anything moves.
bool findClash(const QString& staged, const QString& destination, std::string& error) {
    // Walks the staged tree, not the destination, so entries found only in the destination are
    // never looked at. Stops at the first clash.
    const QDir from(staged);
    for (const QString& name : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort)) {
        const QFileInfo there(destination + "/" + name);
        if (there.exists() && !there.isDir()) {
            error += "The export folder holds a file " + quoted(there.filePath()) +
                     " where the project has a folder. Rename or move it.\n";
            return true;
        }
        if (findClash(staged + "/" + name, destination + "/" + name, error)) return true;
    }
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
        const QFileInfo there(destination + "/" + name);
        // isDir() follows links, so a link to a folder has to be let through explicitly: the
        // rename in mergeInto() replaces the link itself, not the folder behind it.
        if (there.isDir() && !there.isSymLink()) {
            error += "The export folder holds a folder " + quoted(there.filePath()) +
                     " where the project has a file. Rename or move it.\n";
            return true;
        }
    }
    return false;
}

// Moves every staged entry into the destination: a file replaces its
// namesake in one rename, every other entry of the destination stays.
bool mergeInto(const QString& staged, const QString& destination, std::string& error) {
    const QDir from(staged);
    // mkpath also succeeds when the folder is already there, which is the usual case in a merge.
    if (!QDir().mkpath(destination)) {
        error += "Could not make the folder " + quoted(destination) + ".\n";
        return false;
    }
    for (const QString& name : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort))
        if (!mergeInto(staged + "/" + name, destination + "/" + name, error)) return false;
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
        std::error_code failure;
        // std::filesystem::rename replaces an existing file, where QFile::rename would refuse. The
        // error_code overload reports a failure without throwing.
        std::filesystem::rename(fsPath(staged + "/" + name), fsPath(destination + "/" + name), failure);
        if (failure) {
            error += "Could not put " + quoted(destination + "/" + name) + " in place: " + failure.message() + ".\n";
            return false;
        }
    }
    return true;
}

} // namespace

bool ExportProjectDirectoryJob::copyDirectory(const QString& source, const QString& destination, std::string& error) {
    const QDir from(source);
    // A missing source counts as an empty one: nothing is copied and no destination folder is
    // made.
    if (!from.exists()) return true;
    if (!QDir().mkpath(destination)) {
        error += "Could not make the folder " + quoted(destination) + ".\n";
        return false;
    }
    for (const QString& name : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort))
        if (!copyDirectory(source + "/" + name, destination + "/" + name, error)) return false;
    for (const QString& name : from.entryList(QDir::Files, QDir::NoSort)) {
        QFile file(source + "/" + name);
        // QFile::copy does not overwrite, so a file already present at the destination ends the
        // copy with an error. run() therefore passes a newly named folder.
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
        // A context without a project ends up here too, since its source path stays empty.
        fail("The project was not copied: it has never been saved, so it has no folder yet.\n");
    } else if (ExportRules::isInsideFolder(destination, source)) {
        // The temporary folder would lie inside the source as well, and copyDirectory() makes its
        // destination before listing the source, so the copy would descend into itself.
        fail("The project was not copied: " + quoted(destination) + " lies inside the project's own folder " +
             quoted(source) + ". Choose an export location outside it.\n");
    } else {
        // Built beside the destination first, so a copy that fails half-way
        // leaves the destination as it was. An existing destination is
        // merged into: the project's files replace their namesakes, the
        // person's other files there stay.
        const QString temporary = destination + ".temp-" + QUuid::createUuid().toString(QUuid::Id128).left(8);
        // The name gets eight hex digits of a new UUID, as in "Film.temp-1a2b3c4d" for "Film".
        // Being in the same parent folder lets the finished copy be moved by renaming instead of
        // copying again.
        std::string error;
        bool ok = copyDirectory(source, temporary, error);
        // Remembered before the rename below, which makes the destination exist; asking again
        // afterwards would start a merge from a temporary folder that is gone.
        const bool existed = ok && QFileInfo::exists(destination);
        if (ok && !existed && !QDir().rename(temporary, destination)) {
            error += "Could not move the copy into place at " + quoted(destination) + ".\n";
            ok = false;
        }
        // The order matters: findClash() returns true for a clash, and the && then skips
        // mergeInto() before any file has moved.
        if (ok && existed) ok = !findClash(temporary, destination, error) && mergeInto(temporary, destination, error);
        // After a plain rename nothing is left here. A merge moves only files and leaves the
        // staged folders behind, and a failed copy leaves its partial tree.
        if (QFileInfo::exists(temporary)) QDir(temporary).removeRecursively();
        if (!ok) fail("The project was not copied to " + quoted(destination) + ":\n" + error);
    }
    // Reached on every branch, refusals included, so the one step reserved by progressSteps() is
    // always used.
    c.advance();
}
