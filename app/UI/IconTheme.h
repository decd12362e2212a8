#pragma once
#include "IconThemeCache.h"
#include <QString>
#include <QStringList>
#include <vector>

// One folder of an installed freedesktop icon theme ("actions/22") with the
// sizes its index.theme gives it.
struct IconThemeDirectory {
    QString path;  // relative to the theme's folder
    int size = 0;  // the design size of its pictures
    int scale = 1; // 2 for the "@2x" folders
};

// A picture file of the theme with the design size of its folder.
struct IconThemeFile {
    QString path;
    int size = 0;
};

// An installed icon theme with the themes it inherits, read from its
// index.theme files: finds the picture files of an icon name.
class IconTheme {
public:
    // The theme named `name` in the first of `searchPaths` that holds a
    // folder of that name with an index.theme; invalid when none does.
    static IconTheme load(const QString& name, const QStringList& searchPaths);
    // Where the system keeps icon themes ($XDG_DATA_DIRS/icons, ~/.icons).
    static QStringList standardSearchPaths();

    // The folders of an index.theme text, in its order; unknown keys and
    // malformed lines are skipped.
    static std::vector<IconThemeDirectory> parseDirectories(const QByteArray& indexTheme, QStringList* inherits);

    bool isValid() const { return !m_themes.empty(); }
    QString name() const { return m_themes.empty() ? QString() : m_themes.front().name; }
    // The themes searched, this one first and then those it inherits.
    QStringList themeNames() const;

    // Every picture file of `icon` (SVG or PNG) at scale 1 in the first theme
    // of the chain that has one, smallest design size first.
    std::vector<IconThemeFile> files(const QString& icon) const;
    // The one file the theme would show at `size`: a folder of that size, else
    // the nearest one.
    QString file(const QString& icon, int size) const;

private:
    struct Theme {
        QString name;
        QString folder;
        std::vector<IconThemeDirectory> directories;
        // The theme's own index of its pictures, when it is newer than the
        // theme's folder and every folder it lists; else each folder is asked.
        IconThemeCache cache;
    };
    static IconThemeCache currentCache(const QString& folder);
    std::vector<Theme> m_themes;
};
