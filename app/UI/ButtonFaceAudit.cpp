/*
 * Measures whether buttons show anything, by drawing each one into an image and counting the
 * pixels that contrast with its most frequent colour. inspectApplication() picks the buttons,
 * inspect() fills a Face for one of them, and describe() turns a Face into a line of text. The
 * verdict itself is Face::empty(), which needs both no text and too few contrasting pixels. All of
 * it touches widgets, so it has to run on the GUI thread.
 */
#include "UI/ButtonFaceAudit.h"
#include "UI/QWidgetUtils.h"
#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QPixmap>
#include <QTextDocumentFragment>
#include <QWidget>
#include <cmath>

namespace ButtonFaceAudit {

namespace {

// Each channel is made linear before weighting. The weights add up to 1, so black gives 0 and
// white gives 1.
double relativeLuminance(QColor c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// A tab or line break inside a text would split the record that describe() writes, so each becomes
// a space.
QString oneLine(QString text) {
    text.replace(u'\t', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

double contrastRatio(QColor a, QColor b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The order of the colours does not matter, and 0.05 keeps the divisor above zero. White on
    // black gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor faceColour(const QImage& image) {
    if (image.isNull()) return {};
    // This format has one 32-bit value per pixel with a fixed alpha, so a scan line can be read as
    // QRgb and equal colours share one key.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    QRgb best = 0;
    int bestCount = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const int count = ++counts[line[x]];
            // On a tie the colour that reached the count first stays. The row A B B A ends with B:
            // it reaches 2 first, and A's later 2 is not greater.
            if (count > bestCount) {
                bestCount = count;
                best = line[x];
            }
        }
    }
    return QColor::fromRgb(best);
}

int standingOutPixels(const QImage& image, double ratio) {
    if (image.isNull()) return 0;
    const QColor face = faceColour(image);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Few colours in a button: each is judged once.
    QHash<QRgb, bool> judged;
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            auto it = judged.find(line[x]);
            // The face colour has a ratio of 1 with itself, so it is not counted as long as
            // `ratio` is above 1.
            if (it == judged.end()) it = judged.insert(line[x], contrastRatio(QColor::fromRgb(line[x]), face) >= ratio);
            if (*it) ++count;
        }
    }
    return count;
}

Face inspect(QAbstractButton* button) {
    Face face;
    face.button = button;
    // A null button yields a Face without text or pixels, which empty() reports as empty.
    if (!button) return face;
    QStringList path;
    for (const QWidget* w = button; w; w = w->parentWidget()) {
        const QString name = w->objectName();
        // Nameless widgets appear by class name, so a button "save" in an unnamed QWidget in the
        // window "main" reads "main/QWidget/save".
        path.prepend(name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name);
        if (w->isWindow()) break;
    }
    face.path = path.join(u'/');
    face.text = buttonShownText(button);
    face.toolTip = QTextDocumentFragment::fromHtml(button->toolTip()).toPlainText();
    face.rect = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    // grab() draws at the device pixel ratio, so this counts device pixels, while `rect` is in
    // logical ones.
    face.standingOut =
        standingOutPixels(button->grab().toImage(), button->isEnabled() ? neededContrast : neededDisabledContrast);
    return face;
}

std::vector<Face> inspectApplication() {
    std::vector<Face> out;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::ToolTip) continue;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            // findChildren() also descends into dialogs parented to this window. The window() test
            // leaves their buttons to their own turn in the outer loop, so none is listed twice.
            // An empty visible region means the button is clipped away, such as one scrolled out
            // of view.
            if (!button->isVisible() || button->window() != window || button->visibleRegion().isEmpty()) continue;
            out.push_back(inspect(button));
        }
    }
    return out;
}

QString describe(const Face& face) {
    // The line has seven columns whatever the Face holds: without a button the class column stays
    // blank. A rectangle reads like "10,20 32x24", position first and size after.
    const QRect& r = face.rect;
    // Joined rather than filled in with arg(): a "%1" in a text stays as it is.
    return QStringList{face.empty() ? QStringLiteral("empty") : QStringLiteral("ok"),
                       face.path,
                       face.button ? QString::fromLatin1(face.button->metaObject()->className()) : QString(),
                       QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()),
                       oneLine(face.text),
                       oneLine(face.toolTip),
                       QString::number(face.standingOut)}
        .join(u'\t');
}

} // namespace ButtonFaceAudit
