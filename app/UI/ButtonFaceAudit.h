#pragma once
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <vector>

class QAbstractButton;
class QWidget;

// Whether a person sees something on each visible button: its text, or a
// picture that stands out from the button's own face. The end-to-end check
// of the icons reads it through the development probe.
namespace ButtonFaceAudit {

// A picture needs this many pixels at 3:1 luminance contrast with the face.
// A disabled button is dimmed on purpose (contrast rules exempt inactive
// controls): its picture need only be there, at 1.5:1.
constexpr int neededPixels = 20;
constexpr double neededContrast = 3.0;
constexpr double neededDisabledContrast = 1.5;

struct Face {
    QPointer<QAbstractButton> button;
    QString path;    // object names from the window down
    QString text;    // the text it draws, mnemonics taken out
    QString toolTip; // plain text
    int standingOut = 0;
    QRect rect; // global, logical pixels

    bool empty() const { return text.isEmpty() && standingOut < neededPixels; }
};

// WCAG's contrast ratio of two colours (1 to 21).
double contrastRatio(QColor a, QColor b);
// The most frequent colour of the image: the face a picture lies on.
QColor faceColour(const QImage& image);
// Pixels of the image at `ratio` contrast or more with its face colour.
int standingOutPixels(const QImage& image, double ratio = neededContrast);

// The button drawn as it is on screen, judged.
Face inspect(QAbstractButton* button);
// Every visible button of the visible windows.
std::vector<Face> inspectApplication();
// One line: "empty" or "ok", the path, class, rectangle, text, tooltip and
// the count of pixels standing out, tab separated.
QString describe(const Face& face);

} // namespace ButtonFaceAudit
