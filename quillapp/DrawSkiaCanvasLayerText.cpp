/*
 * Turns a styled text into positioned lines, paints them into a layer's pixel tiles and converts
 * between caret locations and points. generateParagraphs does the layout: RunTable finds the style
 * run of each stretch of text, StyleBuilder turns character sheets into Qt formats, and each
 * paragraph gets a QTextLayout whose lines are placed by hand. The result is a Paragraphs object,
 * which rasterizeToLayer and the cursor methods take as input, so layout must come first. Layout,
 * bounds and carets are all in text space; only rasterizeToLayer applies the text's transform.
 * Callers speak in grapheme locations, while runs and layouts count UTF-16 units, and GraphemeText
 * converts between the two.
 */
#include "DrawSkiaCanvasLayerText.h"
#include "CharacterStyleSheet.h"
#include "Font.h"
#include "GraphemeText.h"
#include "Layer.h"
#include "LayerText.h"
#include "Matrix2D.h"
#include "ParagraphStyleSheet.h"
#include "QuillCoreStreams.h"
#include "TextFontResolver.h"
#include "Tile.h"
#include "TileUtils.h"
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

using LayerTextTypes::CharacterStyleSheet;
using LayerTextTypes::FontBaseline;
using LayerTextTypes::FontCaps;
using LayerTextTypes::ParagraphStyleSheet;
using LayerTextTypes::TextAlignment;

namespace {

// Point text: lines end only at breaks, so a line never reaches this width.
constexpr qreal kLineWidth = 1.0e6;
// Positions stay well inside the range of Qt's fixed-point layout numbers.
constexpr qreal kMaxExtent = 1.0e6;
constexpr int kTile = TileUtils::tileSize;
const QColor kSelectionColor(64, 128, 255, 110);
// Photoshop's font for invisible characters: in every imported font set,
// never drawn.
const char* const kInvisibleFont = "AdobeInvisFont";

// Font sizes in the text model are points at 72 per inch, so one point is
// one pixel of text space, while Qt turns point sizes into pixels at its
// default resolution. (Laying out against a 72-dpi device instead loses
// absolute letter spacing in Qt 6.4, which scales it by an integer ratio
// of resolutions.)
qreal qtPointsPerPixel() {
    // Asks for 72 points and sees how many pixels come out. At 96 dpi that is 96 pixels, so the
    // factor is 0.75: a 48-pixel size is requested as 36 points, which Qt turns back into 48
    // pixels.
    QFont probe(TextFontResolver::defaultFamilyName);
    probe.setPointSizeF(72);
    const int dpi = QFontInfo(probe).pixelSize();
    return dpi > 0 ? 72.0 / dpi : 1.0;
}

qreal finiteOr(qreal v, qreal fallback) { return std::isfinite(v) ? v : fallback; }
// NaN and infinities become 0, not the limit, so a broken indent or spacing acts as if it were
// absent.
qreal clampExtent(qreal v) { return std::clamp(finiteOr(v, 0.0), -kMaxExtent, kMaxExtent); }

// Channels are clamped to 0..1 and a non-finite one counts as 0, so a broken alpha gives a
// transparent colour.
QColor toColor(float r, float g, float b, float a) {
    const auto c = [](float v) { return std::isfinite(v) ? std::clamp(double(v), 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(float(c(r)), float(c(g)), float(c(b)), float(c(a)));
}

// Run lengths count UTF-16 units. Units past the last run belong to it.
class RunTable {
public:
    // Stores running totals: lengths 3, 0, 2 become ends 3, 3, 5. Negative lengths count as 0,
    // which keeps the ends ascending as the binary search in at() requires, and 64 bits keep the
    // sum of many large lengths from overflowing.
    explicit RunTable(const std::deque<int>& lengths) {
        _ends.reserve(lengths.size());
        int64_t end = 0;
        for (int n : lengths) {
            end += std::max(n, 0);
            _ends.push_back(end);
        }
    }
    int count() const { return static_cast<int>(_ends.size()); }
    int64_t start(int i) const { return i == 0 ? 0 : _ends[size_t(i) - 1]; }
    int64_t end(int i) const { return _ends[size_t(i)]; }
    // The run holding the unit; -1 without runs.
    int at(int64_t unit) const {
        if (_ends.empty()) return -1;
        // The first end greater than the unit marks its run, so a unit equal to an end belongs to
        // a later run and empty runs are passed over. With ends 3, 3, 5, unit 3 lands in run 2.
        const auto it = std::upper_bound(_ends.begin(), _ends.end(), unit);
        return it == _ends.end() ? count() - 1 : static_cast<int>(it - _ends.begin());
    }
    // Calls f(run, from, to) for the pieces of [from, to) in run order; the
    // piece past the last run goes to the last run.
    template <class F>
    void forEach(int64_t from, int64_t to, F f) const {
        if (from >= to) return;
        if (_ends.empty()) {
            f(-1, from, to);
            return;
        }
        // With ends 3, 3, 5 the range [1, 7) gives (0, 1, 3) and (2, 3, 7): the empty run 1 is
        // skipped, and the last run stretches to the end of the range.
        for (int i = at(from); i < count() && from < to; ++i) {
            const int64_t stop = i == count() - 1 ? to : std::min(to, end(i));
            if (stop > from) f(i, from, stop);
            from = std::max(from, stop);
        }
    }

private:
    std::vector<int64_t> _ends;
};

// What one character style draws with.
struct RunStyle {
    QTextCharFormat format;
    qreal size = 48;
    bool autoLeading = true;
    qreal leading = 0;
    // How far ink may reach beyond the line box (italics, strokes, shifts).
    qreal inkMargin = 0;

    // Automatic leading is a multiple of the font size, so a factor of 1.2 at size 50 gives 60. A
    // fixed leading is returned as it stands, because build() has already switched unusable ones
    // to automatic.
    qreal lineLeading(const ParagraphStyleSheet& paragraph) const {
        if (autoLeading) {
            const qreal factor = std::clamp(finiteOr(paragraph.autoLeadingValue(), 1.2), 0.0, 100.0);
            return factor * size;
        }
        return leading;
    }
};

// Converts character sheets into RunStyles for one text. It keeps a reference to that text's font
// set, so the text must outlive it, and it measures the point factor and resolves each font index
// once for all runs.
class StyleBuilder {
public:
    explicit StyleBuilder(const LayerText& text) : _fonts(text.fontSet()), _pointsPerPixel(qtPointsPerPixel()) {}

    // A null sheet is built from a default CharacterStyleSheet, so every run gets a usable style.
    RunStyle build(const CharacterStyleSheet* sheet) {
        const CharacterStyleSheet fallback;
        const CharacterStyleSheet& s = sheet ? *sheet : fallback;
        RunStyle style;
        const qreal requested = s.fontSize();
        // Written as a negated comparison so that NaN is caught along with zero and negative
        // sizes. Such text is laid out at size 1 in a transparent colour: it shows nothing, but
        // its characters keep their places for carets and run offsets.
        const bool invisible = !(requested > 0) || !std::isfinite(requested);
        style.size = invisible ? 1.0 : std::min(requested, qreal(DrawSkiaCanvasLayerText::maxFontSize));

        QFont font = fontFor(s.fontIndex());
        const qreal vertical = std::clamp(finiteOr(s.verticalScale(), 1.0), 0.01, 100.0);
        const qreal horizontal = std::clamp(finiteOr(s.horizontalScale(), 1.0), 0.01, 100.0);
        // Qt has no separate vertical scale, so that goes into the font size and the stretch makes
        // up the difference in width. Size 40 with vertical 2 and horizontal 1 becomes an 80-pixel
        // font at stretch 50, as wide as the unscaled text and twice as tall.
        font.setPointSizeF(std::clamp(style.size * vertical, 1.0, qreal(DrawSkiaCanvasLayerText::maxFontSize)) *
                           _pointsPerPixel);
        font.setStretch(std::clamp(int(std::lround(100.0 * horizontal / vertical)), 1, 4000));
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(s.autoKerning());
        // Tracking is in thousandths of an em.
        const qreal tracking = std::clamp(qreal(s.tracking()) / 1000.0, -1.0, 10.0);
        // Based on the unscaled size: tracking 50 at size 40 adds 0.05 * 40 = 2 pixels after each
        // character.
        if (tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, tracking * style.size);
        if (s.fontCaps() == FontCaps::AllCaps) font.setCapitalization(QFont::AllUppercase);
        if (s.fontCaps() == FontCaps::SmallCaps) font.setCapitalization(QFont::SmallCaps);
        font.setUnderline(s.underline());
        font.setStrikeOut(s.strikethrough());
        if (s.fauxItalic() && !font.italic()) {
            // A style name pins the face; drop it so the slant can be had.
            font.setStyleName(QString());
            font.setItalic(true);
        }
        style.format.setFont(font, QTextCharFormat::FontPropertiesAll);

        G3D::Color4 fill;
        s.fillColor(fill);
        const QColor fillColor = toColor(fill.r, fill.g, fill.b, fill.a);
        // Unfilled text needs an explicit transparent foreground, since a format without one would
        // be drawn in the painter's pen colour. A stroke set below still shows around it.
        style.format.setForeground(invisible || !s.fillFlag() ? QColor(Qt::transparent) : fillColor);
        qreal outline = 0;
        // A format has a single text outline, shared by the stroke and faux bold, so a stroked run
        // is not thickened as well. The pen is never wider than the font size, which also bounds
        // the ink margin.
        if (!invisible && s.strokeFlag() && s.outlineWidth() > 0 && std::isfinite(s.outlineWidth())) {
            G3D::Color4 stroke;
            s.strokeColor(stroke);
            outline = std::min(qreal(s.outlineWidth()), style.size);
            QPen pen(toColor(stroke.r, stroke.g, stroke.b, stroke.a), outline);
            pen.setJoinStyle(Qt::RoundJoin);
            style.format.setTextOutline(pen);
        } else if (!invisible && s.fauxBold() && s.fillFlag()) {
            // Faux bold thickens the glyphs the face has, as Photoshop does.
            outline = style.size / 30.0;
            QPen pen(fillColor, outline);
            pen.setJoinStyle(Qt::RoundJoin);
            style.format.setTextOutline(pen);
        }
        if (s.fontBaseline() == FontBaseline::Superscript)
            style.format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        if (s.fontBaseline() == FontBaseline::Subscript)
            style.format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        // Qt takes the baseline offset as a percentage of the font height, so a shift of 6 at
        // height 48 becomes 12.5. Superscript and subscript runs keep the position Qt gives them
        // and ignore the shift.
        const qreal shift = std::clamp(finiteOr(s.baselineShift(), 0.0), -style.size * 10, style.size * 10);
        if (shift != 0 && s.fontBaseline() == FontBaseline::Normal) {
            const qreal height = QFontMetricsF(font).height();
            if (height > 0) style.format.setBaselineOffset(100.0 * shift / height);
        }

        // A leading that is zero, negative or not finite falls back to automatic. The value stored
        // on the next line may then be meaningless, but lineLeading does not read it.
        style.autoLeading = s.autoLeading() || !(s.leading() > 0) || !std::isfinite(s.leading());
        style.leading = std::min(qreal(s.leading()), qreal(DrawSkiaCanvasLayerText::maxFontSize) * 10);
        // rasterizeToLayer picks its tiles from line boxes widened by this margin, so making it
        // too small would cut glyphs off at tile edges.
        style.inkMargin = style.size * 0.5 + outline + std::abs(shift);
        return style;
    }

private:
    // An index outside the font set, or one with a null entry, resolves the name of a default
    // Font. That result is cached under the index too, so each index asks the resolver once per
    // builder.
    QFont fontFor(int index) {
        if (const auto it = _resolved.find(index); it != _resolved.end()) return it->second;
        const bool valid = index >= 0 && size_t(index) < _fonts.size() && _fonts[size_t(index)];
        const std::string name = valid ? _fonts[size_t(index)]->name() : LayerTextTypes::Font().name();
        const QFont font = TextFontResolver::shared().resolve(name).font;
        _resolved.emplace(index, font);
        return font;
    }

    const std::deque<std::shared_ptr<LayerTextTypes::Font>>& _fonts;
    const qreal _pointsPerPixel;
    std::map<int, QFont> _resolved;
};

// Where a line starts for its alignment about x = 0.
qreal alignedX(TextAlignment alignment, qreal width, qreal startIndent, qreal endIndent) {
    // Point text has no column, so x = 0 is the axis. A width of 100 with a start indent of 20 and
    // no end indent begins at (20 - 0 - 100) / 2 = -40 when centred, at -100 when right-aligned,
    // where the start indent plays no part, and at 20 otherwise.
    switch (static_cast<int>(alignment)) {
        case 1:                                               // centre
        case 4: return (startIndent - endIndent - width) / 2; // justified, last line centred
        case 2:                                               // right
        case 5: return -width - endIndent;                    // justified, last line right
        default: return startIndent;
    }
}

// Union of rectangles that remembers whether it has received one. The first replaces the initial
// zeros, so a box around 100..120 does not stretch back to the origin.
struct Box {
    qreal left = 0, top = 0, right = 0, bottom = 0;
    bool valid = false;
    void add(const QRectF& r) {
        if (!valid) {
            left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
            valid = true;
            return;
        }
        left = std::min(left, r.left()), top = std::min(top, r.top());
        right = std::max(right, r.right()), bottom = std::max(bottom, r.bottom());
    }
    QRectF rect() const { return valid ? QRectF(QPointF(left, top), QPointF(right, bottom)) : QRectF(); }
};

// Tiles hold straight alpha; QPainter draws premultiplied.
void unpremultiply(const uchar* from, uchar* to, int pixels) {
    for (int i = 0; i < pixels; ++i, from += 4, to += 4) {
        const int a = from[3];
        // Opaque pixels are the same in both forms, and clear ones must not reach the division by
        // alpha below.
        if (a == 255 || a == 0) {
            std::memcpy(to, from, 4);
            continue;
        }
        // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap
        // matters when a colour byte exceeds its alpha, since the result would wrap around in a
        // uchar.
        for (int c = 0; c < 3; ++c) to[c] = uchar(std::min(255, (from[c] * 255 + a / 2) / a));
        to[3] = uchar(a);
    }
}

// The highlight of the selected graphemes [from, to) (units) on one line:
// one box per grapheme between its carets, joined where they touch, so that
// right-to-left pieces show where they are drawn. (Qt's own selection
// drawing clips to the whole line width, which takes seconds under a
// rotation.)
void addSelection(QPainterPath& path, const GraphemeText& text, const QTextLine& line, int blockStart, int from,
                  int to) {
    std::vector<std::pair<qreal, qreal>> spans;
    // The range counts units of the whole text, and subtracting blockStart gives the positions the
    // layout uses. The caller clips the selection to each line, so a line outside it arrives with
    // from >= to and adds nothing. A grapheme that begins before from is skipped, not cut.
    for (int location = text.locationOfUnit(from); location < text.graphemeCount(); ++location) {
        const int a = text.unitOfLocation(location), b = text.unitOfLocation(location + 1);
        if (a >= to) break;
        if (a < from) continue;
        const qreal x0 = line.cursorToX(a - blockStart), x1 = line.cursorToX(b - blockStart);
        spans.emplace_back(std::min(x0, x1), std::max(x0, x1));
    }
    // Spans 0-10, 10-25 and 40-50 become 0-25 and 40-50, with 0.01 allowed for rounding between
    // neighbours. Joining also matters for filling: a QPainterPath fills odd-even by default, so
    // overlapping boxes on a line would leave holes.
    std::sort(spans.begin(), spans.end());
    const qreal top = line.y(), height = line.ascent() + line.descent();
    for (size_t i = 0; i < spans.size();) {
        qreal left = spans[i].first, right = spans[i].second;
        for (++i; i < spans.size() && spans[i].first <= right + 0.01; ++i) right = std::max(right, spans[i].second);
        if (right > left) path.addRect(QRectF(left, top, right - left, height));
    }
}

} // namespace

struct ParagraphBlock {
    std::unique_ptr<QTextLayout> layout;
    int start = 0; // first unit
    int end = 0;   // unit after the last character, before the break
};

// One visual line: an index into ParagraphsData::blocks, the line's number within that block's
// layout, and its box for clicks and bounds in text space.
struct ParagraphLine {
    int block = 0;
    int line = 0;
    QRectF box;
};

struct ParagraphsData {
    GraphemeText text;
    std::vector<ParagraphBlock> blocks;
    std::vector<ParagraphLine> lines;
    QRectF bounds;
    QRectF inkBounds;
    // The selection highlight, drawn behind the text.
    QPainterPath selection;
    // Guards caretCache, which const methods fill on demand, so hit tests on a shared Paragraphs
    // may run from several threads.
    mutable std::mutex caretMutex;
    // Keyed by the line's index in lines; each entry pairs a caret x with its location. A std::map
    // keeps references to its values valid when others are inserted, which lets caretsOf return
    // one after releasing the lock.
    mutable std::map<ptrdiff_t, std::vector<std::pair<qreal, int>>> caretCache;

    // The block holding a unit (block ends count as inside).
    const ParagraphBlock* blockOf(int unit) const {
        // For "ab\rcd" the blocks cover 0 to 2 and 3 to 5. Unit 2, the caret before the break,
        // thus belongs to the first paragraph, and the break itself keeps neighbouring ranges from
        // sharing a unit.
        for (const ParagraphBlock& b : blocks) {
            if (unit >= b.start && unit <= b.end) return &b;
        }
        return blocks.empty() ? nullptr : &blocks.back();
    }

    // The location whose caret lies nearest x on a line. Qt's own
    // xToCursor can land inside clusters and jumps about in them.
    int locationOnLine(const ParagraphLine& l, qreal x) const {
        // Reading front() relies on caretsOf giving at least one caret. The strict comparison
        // below keeps the earlier location when two carets are equally far away.
        const std::vector<std::pair<qreal, int>>& carets = caretsOf(l);
        int best = carets.front().second;
        qreal bestDistance = std::abs(carets.front().first - x);
        for (const auto& [caretX, location] : carets) {
            if (std::abs(caretX - x) < bestDistance) {
                best = location;
                bestDistance = std::abs(caretX - x);
            }
        }
        return best;
    }

    // Caret x of every location on a line, worked out on first use: each
    // caret costs a walk along the line.
    const std::vector<std::pair<qreal, int>>& caretsOf(const ParagraphLine& l) const {
        // The line must be an element of lines, since its address is turned into the cache key. An
        // empty vector means not worked out yet, which is why the fallback at the end always
        // leaves one entry.
        std::lock_guard<std::mutex> lock(caretMutex);
        std::vector<std::pair<qreal, int>>& carets = caretCache[&l - lines.data()];
        if (!carets.empty()) return carets;
        const ParagraphBlock& b = blocks[size_t(l.block)];
        const QTextLine line = b.layout->lineAt(l.line);
        int from = line.textStart(), to = from + line.textLength();
        // A line ending in a line break keeps its last caret before it.
        if (to > from && b.layout->text().at(to - 1) == QChar::LineSeparator) --to;
        // Starts at the grapheme holding the line's first unit, which may begin before the line
        // and is then skipped. The bound includes graphemeCount() itself, because the caret after
        // the last character is a location too.
        for (int location = text.locationOfUnit(b.start + from); location <= text.graphemeCount(); ++location) {
            const int unit = text.unitOfLocation(location) - b.start;
            if (unit > to) break;
            if (unit >= from) carets.emplace_back(line.cursorToX(unit), location);
        }
        // Reached when no grapheme boundary falls on the line; its start then serves as the only
        // caret.
        if (carets.empty()) carets.emplace_back(line.cursorToX(from), text.locationOfUnit(b.start + from));
        return carets;
    }

    const ParagraphLine* nearestLine(qreal y) const {
        const ParagraphLine* best = nullptr;
        qreal bestDistance = 0;
        for (const ParagraphLine& l : lines) {
            // Zero anywhere inside the box, otherwise the gap to its nearer edge. Where boxes
            // overlap or are equally near, the upper entry in reading order wins; null comes back
            // only when there are no lines.
            const qreal distance = y < l.box.top() ? l.box.top() - y : y > l.box.bottom() ? y - l.box.bottom() : 0;
            if (!best || distance < bestDistance) {
                best = &l;
                bestDistance = distance;
            }
        }
        return best;
    }
};

Paragraphs::Paragraphs() : d(std::make_unique<ParagraphsData>()) {}
Paragraphs::~Paragraphs() = default;

int Paragraphs::graphemeCount() const { return d->text.graphemeCount(); }
int Paragraphs::lineCount() const { return static_cast<int>(d->lines.size()); }

G3D::Rect2D Paragraphs::bounds() const {
    if (d->lines.empty()) return G3D::Rect2D::empty();
    const QRectF& r = d->bounds;
    return G3D::Rect2D::xyxy(float(r.left()), float(r.top()), float(r.right()), float(r.bottom()));
}

// The layouts' lines already carry their positions, so everything is drawn at the origin and the
// painter's transform alone decides where the text lands.
void Paragraphs::draw(QPainter& painter) const {
    if (!d->selection.isEmpty()) painter.fillPath(d->selection, kSelectionColor);
    for (const ParagraphBlock& b : d->blocks) b.layout->draw(&painter, QPointF(0, 0));
}

DrawSkiaCanvasLayerText::DrawSkiaCanvasLayerText() = default;

// Null text gives a null result. Lines are stacked by baseline, with the first one at y = 0 and x
// = 0 as the alignment axis.
std::shared_ptr<Paragraphs> DrawSkiaCanvasLayerText::generateParagraphs(std::shared_ptr<LayerText> text,
                                                                        int selectionStart, int selectionEnd) const {
    if (!text) return {};
    std::shared_ptr<Paragraphs> result(new Paragraphs());
    ParagraphsData& d = *result->d;
    d.text = GraphemeText(text->text());
    const QString& all = d.text.units();
    const int length = d.text.unitCount();

    const RunTable characterRuns(text->characterStyleRunLengths());
    const RunTable paragraphRuns(text->paragraphStyleRunLengths());
    const auto& characterSheets = text->characterStyleSheets();
    const auto& paragraphSheets = text->paragraphStyleSheets();
    StyleBuilder builder(*text);
    std::vector<RunStyle> styles;
    styles.reserve(size_t(characterRuns.count()));
    // Runs and sheets are matched by index, and a run without a sheet gets the default style. This
    // keeps styles as long as the run table, so styleOf can index it unchecked.
    for (int i = 0; i < characterRuns.count(); ++i)
        styles.push_back(
            builder.build(size_t(i) < characterSheets.size() ? characterSheets[size_t(i)].get() : nullptr));
    const RunStyle plain = builder.build(nullptr);
    const auto styleOf = [&](int run) -> const RunStyle& { return run < 0 ? plain : styles[size_t(run)]; };
    // Characters past the text (an empty last paragraph) take the last one's style.
    const auto styleAt = [&](int unit) -> const RunStyle& {
        return styleOf(characterRuns.at(std::clamp(unit, 0, std::max(length - 1, 0))));
    };
    const ParagraphStyleSheet plainParagraph;
    const auto paragraphAt = [&](int unit) -> const ParagraphStyleSheet& {
        const int run = paragraphRuns.at(std::clamp(unit, 0, std::max(length - 1, 0)));
        const bool valid = run >= 0 && size_t(run) < paragraphSheets.size() && paragraphSheets[size_t(run)];
        return valid ? *paragraphSheets[size_t(run)] : plainParagraph;
    };

    int selectionFrom = -1, selectionTo = -1;
    // The selection is in grapheme locations. An empty, reversed or out-of-range one leaves
    // selectionFrom at -1, and nothing is highlighted.
    if (selectionStart >= 0 && selectionStart < selectionEnd && selectionEnd <= d.text.graphemeCount()) {
        selectionFrom = d.text.unitOfLocation(selectionStart);
        selectionTo = d.text.unitOfLocation(selectionEnd);
    }

    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // alignedX places every line, so Qt must not align as well. AlignAbsolute stops Qt from
    // turning left into right for right-to-left paragraphs, which would push them across the huge
    // line width.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setUseDesignMetrics(true);

    Box bounds, ink;
    qreal baseline = 0;
    qreal spaceAfter = 0;
    // The exit test sits at the end, so empty text still gets one paragraph and a text ending in a
    // break gets an empty last one. "ab\r" yields [0, 2) and then [3, 3).
    for (int start = 0;;) {
        int end = start;
        while (end < length && all[end] != QChar('\r') && all[end] != QChar('\n')) ++end;
        // A carriage return followed by a line feed is one break of two units: in "a\r\nb" the
        // second paragraph starts at unit 3. The end of the text counts as 0 and ends the loop.
        const int breakLength =
            end >= length ? 0 : (all[end] == QChar('\r') && end + 1 < length && all[end + 1] == QChar('\n') ? 2 : 1);

        ParagraphBlock block;
        block.start = start;
        block.end = end;
        // The replacement below swaps one unit for one unit, so a position in the layout plus
        // start is still the unit in the whole text.
        QString content = all.mid(start, end - start);
        // The text model's line break inside a paragraph is the byte 3.
        content.replace(QChar(3), QChar(QChar::LineSeparator));
        const ParagraphStyleSheet& paragraph = paragraphAt(start);
        const RunStyle& first = styleAt(start);
        // An empty paragraph has no format ranges, so this font alone gives its line a height and
        // its caret a size.
        block.layout = std::make_unique<QTextLayout>(content, first.format.font());
        block.layout->setTextOption(option);
        QList<QTextLayout::FormatRange> formats;
        characterRuns.forEach(start, end, [&](int run, int64_t from, int64_t to) {
            formats.append({int(from - start), int(to - from), styleOf(run).format});
        });
        block.layout->setFormats(formats);
        block.layout->beginLayout();
        // A line takes in text only when its width is set. createLine returns an invalid line once
        // the paragraph is used up.
        for (QTextLine line = block.layout->createLine(); line.isValid(); line = block.layout->createLine())
            line.setLineWidth(kLineWidth);
        block.layout->endLayout();

        const qreal startIndent = clampExtent(paragraph.startIndent());
        const qreal endIndent = clampExtent(paragraph.endIndent());
        const qreal firstIndent = clampExtent(paragraph.firstLineIndent());
        const int blockIndex = static_cast<int>(d.blocks.size());
        for (int i = 0; i < block.layout->lineCount(); ++i) {
            QTextLine line = block.layout->lineAt(i);
            const int from = start + line.textStart();
            const int to = from + line.textLength();
            qreal leading = 0, margin = 0;
            const auto measure = [&](const RunStyle& s) {
                leading = std::max(leading, s.lineLeading(paragraph));
                margin = std::max(margin, s.inkMargin);
            };
            // The largest leading on the line counts: sizes 20 and 40 at a factor of 1.2 give 48.
            // An empty line has no runs to measure and uses the style at the paragraph's start.
            if (from < to) {
                characterRuns.forEach(from, to, [&](int run, int64_t, int64_t) { measure(styleOf(run)); });
            } else {
                measure(first);
            }
            // The first line of the text stays at baseline 0; each later one moves down by its own
            // leading. With leading 48 and 10 after the paragraph, two lines and the next
            // paragraph sit at 0, 48 and 106.
            if (!d.lines.empty()) {
                baseline += leading;
                if (i == 0) baseline += clampExtent(spaceAfter) + clampExtent(paragraph.spaceBefore());
            }
            baseline = clampExtent(baseline);
            const qreal width = line.naturalTextWidth();
            const qreal x = clampExtent(
                alignedX(paragraph.justification(), width, startIndent + (i == 0 ? firstIndent : 0), endIndent));
            // Qt positions a line by its top edge, so the ascent is taken off to put lines of
            // different sizes on their intended baselines.
            line.setPosition(QPointF(x, baseline - line.ascent()));
            // Trailing blanks and empty lines still take the caret and clicks.
            const qreal height = line.ascent() + line.descent();
            const qreal hitWidth = std::max({width, line.horizontalAdvance(), height / 2});
            const qreal left = width > 0 || height <= 0 ? x : x - height / 4;
            const QRectF box(left, baseline - line.ascent(), hitWidth, height);
            d.lines.push_back({blockIndex, i, box});
            if (selectionFrom >= 0) {
                addSelection(d.selection, d.text, line, start, std::max(from, selectionFrom),
                             std::min(to, selectionTo));
            }
            bounds.add(box);
            ink.add(box.adjusted(-margin, -margin, margin, margin));
        }
        // Held over until the next paragraph's first line, so space after the last paragraph adds
        // nothing to the bounds.
        spaceAfter = paragraph.spaceAfter();
        d.blocks.push_back(std::move(block));
        if (breakLength == 0) break;
        start = end + breakLength;
    }
    d.bounds = bounds.rect();
    d.inkBounds = ink.rect();
    return result;
}

namespace {
const uchar kClearTileRow[size_t(kTile) * 4] = {};
} // namespace

// The layer is emptied before the transform is checked, so a failure from there on does not bring
// back its old pixels. Null text means an identity transform. Success includes text with nothing
// to draw and text cut short by maxRasterTiles.
bool DrawSkiaCanvasLayerText::rasterizeToLayer(std::shared_ptr<LayerText> text, std::shared_ptr<Paragraphs> paragraphs,
                                               std::shared_ptr<Layer> layer) const {
    if (!paragraphs || !layer) return false;
    const ParagraphsData& d = *paragraphs->d;
    const G3D::Matrix2D m = text ? text->transform() : G3D::Matrix2D::identity();
    layer->tiles().clear();
    layer->setBoundingBox(G3D::Rect2D::empty());
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (!std::isfinite(m[r][c])) {
                *out << "DrawSkiaCanvasLayerText::rasterizeToLayer ! the text's transform is not finite" << std::endl;
                return false;
            }
        }
    }
    // QTransform multiplies row vectors and takes its coefficients column by column, hence the
    // swapped indices; passing them in row order would turn rotations the other way.
    const QTransform toCanvas(m[0][0], m[1][0], m[0][1], m[1][1], m[0][2], m[1][2]);
    // A flattened text covers no pixels.
    if (std::abs(toCanvas.determinant()) < 1e-9 || d.lines.empty()) return true;

    const QRectF limit(-rasterLimit, -rasterLimit, 2.0 * rasterLimit, 2.0 * rasterLimit);
    const QRectF area = toCanvas.mapRect(d.inkBounds).intersected(limit);
    Box inked;
    if (!area.isEmpty()) {
        // Floor sends a left edge at minus half a tile to tile -1, where truncation would give 0.
        // Ceil minus one keeps a right edge lying exactly on a boundary from adding a column: two
        // tile widths end at tile 1.
        const int tx0 = int(std::floor(area.left() / kTile)), tx1 = int(std::ceil(area.right() / kTile)) - 1;
        const int ty0 = int(std::floor(area.top() / kTile)), ty1 = int(std::ceil(area.bottom() / kTile)) - 1;
        const int columns = tx1 - tx0 + 1;
        // One row of tiles at a time bounds the scratch image.
        QImage band(columns * kTile, kTile, QImage::Format_RGBA8888_Premultiplied);
        if (band.isNull()) {
            *out << "DrawSkiaCanvasLayerText::rasterizeToLayer ! no memory for a row of " << columns << " tiles"
                 << std::endl;
            return false;
        }
        int made = 0;
        for (int ty = ty0; ty <= ty1 && made < maxRasterTiles; ++ty) {
            band.fill(Qt::transparent);
            {
                // The inner scope ends the painter before the band's pixels are read.
                QPainter painter(&band);
                painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
                // Qt applies the left factor first: text space to canvas, then canvas to a band
                // whose corner is tile (tx0, ty).
                painter.setTransform(toCanvas * QTransform::fromTranslate(-qreal(tx0) * kTile, -qreal(ty) * kTile));
                paragraphs->draw(painter);
            }
            for (int tx = tx0; tx <= tx1; ++tx) {
                const int cx = (tx - tx0) * kTile;
                // Starts inside out, so maxX still at -1 after the scan means the tile has no ink
                // and none is created for it.
                int minX = kTile, minY = kTile, maxX = -1, maxY = -1;
                for (int y = 0; y < kTile; ++y) {
                    const uchar* row = band.constScanLine(y) + size_t(cx) * 4;
                    // Premultiplied: a clear pixel is four zero bytes, so a
                    // clear row (most of a large text's rows) is one compare.
                    if (std::memcmp(row, kClearTileRow, sizeof kClearTileRow) == 0) continue;
                    int first = 0, last = kTile - 1;
                    while (first < kTile && !row[size_t(first) * 4 + 3]) ++first;
                    // Past this check some pixel in the row has alpha, so the scan from the right
                    // stops there at the latest and needs no bound.
                    if (first == kTile) continue;
                    while (!row[size_t(last) * 4 + 3]) --last;
                    minX = std::min(minX, first), maxX = std::max(maxX, last);
                    minY = std::min(minY, y), maxY = y;
                }
                if (maxX < 0) continue;
                if (made >= maxRasterTiles) {
                    *out << "DrawSkiaCanvasLayerText::rasterizeToLayer ! the text reaches past " << maxRasterTiles
                         << " tiles; the rest is not drawn" << std::endl;
                    break;
                }
                std::shared_ptr<Tile> tile = layer->getTileCreateIfNull(tx, ty);
                for (int y = 0; y < kTile; ++y) {
                    unpremultiply(band.constScanLine(y) + size_t(cx) * 4, tile->pixels + size_t(y) * kTile * 4, kTile);
                }
                tile->empty = false;
                layer->updateTile(tile);
                ++made;
                // The far edges are exclusive, hence the + 1: ink in pixels 3 to 7 covers 3 to 8.
                inked.add(QRectF(QPointF(tx * kTile + minX, ty * kTile + minY),
                                 QPointF(tx * kTile + maxX + 1, ty * kTile + maxY + 1)));
            }
        }
    }
    // The text's box counts too, so clicks between glyphs find the layer.
    inked.add(toCanvas.mapRect(d.bounds).intersected(limit));
    const QRectF box = inked.rect();
    // Rounded outwards so that partly covered pixels stay inside. If nothing is left within the
    // raster limit, the layer keeps the empty box set at the start.
    if (inked.valid && !box.isEmpty()) {
        layer->setBoundingBox(G3D::Rect2D::xyxy(float(std::floor(box.left())), float(std::floor(box.top())),
                                                float(std::ceil(box.right())), float(std::ceil(box.bottom()))));
    }
    return true;
}

// Gives the caret in text space, before the text's transform. On false the outputs are left
// untouched.
bool DrawSkiaCanvasLayerText::cursorAtLocation(const std::shared_ptr<Paragraphs>& paragraphs, int location, float& x,
                                               float& top, float& bottom) const {
    if (!paragraphs) return false;
    const ParagraphsData& d = *paragraphs->d;
    const int unit = d.text.unitOfLocation(location);
    const ParagraphBlock* block = unit < 0 ? nullptr : d.blockOf(unit);
    if (!block || block->layout->lineCount() == 0) return false;
    const int local = std::clamp(unit - block->start, 0, block->end - block->start);
    QTextLine line = block->layout->lineForTextPosition(local);
    // If Qt finds no line for the position, the paragraph's last line takes the caret.
    if (!line.isValid()) line = block->layout->lineAt(block->layout->lineCount() - 1);
    x = float(line.cursorToX(local));
    top = float(line.y());
    bottom = float(line.y() + line.ascent() + line.descent());
    return true;
}

// Expects a point in text space and returns -1 when it misses the text's bounds, unlike the
// closest variant, which accepts points at any distance.
int DrawSkiaCanvasLayerText::cursorLocationAtPos(const std::shared_ptr<Paragraphs>& paragraphs, int x, int y) const {
    if (!paragraphs || paragraphs->d->lines.empty()) return -1;
    // Points come in whole pixels: a pixel touching the box is on it.
    const QRectF box = paragraphs->d->bounds.adjusted(-1, -1, 1, 1);
    if (x < box.left() || x > box.right() || y < box.top() || y > box.bottom()) return -1;
    return cursorLocationClosestAtPos(paragraphs, x, y);
}

int DrawSkiaCanvasLayerText::cursorLocationClosestAtPos(const std::shared_ptr<Paragraphs>& paragraphs, int x,
                                                        int y) const {
    if (!paragraphs) return -1;
    // The line is chosen by y alone and the location then by x, so a point far to the right of a
    // short line still lands on that line.
    const ParagraphLine* line = paragraphs->d->nearestLine(y);
    return line ? paragraphs->d->locationOnLine(*line, x) : -1;
}

// Lists every grapheme boundary including the end, then -1 as a terminator: three graphemes give
// four offsets and the -1, five entries in all.
void DrawSkiaCanvasLayerText::generateGraphemePositions(const std::string& text, std::vector<int>& positions) const {
    const GraphemeText graphemes(text);
    positions.clear();
    positions.reserve(size_t(graphemes.graphemeCount()) + 2);
    for (int i = 0; i <= graphemes.graphemeCount(); ++i) positions.push_back(graphemes.byteOfLocation(i));
    positions.push_back(-1);
}

// Appends to names without clearing it, each name once per call and in font set order. The return
// value tells only whether this call found a missing font.
bool DrawSkiaCanvasLayerText::missingFontsCheck(std::shared_ptr<LayerText> text, std::deque<std::string>& names) const {
    if (!text) return false;
    std::set<std::string> seen;
    bool missing = false;
    for (const auto& font : text->fontSet()) {
        if (!font || font->name() == kInvisibleFont || !seen.insert(font->name()).second) continue;
        if (!TextFontResolver::shared().resolve(font->name()).available) {
            names.push_back(font->name());
            missing = true;
        }
    }
    return missing;
}
