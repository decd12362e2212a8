/*
 * Reads a QVariant by the type it really holds instead of relying on QVariant's own conversions,
 * whose toBool() turns nearly any non-empty text into true. Text is trimmed and parsed, matching
 * native types are taken directly, and everything else gives nullopt, including the invalid
 * variant of a missing key.
 */
#include "QSettingsValue.h"
#include <QVariant>
#include <cmath>
#include <limits>

namespace {

bool isIntegerType(int id) {
    return id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::LongLong || id == QMetaType::ULongLong ||
           id == QMetaType::Short || id == QMetaType::UShort || id == QMetaType::Long || id == QMetaType::ULong;
}

} // namespace

namespace QSettingsValue {

std::optional<bool> toBool(const QVariant& v) {
    const int id = v.metaType().id();
    if (id == QMetaType::Bool) return v.toBool();
    if (id == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1")) return true;
        if (s == QLatin1String("false") || s == QLatin1String("0")) return false;
        return std::nullopt;
    }
    if (isIntegerType(id)) {
        const qlonglong n = v.toLongLong();
        // Other numbers fall through to nullopt: 2 is not taken as true.
        if (n == 0 || n == 1) return n == 1;
    }
    return std::nullopt;
}

std::optional<int> toInt(const QVariant& v) {
    const int id = v.metaType().id();
    bool ok = false;
    qlonglong n = 0;
    // Text is parsed in 64 bits so that the range test below can see an overflow: "3000000000"
    // parses, exceeds the int maximum of 2147483647 and gives nullopt.
    if (id == QMetaType::QString)
        n = v.toString().trimmed().toLongLong(&ok, 10);
    else if (isIntegerType(id))
        n = v.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    return int(n);
}

std::optional<double> toDouble(const QVariant& v) {
    const int id = v.metaType().id();
    bool ok = false;
    double d = 0.0;
    if (id == QMetaType::QString)
        d = v.toString().trimmed().toDouble(&ok);
    else if (id == QMetaType::Double || id == QMetaType::Float || isIntegerType(id))
        d = v.toDouble(&ok);
    // Qt parses the texts "inf" and "nan" successfully, so ok alone does not prove a usable
    // number.
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<std::string> toString(const QVariant& v) {
    // A list is what an unquoted comma makes of a hand-edited line.
    if (v.metaType().id() != QMetaType::QString) return std::nullopt;
    return v.toString().toStdString();
}

} // namespace QSettingsValue
