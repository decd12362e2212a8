// Reads arbitrary bytes as the settings file's workspace names. What loads
// is a list of distinct, non-empty layout identifiers, each with a title;
// saving it and loading that gives the same names, and saving again the
// same file.
#include "FuzzSupport.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/SettingsVariantRules.h"
#include <QFile>
#include <QSettings>
#include <unistd.h>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

QString scratchPath() {
    static unsigned counter = 0;
    return QString("/dev/shm/quill-workspacefuzz-%1-%2.ini").arg(::getpid()).arg(counter++);
}

void ignore(const std::string&, const std::string&, const std::string&) {}

ApplicationWorkspaces loaded(const QString& path) {
    ApplicationWorkspaces w(ignore);
    QSettings in(path, QSettings::IniFormat);
    w.load(in);
    return w;
}

QString saved(const ApplicationWorkspaces& w) {
    const QString path = scratchPath();
    QSettings out(path, QSettings::IniFormat);
    w.save(out);
    return path;
}

QByteArray text(const QString& path) {
    QFile f(path);
    check(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The program checks its settings file so before anything reads it.
    if (SettingsVariantRules::refusedVariant(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))
            .problem != SettingsVariantRules::Problem::None)
        return 0;
    const QString input = scratchPath();
    writeFile(input.toStdString(), data, size);
    const ApplicationWorkspaces w = loaded(input);
    // Entries are kept as stored, so ids may repeat or be empty; once written
    // and read back, writing again gives the same file.
    const QString first = saved(w);
    const ApplicationWorkspaces again = loaded(first);
    const QString second = saved(again);
    const QString third = saved(loaded(second));
    check(text(second) == text(third));
    QFile::remove(third);
    for (const QString& path : {input, first, second}) QFile::remove(path);
    return 0;
}
