#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Where a picture the program names by resource (":/ToolIcons/ToolBrush")
// comes from: an icon of the installed theme, or one of our own SVGs.
struct IconManifestEntry {
    QString resource;
    QString source; // a theme icon name, or our own SVG's file name
    bool own = false;
    int size = 0; // the natural size in pixels; 0: the picture's own
    int line = 0;
};

// The manifest: one line per resource, "resource source [size]", where the
// source is a theme icon name or "own:" and one of our SVG files; "#" starts
// a comment.
class IconManifest {
public:
    // Reads a manifest; a bad line is reported in `errors` with its number
    // and left out.
    static IconManifest parse(const QByteArray& text, QStringList* errors = nullptr);
    // The program's own manifest, compiled in.
    static const IconManifest& program();
    // Where the program's own SVGs are compiled in.
    static QString ownFolder() { return QStringLiteral(":/OwnIcons/"); }
    // The resource name without its "@2x" ending, and whether it had one.
    static QString baseName(const QString& resource, bool* doubleSize = nullptr);

    // The entry of a resource name ("@2x" names find the 1x entry).
    const IconManifestEntry* find(const QString& resource) const;
    const std::vector<IconManifestEntry>& entries() const { return m_entries; }

private:
    std::vector<IconManifestEntry> m_entries;
};
