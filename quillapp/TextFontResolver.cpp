/*
 * Turns a font name into a QFont in two stages: match compares the name with a face list, and
 * resolve builds the font from the result and caches it by name. Each resolve call holds the mutex
 * throughout and starts with refreshLocked, which drops the face list and cache when the installed
 * families differ. PostScript names are read from the fonts only when a first match finds neither
 * an exact face nor an alias; match then runs again. The methods ending in Locked rely on the
 * caller holding the mutex.
 */
#include "TextFontResolver.h"
#include "FontNameTable.h"
#include <QFontDatabase>
#include <QRawFont>
#include <algorithm>
#include <functional>

const char* const TextFontResolver::defaultFamilyName = "DejaVu Sans";

namespace {

// Lower-case letters and digits; spaces, hyphens and other ASCII marks
// dropped, other bytes (non-Latin family names) kept.
std::string normalized(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    // Unsigned, because a signed char would make UTF-8 bytes negative and fail the 0x80 test
    // below.
    for (unsigned char c : s) {
        if (c >= 'A' && c <= 'Z') {
            out += char(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80) {
            out += char(c);
        }
    }
    return out;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// PostScript names often carry the foundry's "MT" or "PS" ("ArialMT",
// "TimesNewRomanPSMT", "Arial-BoldMT").
std::string withoutFoundry(const std::string& s) {
    // The longest tail goes first: with "mt" first, "timesnewromanpsmt" would stop at
    // "timesnewromanps". Expects normalized input, and a name that is nothing but a tail stays
    // whole.
    for (const std::string tail : {"psmt", "mt", "ps"}) {
        if (s.size() > tail.size() && endsWith(s, tail)) return s.substr(0, s.size() - tail.size());
    }
    return s;
}

// One spelling for the styles a name and a face may write differently.
std::string canonicalStyle(const std::string& style) {
    std::string s = withoutFoundry(normalized(style));
    for (size_t p; (p = s.find("oblique")) != std::string::npos;) s.replace(p, 7, "italic");
    // Adobe's short form: "It", "BoldIt".
    if (s == "it") s = "italic";
    if (endsWith(s, "it") && !endsWith(s, "italic")) s += "alic";
    // A name without a hyphen has an empty style, so "DejaVuSans" finds the regular face even
    // where the database calls it "Book".
    if (s.empty() || s == "regular" || s == "book" || s == "roman" || s == "normal" || s == "plain" ||
        s == "standard") {
        return "regular";
    }
    // A regular word in front of another style adds nothing: "BookOblique" is "bookitalic" by now
    // and ends as "italic".
    for (const char* lead : {"regular", "book", "roman"}) {
        if (s.rfind(lead, 0) == 0 && s.size() > std::char_traits<char>::length(lead)) {
            s.erase(0, std::char_traits<char>::length(lead));
            break;
        }
    }
    return s;
}

// Needs the raw name, since normalized drops the hyphen. The first hyphen splits: "Arial-BoldMT"
// gives "Arial" and "BoldMT".
void splitName(const std::string& name, std::string& family, std::string& style) {
    const size_t hyphen = name.find('-');
    family = hyphen == std::string::npos ? name : name.substr(0, hyphen);
    style = hyphen == std::string::npos ? std::string() : name.substr(hyphen + 1);
}

// The wanted family must already be normalized. A face family that normalizes to nothing matches
// no name.
bool sameFamily(const std::string& wanted, const TextFontFace& face) {
    const std::string f = normalized(face.family);
    return !f.empty() && (f == wanted || f == withoutFoundry(wanted));
}

// The size test comes first because std::equal would otherwise read past a shorter b.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Families that Debian's Liberation fonts replace with the same metrics.
const char* aliasOf(const std::string& family) {
    // Both columns are spelled as normalized returns them, because match compares them with
    // normalized families.
    static const std::pair<const char*, const char*> aliases[] = {
        {"arial", "liberationsans"},
        {"helvetica", "liberationsans"},
        {"timesnewroman", "liberationserif"},
        {"times", "liberationserif"},
        {"couriernew", "liberationmono"},
        {"courier", "liberationmono"},
        {"arialnarrow", "liberationsansnarrow"},
    };
    const std::string bare = withoutFoundry(family);
    for (const auto& [from, to] : aliases) {
        if (family == from || bare == from) return to;
    }
    return nullptr;
}

} // namespace

TextFontResolver& TextFontResolver::shared() {
    static TextFontResolver resolver;
    return resolver;
}

// Tries the PostScript name, then family and style, then the alias, then the family alone. With
// only Liberation Sans Bold installed, "Arial-BoldMT" becomes "arial" and "bold" and returns
// Alias. The face index is valid only for the list passed in.
TextFontResolver::Match TextFontResolver::match(const std::string& name, const std::vector<TextFontFace>& faces) {
    const int count = static_cast<int>(faces.size());
    for (int i = 0; i < count; ++i) {
        if (!faces[size_t(i)].postScript.empty() && equalsIgnoringCase(faces[size_t(i)].postScript, name)) {
            return {MatchKind::Exact, i};
        }
    }
    std::string familyPart, stylePart;
    splitName(name, familyPart, stylePart);
    const std::string family = normalized(familyPart);
    const std::string style = canonicalStyle(stylePart);
    if (family.empty()) return {};

    int firstOfFamily = -1;
    for (int i = 0; i < count; ++i) {
        const TextFontFace& face = faces[size_t(i)];
        if (!sameFamily(family, face)) continue;
        if (canonicalStyle(face.style) == style) return {MatchKind::Exact, i};
        // Only remembered here, since a later face may have the right style and an alias with that
        // style also ranks higher.
        if (firstOfFamily < 0) firstOfFamily = i;
    }
    if (const char* alias = aliasOf(family)) {
        for (int i = 0; i < count; ++i) {
            const TextFontFace& face = faces[size_t(i)];
            if (normalized(face.family) == alias && canonicalStyle(face.style) == style) return {MatchKind::Alias, i};
        }
    }
    if (firstOfFamily >= 0) return {MatchKind::SameFamily, firstOfFamily};
    return {};
}

// Compound words are tested before the short ones they contain; otherwise "semibold" would return
// Bold and "extralight" Light.
QFont::Weight TextFontResolver::weightOfStyle(const std::string& style) {
    const std::string s = normalized(style);
    const auto has = [&](const char* word) { return s.find(word) != std::string::npos; };
    if (has("thin") || has("hairline")) return QFont::Thin;
    if (has("extralight") || has("ultralight")) return QFont::ExtraLight;
    if (has("semibold") || has("demibold") || has("demi")) return QFont::DemiBold;
    if (has("extrabold") || has("ultrabold")) return QFont::ExtraBold;
    if (has("black") || has("heavy")) return QFont::Black;
    if (has("bold")) return QFont::Bold;
    if (has("medium")) return QFont::Medium;
    if (has("light")) return QFont::Light;
    return QFont::Normal;
}

// Works on the canonical style, so "Oblique" and "BoldIt" count as italic too.
bool TextFontResolver::italicStyle(const std::string& style) {
    const std::string s = canonicalStyle(style);
    return s.find("italic") != std::string::npos;
}

void TextFontResolver::refreshLocked() {
    const QStringList families = QFontDatabase::families();
    size_t key = std::hash<size_t>()(size_t(families.size()));
    for (const QString& f : families) key = key * 31 + qHash(f);
    // An empty face list is rebuilt on each call, even when the key is unchanged.
    if (key == _familiesKey && !_faces.empty()) return;
    _familiesKey = key;
    // All of this derives from the installed fonts and must go together; a surviving cache entry
    // could name a removed family.
    _faces.clear();
    _cache.clear();
    _postScriptLoaded = false;
    _defaultFamily.clear();
    for (const QString& family : families) {
        for (const QString& style : QFontDatabase::styles(family)) {
            _faces.push_back({family.toStdString(), style.toStdString(), {}});
        }
    }
}

// Fills the names in place, so face indices stay valid. Faces left with an empty name are skipped
// by match's first loop.
void TextFontResolver::loadPostScriptNamesLocked() {
    _postScriptLoaded = true;
    for (TextFontFace& face : _faces) {
        const QFont font =
            QFontDatabase::font(QString::fromStdString(face.family), QString::fromStdString(face.style), 12);
        const QByteArray table = QRawFont::fromFont(font).fontTable("name");
        face.postScript = FontNameTable::postScriptName(reinterpret_cast<const unsigned char*>(table.constData()),
                                                        static_cast<size_t>(table.size()));
    }
}

QString TextFontResolver::defaultFamilyLocked() {
    // Looked up once, then kept until refreshLocked clears it.
    if (_defaultFamily.isEmpty()) {
        _defaultFamily = QFontDatabase::hasFamily(defaultFamilyName)
                             ? QString(defaultFamilyName)
                             : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }
    return _defaultFamily;
}

TextFontResolver::Resolved TextFontResolver::resolve(const std::string& name) {
    std::lock_guard<std::mutex> lock(_mutex);
    refreshLocked();
    // Must follow the refresh, or a result from the previous font list could be returned.
    if (const auto it = _cache.find(name); it != _cache.end()) return it->second;

    Match m = match(name, _faces);
    // Naming tables cost a file read per face: only read them when the
    // names alone find no face.
    if ((m.kind == MatchKind::None || m.kind == MatchKind::SameFamily) && !_postScriptLoaded) {
        loadPostScriptNamesLocked();
        m = match(name, _faces);
    }

    std::string familyPart, stylePart;
    splitName(name, familyPart, stylePart);
    Resolved r;
    if (m.kind == MatchKind::Exact || m.kind == MatchKind::Alias) {
        const TextFontFace& face = _faces[size_t(m.face)];
        r.font = QFontDatabase::font(QString::fromStdString(face.family), QString::fromStdString(face.style), 12);
        r.available = true;
    } else {
        // A missing "BoldItalic" style still gives bold italic, in the matched family or else the
        // default one.
        const QString family = m.kind == MatchKind::SameFamily ? QString::fromStdString(_faces[size_t(m.face)].family)
                                                               : defaultFamilyLocked();
        r.font = QFont(family);
        r.font.setWeight(weightOfStyle(stylePart));
        r.font.setItalic(italicStyle(stylePart));
        r.available = false;
    }
    // Substitutes are cached too, so a missing font is searched for once per font list.
    _cache.emplace(name, r);
    return r;
}
