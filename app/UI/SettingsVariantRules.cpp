#include "UI/SettingsVariantRules.h"
#include <QMetaType>
#include <QStringDecoder>
#include <QStringList>
#include <climits>

namespace SettingsVariantRules {

namespace {

// A QDataStream's big-endian fields. As in Qt, a read past the end gives
// zeros and marks the stream bad, and reading goes on: Qt's containers
// look at the stream's status only after each item.
struct Stream {
    const QByteArray& bytes;
    qsizetype at = 0;
    bool bad = false;

    qsizetype left() const { return bytes.size() - at; }
    void skip(qsizetype n) {
        if (n <= left()) {
            at += n;
            return;
        }
        at = bytes.size();
        bad = true;
    }
    quint32 u32() {
        if (left() < 4) {
            skip(4);
            return 0;
        }
        quint32 v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | quint32(uchar(bytes[at + k]));
        at += 4;
        return v;
    }
    // A QByteArray: its length (all ones for none), its bytes.
    void byteArray() {
        const quint32 n = u32();
        if (n != 0xFFFFFFFFu) skip(qsizetype(n));
    }
    // A QString: the same in UTF-16; Qt refuses an odd length and leaves
    // the bytes unread.
    void string() {
        const quint32 n = u32();
        if (n == 0xFFFFFFFFu) return;
        if (n & 1u) {
            bad = true;
            return;
        }
        skip(qsizetype(n));
    }
};

enum class Read { Fits, Overstated, Picture, Unknown };

// QSettings reads "@Variant(" in Qt 4.0's stream format and "@DateTime("
// in Qt 5.6's; both hold a whole variant.
enum class Format { Qt40, Qt56 };

struct Walk {
    Stream s;
    Format format;
    QString typeName;
    bool unchecked = false;
};

Read variant(Walk& w, int depth);

// The id a type takes in Qt 6 when Qt reads it from a stream of `format`:
// earlier versions' ids arrive shifted, as Qt maps them on reading.
int currentTypeId(quint32 raw, Format format) {
    constexpr quint32 qt5UserType = 1024, qt5FirstGuiType = 64, qt5LastGuiType = 87, qt5SizePolicy = 121;
    quint32 id = raw;
    if (format == Format::Qt40) {
        if (id == 127)
            id = qt5UserType;
        else if (id >= 128)
            id -= 97;
        else if (id == 75)
            id = qt5SizePolicy;
        else if (id > 75 && id <= 86)
            id -= 1;
    }
    if (id == qt5UserType) return QMetaType::User;
    if (id >= qt5FirstGuiType && id <= qt5LastGuiType) return int(id - qt5FirstGuiType + QMetaType::FirstGuiType);
    if (id == qt5SizePolicy) return QMetaType::QSizePolicy;
    return id > quint32(INT_MAX) ? -1 : int(id);
}

// Types whose reading decodes a picture, directly or through a brush.
bool holdsPicture(int id) {
    switch (id) {
        case QMetaType::QPixmap:
        case QMetaType::QImage:
        case QMetaType::QIcon:
        case QMetaType::QBitmap:
        case QMetaType::QCursor:
        case QMetaType::QBrush:
        case QMetaType::QPalette:
        case QMetaType::QPen:
        case QMetaType::QTextFormat: return true;
        default: return false;
    }
}

// The bytes a type of fixed size takes in `format`; 0 when not fixed.
qsizetype fixedSize(int id, Format format) {
    switch (id) {
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar: return 1;
        case QMetaType::QChar:
        case QMetaType::Short:
        case QMetaType::UShort: return 2;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::QTime: return 4;
        // Later formats read floats and dates in 64 bits.
        case QMetaType::Float:
        case QMetaType::QDate: return format == Format::Qt40 ? 4 : 8;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::QSize:
        case QMetaType::QPoint: return 8;
        case QMetaType::QColor: return 11;
        case QMetaType::QRect:
        case QMetaType::QSizeF:
        case QMetaType::QPointF:
        case QMetaType::QLine: return 16;
        case QMetaType::QRectF:
        case QMetaType::QLineF: return 32;
        default: return 0;
    }
}

// A container's `n` items read by `item`, as Qt reads them: it stops after
// an item that left the stream bad. After an item whose size is not known
// here the rest cannot be followed.
template <typename Item>
Read items(Walk& w, quint32 n, Item item) {
    for (quint32 i = 0; i < n; ++i) {
        const Read r = item();
        if (r == Read::Overstated || r == Read::Picture) return r;
        if (w.s.bad) return r;
        if (r == Read::Unknown) {
            if (i + 1 < n) w.unchecked = true;
            return Read::Unknown;
        }
    }
    return Read::Fits;
}

// A list Qt reserves `n` items of at least `least` bytes each for.
template <typename Item>
Read list(Walk& w, qsizetype least, Item item) {
    const quint32 n = w.s.u32();
    if (qsizetype(n) > w.s.left() / least) return Read::Overstated;
    return items(w, n, item);
}

// One value of type `id` (as Qt 6 numbers it).
Read value(Walk& w, int id, int depth) {
    Stream& s = w.s;
    const auto nested = [&] { return variant(w, depth + 1); };
    const auto fits = [](auto read) {
        return [read] {
            read();
            return Read::Fits;
        };
    };
    if (holdsPicture(id)) {
        w.typeName = QString::fromLatin1(QMetaType(id).name());
        return Read::Picture;
    }
    if (const qsizetype size = fixedSize(id, w.format)) {
        s.skip(size);
        return Read::Fits;
    }
    switch (id) {
        case QMetaType::QString:
        case QMetaType::QLocale: s.string(); return Read::Fits;
        case QMetaType::QByteArray:
        case QMetaType::QUrl: s.byteArray(); return Read::Fits;
        // Each item takes at least its type, or its length.
        case QMetaType::QVariantList: return list(w, 4, nested);
        case QMetaType::QStringList: return list(w, 4, fits([&] { s.string(); }));
        case QMetaType::QByteArrayList: return list(w, 4, fits([&] { s.byteArray(); }));
        case QMetaType::QPolygon: return list(w, 8, fits([&] { s.skip(8); }));
        case QMetaType::QPolygonF: return list(w, 16, fits([&] { s.skip(16); }));
        case QMetaType::QVariant: return nested();
        case QMetaType::QVariantPair: return items(w, 2, nested);
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
            // Qt reads each value even after its key left the stream bad.
            return items(w, s.u32(), [&] {
                s.string();
                return nested();
            });
        default: w.typeName = QString::fromLatin1(QMetaType(id).name()); return Read::Unknown;
    }
}

Read variant(Walk& w, int depth) {
    if (depth > maxVariantDepth) return Read::Overstated;
    int id = currentTypeId(w.s.u32(), w.format);
    // Later formats follow the type with whether the value is null.
    if (w.format == Format::Qt56) w.s.skip(1);
    if (id == QMetaType::User) {
        // A type by name: Qt looks the name up and reads that type, and
        // stops at a name it does not know.
        const quint32 length = w.s.u32();
        QByteArray name;
        if (length != 0xFFFFFFFFu && qsizetype(length) <= w.s.left()) name = w.s.bytes.mid(w.s.at, length);
        if (length != 0xFFFFFFFFu) w.s.skip(qsizetype(length));
        id = QMetaType::fromName(name.endsWith('\0') ? name.chopped(1) : name).id();
        if (id == QMetaType::UnknownType) {
            w.s.bad = true;
            return Read::Fits;
        }
    }
    if (id < 0 || !QMetaType(id).isValid()) {
        // No such type: the old format still holds a string for it.
        if (w.format == Format::Qt40) w.s.string();
        return Read::Fits;
    }
    return value(w, id, depth);
}

// One logical line of an INI file as QSettings splits it: from `at`, past
// blank lines and comment lines; a line goes on over line ends inside
// quotes or escaped with a backslash, and ends before an unquoted ';'.
struct Line {
    qsizetype start = 0, length = 0, equals = -1;
};

bool nextLine(QByteArrayView data, qsizetype& at, Line& line) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const qsizetype size = data.size();
    bool quoted = false;
    line.equals = -1;
    line.start = at;
    while (line.start < size && space(data[line.start])) ++line.start;
    qsizetype i = line.start;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!quoted && line.equals < 0) line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                if (i < size) {
                    const char after = data[i];
                    if ((escaped == '\n' && after == '\r') || (escaped == '\r' && after == '\n')) ++i;
                }
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == line.start + 1) {
                // A comment line: skipped, the line starts after it.
                while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
                while (i < size && space(data[i])) ++i;
                line.start = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    at = i;
    line.length = i - line.start;
    return line.length > 0;
}

// A value's text as QSettings unescapes it: its items, more than one for a
// list written with commas. Escapes give one character each, hexadecimal
// and octal ones taking every digit that follows; trailing blanks of an
// unquoted item go, but not those an escape gave.
QStringList unescapedItems(QByteArrayView raw) {
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                      {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    const auto hexDigit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    const auto octDigit = [](char c) { return c >= '0' && c <= '7' ? c - '0' : -1; };
    QStringList items;
    QString item;
    bool list = false, quoted = false, wasQuoted = false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const qsizetype size = raw.size();
    qsizetype i = 0, keep = 0;
    const auto skipBlanks = [&] {
        while (i < size && (raw[i] == ' ' || raw[i] == '\t')) ++i;
    };
    const auto chop = [&] {
        if (wasQuoted) return;
        while (item.size() > keep && (item.back() == ' ' || item.back() == '\t')) item.chop(1);
    };
    // An escape's digits, as many as follow; false when the text ended in them.
    const auto digits = [&](char16_t value, int base, auto digit) {
        while (i < size) {
            const int d = digit(raw[i]);
            if (d < 0) break;
            value = char16_t(value * base + d);
            ++i;
        }
        item += QChar(value);
        keep = item.size();
        return i < size;
    };
    skipBlanks();
    bool ended = false;
    while (i < size && !ended) {
        const char c = raw[i];
        if (c == '\\') {
            if (++i >= size) {
                ended = true;
                break;
            }
            const char e = raw[i++];
            bool named = false;
            for (const auto& code : escapes)
                if (e == code[0]) {
                    item += QLatin1Char(code[1]);
                    named = true;
                    break;
                }
            if (named) {
                keep = item.size();
            } else if (e == 'x') {
                if (i >= size) {
                    ended = true;
                } else if (hexDigit(raw[i]) >= 0) {
                    ended = !digits(0, 16, hexDigit);
                } else {
                    keep = item.size();
                }
            } else if (octDigit(e) >= 0) {
                ended = !digits(char16_t(octDigit(e)), 8, octDigit);
            } else {
                // A line end escaped goes on on the next line; any other
                // escaped character is dropped.
                if ((e == '\n' || e == '\r') && i < size && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != e) ++i;
                keep = item.size();
            }
            continue;
        }
        if (c == '"') {
            ++i;
            wasQuoted = true;
            quoted = !quoted;
            if (!quoted) {
                skipBlanks();
                keep = item.size();
            }
            continue;
        }
        if (c == ',' && !quoted) {
            chop();
            list = true;
            items << item;
            item.clear();
            wasQuoted = false;
            ++i;
            skipBlanks();
            keep = 0;
            continue;
        }
        qsizetype j = i + 1;
        while (j < size && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',') ++j;
        item += utf8(raw.sliced(i, j - i));
        i = j;
    }
    if (!ended) chop();
    if (list) items << item;
    return list ? items : QStringList{item};
}

// What Qt would read from one item of a value.
Problem itemProblem(const QString& item, QString* typeName) {
    if (!item.startsWith(QLatin1Char('@')) || !item.endsWith(QLatin1Char(')'))) return Problem::None;
    Format format;
    qsizetype offset;
    if (item.startsWith(QLatin1String("@Variant("))) {
        format = Format::Qt40;
        offset = 9;
    } else if (item.startsWith(QLatin1String("@DateTime("))) {
        format = Format::Qt56;
        offset = 10;
    } else {
        return Problem::None;
    }
    const QByteArray bytes = QStringView(item).sliced(offset).toLatin1();
    Walk w{Stream{bytes}, format, {}};
    const Read read = variant(w, 0);
    const auto named = [&](Problem problem) {
        if (typeName) *typeName = w.typeName;
        return problem;
    };
    if (read == Read::Overstated) return Problem::Overstated;
    if (read == Read::Picture) return named(Problem::Picture);
    if (w.unchecked) return named(Problem::Unchecked);
    return Problem::None;
}

} // namespace

std::vector<ValueText> valueTexts(const QByteArray& ini) {
    std::vector<ValueText> values;
    QByteArrayView data(ini);
    if (data.startsWith("\xef\xbb\xbf")) data = data.sliced(3);
    QString section;
    qsizetype at = 0;
    Line line;
    while (nextLine(data, at, line)) {
        const QByteArrayView text = data.sliced(line.start, line.length);
        if (text.startsWith('[')) {
            const qsizetype close = text.indexOf(']');
            section = QString::fromUtf8(text.sliced(1, (close < 0 ? text.size() : close) - 1).trimmed());
            if (section.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) section.clear();
            continue;
        }
        if (line.equals < 0) continue;
        const qsizetype equals = line.equals - line.start;
        const QString key = QString::fromUtf8(text.first(equals).trimmed());
        values.push_back(
            {section.isEmpty() ? key : section + QLatin1Char('/') + key, unescapedItems(text.sliced(equals + 1))});
    }
    return values;
}

Refusal refusedVariant(const QByteArray& ini) {
    for (const ValueText& value : valueTexts(ini))
        for (const QString& item : value.items) {
            QString typeName;
            const Problem problem = itemProblem(item, &typeName);
            if (problem != Problem::None) return {value.key, problem, typeName};
        }
    return {};
}

} // namespace SettingsVariantRules
