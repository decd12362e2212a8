#pragma once
#include <QPixmap>
#include <QString>

// The pictures of the start screens and the wizards, in the resources
// folder's "Pixmaps-Qt" (or the paint product's "PixmapsPaint-Qt") folder.
// They are named as PNG files ("dialogs/LargeWizardBackground@2x.png"); our
// own artwork is SVG beside that name ("dialogs/LargeWizardBackground.svg"),
// drawn at its own size for the screen's pixel ratio.
namespace WelcomePictures {

// The folder with "/" separators and a trailing "/".
QString folder(bool paintProduct);
// The file that holds a picture: the named one, else its SVG; empty when
// neither exists.
QString file(const QString& folder, const QString& name);
// The picture drawn for `ratio`; a "@2x" PNG has ratio 2. Null when missing
// or unreadable.
QPixmap picture(const QString& folder, const QString& name, qreal ratio);

} // namespace WelcomePictures
