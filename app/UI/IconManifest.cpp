/*
 * Turns a text manifest into a lookup from resource names to icon sources. Parsing drops each
 * faulty line with a numbered message and carries on, so one bad line doesn't cost the others. The
 * built-in manifest is parsed once, on first use, and shared afterwards. Parsing and lookup share
 * the same search, which ignores a double-size suffix.
 */
#include "IconManifest.h"
#include <QFile>
#include <QRegularExpression>

IconManifest IconManifest::parse(const QByteArray& text, QStringList* errors) {
    IconManifest manifest;
    const QList<QByteArray> lines = text.split('\n');
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QRegularExpression resourceName(QStringLiteral("^:/[A-Za-z_]+/[A-Za-z0-9_]+$"));
    static const QRegularExpression sourceName(QStringLiteral("^(own:)?[A-Za-z0-9_.+-]+$"));
    auto fail = [&](int number, const QString& why) {
        if (errors) *errors << QStringLiteral("line %1: %2").arg(number).arg(why);
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        QString line = QString::fromUtf8(lines[i]);
        // A '#' cuts the line even inside a field: ":/A/B brush#24" leaves the source "brush" and
        // no size.
        const qsizetype comment = line.indexOf('#');
        if (comment >= 0) line.truncate(comment);
        const QStringList fields = line.split(space, Qt::SkipEmptyParts);
        if (fields.isEmpty()) continue;
        if (fields.size() < 2 || fields.size() > 3) {
            fail(number, QStringLiteral("expected \"resource source [size]\""));
            continue;
        }
        if (!resourceName.match(fields[0]).hasMatch()) {
            fail(number, QStringLiteral("\"%1\" is not a resource name like \":/ToolIcons/ToolBrush\"").arg(fields[0]));
            continue;
        }
        // The pattern admits dots but no slash, so ".." needs its own test: "a.b" passes, "a..b"
        // is refused.
        if (!sourceName.match(fields[1]).hasMatch() || fields[1].contains("..")) {
            fail(number, QStringLiteral("\"%1\" is not an icon or file name").arg(fields[1]));
            continue;
        }
        IconManifestEntry entry;
        entry.resource = fields[0];
        entry.own = fields[1].startsWith(QStringLiteral("own:"));
        // "own:star.svg" is stored as "star.svg" with the flag set; 4 is the length of the prefix.
        entry.source = entry.own ? fields[1].mid(4) : fields[1];
        entry.line = number;
        // Without a third field the entry keeps its default size.
        if (fields.size() == 3) {
            bool ok = false;
            entry.size = fields[2].toInt(&ok);
            if (!ok || entry.size < 4 || entry.size > 512) {
                fail(number, QStringLiteral("\"%1\" is not a size from 4 to 512").arg(fields[2]));
                continue;
            }
        }
        if (entry.source.isEmpty()) {
            fail(number, QStringLiteral("no source"));
            continue;
        }
        // The first listing of a resource wins; later ones are reported and skipped.
        if (manifest.find(entry.resource)) {
            fail(number, QStringLiteral("\"%1\" is listed twice").arg(entry.resource));
            continue;
        }
        manifest.m_entries.push_back(entry);
    }
    return manifest;
}

// Q_INIT_RESOURCE must be expanded outside any namespace, hence a free function.
static void registerIconResources() { Q_INIT_RESOURCE(icons); }

const IconManifest& IconManifest::program() {
    static const IconManifest manifest = [] {
        registerIconResources();
        QFile file(QStringLiteral(":/IconManifest/icons.manifest"));
        // If the resource can't be opened, the manifest stays empty and every lookup gives null.
        return file.open(QIODevice::ReadOnly) ? parse(file.readAll()) : IconManifest();
    }();
    return manifest;
}

// ":/A/B@2x" gives ":/A/B" and sets the flag; other names come back unchanged.
QString IconManifest::baseName(const QString& resource, bool* doubleSize) {
    const bool twice = resource.endsWith(QStringLiteral("@2x"));
    if (doubleSize) *doubleSize = twice;
    return twice ? resource.chopped(3) : resource;
}

// The result points into this manifest's own entries, so it must not outlive them.
const IconManifestEntry* IconManifest::find(const QString& resource) const {
    const QString base = baseName(resource);
    for (const IconManifestEntry& entry : m_entries)
        if (entry.resource == base) return &entry;
    return nullptr;
}
