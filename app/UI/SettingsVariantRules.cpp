#include "UI/SettingsVariantRules.h"
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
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

enum class Read { Fits, Overstated, Unknown };

Read variant(Stream& s, int depth);

// One value of `type`. A cut-short value fits: Qt stops there too. After a
// type whose size is not known here nothing further can be found (Unknown);
// Qt reads what it can of it.
Read value(Stream& s, quint32 type, int depth) {
    quint32 n = 0;
    switch (type) {
        case 0:  // an invalid variant still holds a string in this format
        case 10: // QString
        case 12: // QByteArray
            s.counted();
            return Read::Fits;
        case 1: s.skip(1); return Read::Fits;
        case 2:
        case 3: s.skip(4); return Read::Fits;
        case 4:
        case 5:
        case 6: s.skip(8); return Read::Fits;
        case 7: s.skip(2); return Read::Fits;
        case 9:  // QVariantList: each item takes at least its type
        case 11: // QStringList: each item takes at least its length
            if (!s.u32(n)) return Read::Fits;
            if (qsizetype(n) > s.left() / 4) return Read::Overstated;
            for (quint32 i = 0; i < n && s.left() > 0; ++i) {
                if (type == 11) {
                    if (!s.counted()) return Read::Fits;
                    continue;
                }
                const Read item = variant(s, depth + 1);
                if (item != Read::Fits) return item;
            }
            return Read::Fits;
        case 8:  // QVariantMap
        case 28: // QVariantHash
            if (!s.u32(n)) return Read::Fits;
            for (quint32 i = 0; i < n && s.left() > 0; ++i) {
                if (!s.counted()) return Read::Fits;
                const Read item = variant(s, depth + 1);
                if (item != Read::Fits) return item;
            }
            return Read::Fits;
        default: return Read::Unknown;
    }
}

Read variant(Stream& s, int depth) {
    if (depth > maxVariantDepth) return Read::Overstated;
    quint32 type = 0;
    if (!s.u32(type)) return Read::Fits;
    return value(s, type, depth);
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

bool variantFits(const QByteArray& stream) {
    Stream s{stream};
    return variant(s, 0) != Read::Overstated;
}

QString overstatedVariantKey(const QByteArray& ini) {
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
            if (!variantFits(item.toLatin1().mid(9))) {
                const QString key = QString::fromUtf8(line.left(equals)).trimmed();
                return section.isEmpty() ? key : section + QLatin1Char('/') + key;
            }
        }
    }
    return QString();
}

} // namespace SettingsVariantRules
