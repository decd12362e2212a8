#pragma once
#include "QuillAppExport.h"
#include <QFont>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// One installed face as the font database lists it.
struct TextFontFace {
    std::string family;
    std::string style;
    // From the font's naming table; empty until looked up.
    std::string postScript;
};

// Finds the installed face for a font name of a text layer. Text layers
// name fonts the way Photoshop does, in PostScript form ("Arial-BoldMT",
// "DejaVuSans-Bold"), while the font database knows families and styles.
class QUILLAPP_API TextFontResolver {
public:
    enum class MatchKind {
        Exact,      // that face is installed
        Alias,      // a metric-compatible stand-in (Arial -> Liberation Sans)
        SameFamily, // the family is installed, not that style
        None
    };
    struct Match {
        MatchKind kind = MatchKind::None;
        int face = -1;
    };
    struct Resolved {
        QFont font;
        // False when a substitute is drawn in place of the named face.
        bool available = false;
    };

    // The family drawn when a named font is not installed: DejaVu Sans,
    // which also covers Greek, Cyrillic, Arabic and Hebrew.
    static const char* const defaultFamilyName;

    static TextFontResolver& shared();

    // A font without size for the name; the substitute keeps the weight and
    // slant that the name's style words ask for.
    Resolved resolve(const std::string& postScriptName);

    // The rule behind resolve, on a given face list.
    static Match match(const std::string& postScriptName, const std::vector<TextFontFace>& faces);
    // Weight and italic read from style words ("BoldItalic", "Light").
    static QFont::Weight weightOfStyle(const std::string& style);
    static bool italicStyle(const std::string& style);

private:
    TextFontResolver() = default;
    // Starts again when fonts were added or removed since the last look.
    void refreshLocked();
    void loadPostScriptNamesLocked();
    QString defaultFamilyLocked();

    std::mutex _mutex;
    size_t _familiesKey = 0;
    bool _postScriptLoaded = false;
    std::vector<TextFontFace> _faces;
    std::unordered_map<std::string, Resolved> _cache;
    QString _defaultFamily;
};
