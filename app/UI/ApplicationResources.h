#pragma once
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

// What the application takes from its resources at start-up and for its
// dialogs: fonts, the window icon, the small title picture.
namespace ApplicationResources {

// Adds every "*.ttf" and "*.otf" file of `resourcesFolder` + "/Fonts/";
// returns the font database's ids of those it took (broken files are
// skipped).
QList<int> addResourceFonts(const QString& resourcesFolder);
// The families the style sheets and palettes name ("Heebo", "Lato",
// "Arial") that neither the resources nor the system hold are drawn with the
// first installed face of their metrics (Roboto for Heebo, an Arial-metric
// face for the others) instead of the system's default, which is wider and
// cuts the texts sized for them.
// Returns the families it substituted.
QStringList substituteMissingFonts();

// The program icon at 256 and 128 pixels, and the window-sized one at 32
// pixels on a high-density primary screen (`primaryScreenRatio` above 1),
// else scaled to 16 pixels. A ratio of 0 means no primary screen.
QIcon windowIcon(double primaryScreenRatio);

// The device pixel ratio of the screen under the widget's centre; 1 for
// no widget or no screen there.
double devicePixelRatio(const QWidget* widget);

struct SmallTitle {
    QString file;
    // 0: no ratio mark.
    double ratio = 0;
    bool operator==(const SmallTitle&) const = default;
};
// The dialogs' small title picture for the screen ratio: 1.25, 1.5, any
// other ratio but 1 uses the @2x picture; 1 the plain one.
SmallTitle smallTitle(const QString& resourcesFolder, bool imageProduct, double ratio);
// Loads the picture for the screen under `label` into it.
void setSmallTitlePixmap(QLabel* label, const QString& resourcesFolder, bool imageProduct);

} // namespace ApplicationResources
