#pragma once
#include "IconTheme.h"
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <vector>

class IconManifest;

// The pictures the program names by resource path (":/ToolIcons/ToolBrush"),
// found through the icon manifest in the installed Breeze Dark theme or among
// our own SVGs; pictures compiled in as files (":/PaletteIcons/moveSymbol")
// are found as they are.
struct ResourcePicture {
    std::vector<IconThemeFile> files; // every design size, smallest first
    QSize size;                       // the natural size in logical pixels
    QString problem;                  // why nothing was found

    bool isValid() const { return !files.empty(); }
};

// The theme the program's icons come from; the first call that finds it
// missing logs one line naming the package to install.
const IconTheme& programIconTheme();
QString programIconThemeName();

// Where a resource's picture comes from, with this manifest and theme.
ResourcePicture findResourcePicture(const QString& resource, const IconManifest& manifest, const IconTheme& theme);
// The same with the program's manifest and theme.
ResourcePicture findResourcePicture(const QString& resource);
bool resourcePictureExists(const QString& resource);

// A scalable icon of the resource; null when its picture is missing.
QIcon resourceIcon(const QString& resource);
// The resource's picture at `size` logical pixels (its natural size when
// empty) drawn for the pixel ratio; a "@2x" name is drawn at ratio 2. Null
// when the picture is missing.
QPixmap resourcePicture(const QString& resource, qreal ratio, QSize size = {});
