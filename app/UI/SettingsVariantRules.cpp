#include "UI/SettingsVariantRules.h"
#include <QMetaType>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

namespace SettingsVariantRules {

namespace {

// A QDataStream's big-endian fields, failing past the end.
struct Stream {
    const QByteArray& bytes;
    qsizetype at = 0;

    qsizetype left() const { return bytes.size() - at; }
    bool skip(qsizetype n) {
        if (n < 0 || n > left()) return false;
        at += n;
        return true;
    }
    bool u32(quint32& v) {
        if (left() < 4) return false;
        v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | quint32(uchar(bytes[at + k]));
        at += 4;
        return true;
    }
    // A QString or QByteArray: its length (all ones for none), its bytes.
    bool counted() {
        quint32 n = 0;
        return u32(n) && (n == 0xFFFFFFFFu || skip(qsizetype(n)));
    }
};

enum class Read { Fits, Overstated, Picture, Unknown };

struct Walk {
    Stream s;
    QString picture;
};

Read variant(Walk& w, int depth);

// The id a type takes in Qt 6 when QSettings reads it from its Qt 4.0
// stream: later ids arrive shifted, as Qt maps them on reading.
int currentTypeId(quint32 raw) {
    constexpr quint32 qt5UserType = 1024, qt5FirstGuiType = 64, qt5LastGuiType = 87, qt5SizePolicy = 121;
    quint32 id = raw;
    if (id == 127)
        id = qt5UserType;
    else if (id >= 128)
        id -= 97;
    else if (id == 75)
        id = qt5SizePolicy;
    else if (id > 75 && id <= 86)
        id -= 1;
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

// A list of `n` items of at least `least` bytes each, read by `item`.
template <typename Item>
Read list(Walk& w, qsizetype least, Item item) {
    quint32 n = 0;
    if (!w.s.u32(n)) return Read::Fits;
    if (qsizetype(n) > w.s.left() / least) return Read::Overstated;
    for (quint32 i = 0; i < n && w.s.left() > 0; ++i) {
        const Read r = item();
        if (r != Read::Fits) return r;
    }
    return Read::Fits;
}

// One value of type `id` (as Qt 6 numbers it). A cut-short value fits: Qt
// stops there too. After a type whose size is not known here nothing
// further can be found (Unknown); Qt reads what it can of it.
Read value(Walk& w, int id, int depth) {
    Stream& s = w.s;
    const auto counted = [&] { return s.counted() ? Read::Fits : Read::Unknown; };
    const auto nested = [&] { return variant(w, depth + 1); };
    if (holdsPicture(id)) {
        w.picture = QString::fromLatin1(QMetaType(id).name());
        return Read::Picture;
    }
    switch (id) {
        case QMetaType::UnknownType: // an invalid variant still holds a string in this format
        case QMetaType::QString:
        case QMetaType::QByteArray: s.counted(); return Read::Fits;
        case QMetaType::Bool: s.skip(1); return Read::Fits;
        case QMetaType::Int:
        case QMetaType::UInt: s.skip(4); return Read::Fits;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double: s.skip(8); return Read::Fits;
        case QMetaType::QChar: s.skip(2); return Read::Fits;
        // Each item takes at least its type, its length or its two numbers.
        case QMetaType::QVariantList: return list(w, 4, nested);
        case QMetaType::QStringList:
        case QMetaType::QByteArrayList: return list(w, 4, counted);
        // Qt reserves a polygon's points before reading them.
        case QMetaType::QPolygonF: return list(w, 16, [&] { return s.skip(16) ? Read::Fits : Read::Unknown; });
        case QMetaType::QVariant: return nested();
        case QMetaType::QVariantPair: {
            const Read first = nested();
            return first == Read::Fits ? nested() : first;
        }
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash: {
            quint32 n = 0;
            if (!s.u32(n)) return Read::Fits;
            for (quint32 i = 0; i < n && s.left() > 0; ++i) {
                if (!s.counted()) return Read::Fits;
                const Read item = nested();
                if (item != Read::Fits) return item;
            }
            return Read::Fits;
        }
        default: return Read::Unknown;
    }
}

Read variant(Walk& w, int depth) {
    if (depth > maxVariantDepth) return Read::Overstated;
    quint32 raw = 0;
    if (!w.s.u32(raw)) return Read::Fits;
    int id = currentTypeId(raw);
    if (id == QMetaType::User) {
        // A type by name: Qt looks the name up and reads that type.
        quint32 length = 0;
        if (!w.s.u32(length) || length == 0xFFFFFFFFu || qsizetype(length) > w.s.left()) return Read::Fits;
        const QByteArray name = w.s.bytes.mid(w.s.at, qsizetype(length));
        w.s.at += length;
        id = QMetaType::fromName(name.endsWith('\0') ? name.chopped(1) : name).id();
        if (id == QMetaType::UnknownType) return Read::Fits; // Qt stops at a name it does not know
    }
    if (id < 0) return Read::Fits;
    return value(w, id, depth);
}

// A value's text as QSettings unescapes it: its items, more than one for a
// list written with commas. Escapes give one character each, hexadecimal
// and octal ones taking every digit that follows.
QStringList unescapedItems(const QByteArray& raw) {
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                      {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QStringList items;
    QString item;
    bool quoted = false, wasQuoted = false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const auto chop = [&] {
        if (!wasQuoted)
            while (!item.isEmpty() && (item.back() == ' ' || item.back() == '\t')) item.chop(1);
    };
    qsizetype i = 0;
    const qsizetype size = raw.size();
    while (i < size && (raw[i] == ' ' || raw[i] == '\t')) ++i;
    while (i < size) {
        const char c = raw[i];
        if (c == '\\') {
            if (++i >= size) break;
            const char e = raw[i++];
            const auto named =
                std::find_if(std::begin(escapes), std::end(escapes), [e](const char* p) { return p[0] == e; });
            if (named != std::end(escapes)) {
                item += QLatin1Char((*named)[1]);
            } else if (e == '\n' || e == '\r') {
                // A line end escaped: the value goes on on the next line.
                if (i < size && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != e) ++i;
            } else if (e == 'x' || (e >= '0' && e <= '7')) {
                const bool hex = e == 'x';
                char16_t v = hex ? 0 : char16_t(e - '0');
                bool any = !hex;
                while (i < size) {
                    const char d = raw[i];
                    const char* digits = "0123456789abcdefABCDEF";
                    const char* at = d ? std::strchr(digits, d) : nullptr;
                    if (!at || (!hex && (d < '0' || d > '7'))) break;
                    const int digit = int(at - digits) < 16 ? int(at - digits) : int(at - digits) - 6;
                    v = char16_t(hex ? (v << 4) + digit : (v << 3) + digit);
                    any = true;
                    ++i;
                }
                if (any) item += QChar(v);
            }
            continue;
        }
        if (c == '"') {
            ++i;
            wasQuoted = true;
            quoted = !quoted;
            if (!quoted)
                while (i < size && (raw[i] == ' ' || raw[i] == '\t')) ++i;
            continue;
        }
        if (c == ',' && !quoted) {
            chop();
            items << item;
            item.clear();
            wasQuoted = false;
            ++i;
            while (i < size && (raw[i] == ' ' || raw[i] == '\t')) ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < size && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',') ++j;
        item += utf8(QByteArrayView(raw).sliced(i, j - i));
        i = j;
    }
    chop();
    items << item;
    return items;
}

} // namespace

Problem variantProblem(const QByteArray& stream, QString* typeName) {
    Walk w{Stream{stream}, {}};
    switch (variant(w, 0)) {
        case Read::Overstated: return Problem::Overstated;
        case Read::Picture:
            if (typeName) *typeName = w.picture;
            return Problem::Picture;
        default: return Problem::None;
    }
}

Refusal refusedVariant(const QByteArray& ini) {
    QString section;
    const qsizetype size = ini.size();
    qsizetype i = 0;
    while (i < size) {
        // A line: a section, a comment, or a key and its value; a value
        // goes on past a line end escaped with a backslash.
        while (i < size && (ini[i] == ' ' || ini[i] == '\t' || ini[i] == '\n' || ini[i] == '\r')) ++i;
        if (i >= size) break;
        qsizetype end = i;
        while (end < size && ini[end] != '\n' && ini[end] != '\r') {
            if (ini[end] != '\\') {
                ++end;
                continue;
            }
            end += 2;
            const char escaped = ini[end - 1];
            if ((escaped == '\n' || escaped == '\r') && end < size && (ini[end] == '\n' || ini[end] == '\r') &&
                ini[end] != escaped)
                ++end;
        }
        end = std::min(end, size);
        const QByteArray line = ini.mid(i, end - i);
        i = end;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            section = QString::fromUtf8(line.mid(1, close < 0 ? -1 : close - 1));
            continue;
        }
        if (line.startsWith(';')) continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) continue;
        for (const QString& item : unescapedItems(line.mid(equals + 1))) {
            if (!item.startsWith(QLatin1String("@Variant(")) || !item.endsWith(QLatin1Char(')'))) continue;
            QString typeName;
            const Problem problem = variantProblem(item.toLatin1().mid(9), &typeName);
            if (problem != Problem::None) {
                const QString key = QString::fromUtf8(line.left(equals)).trimmed();
                return {section.isEmpty() ? key : section + QLatin1Char('/') + key, problem, typeName};
            }
        }
    }
    return {};
}

} // namespace SettingsVariantRules
