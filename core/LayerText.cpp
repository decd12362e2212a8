/*
 * Keeps a text layer's content as one string plus two lists of runs, one for paragraph styles and
 * one for character styles, and converts it to and from JSON. Run lengths and locations count
 * UTF-16 units while the string is indexed in bytes, so the editing calls take both kinds of
 * position. Style queries and style edits go through a short-lived view over the engine's own
 * lists. Inserting and deleting change the string first, then both run lists, and raise the redraw
 * flag. Two further passes rebuild the paragraph runs, one joining neighbours and one cutting at
 * line breaks.
 */
#include "LayerText.h"
#include "Adjustments.h"
#include "CharacterStyleSheet.h"
#include "Engine.h"
#include "Font.h"
#include "PTValue.h"
#include "ParagraphStyleSheet.h"
#include "Resources.h"
#include "TextEngineFields.h"
#include "TextUnits.h"
#include <algorithm>
#include <stdexcept>

using LayerTextTypes::Adjustments;
using LayerTextTypes::CharacterStyleSheet;
using LayerTextTypes::Engine;
using LayerTextTypes::ParagraphStyleSheet;
using LayerTextTypes::Resources;

struct LayerTextData {
    bool needsRedraw = false;
    LayerTextAPIVersion apiVersion = LayerTextAPIVersion::Native;
    G3D::Matrix2D transform = G3D::Matrix2D::identity();
    // Both pointers start out set and are replaced only by freshly made objects, so the methods
    // dereference them without a check.
    std::shared_ptr<Resources> resources = std::make_shared<Resources>();
    std::shared_ptr<Engine> engine = std::make_shared<Engine>();
};

namespace {

// One run list with its sheets and, for paragraphs, its adjustments.
template <class Sheet>
struct Runs {
    // References into the engine's lists, not copies: an assignment to one of them changes the
    // engine itself. Runs lie end to end from location 0, so a run's position is the sum of the
    // lengths before it. With lengths 3 and 4, run 1 starts at 3 and ends at 7, the end being
    // exclusive.
    std::deque<int>& lengths;
    std::deque<std::shared_ptr<Sheet>>& sheets;
    // Null for character runs, which have no adjustments; code that touches the list tests this
    // first.
    std::deque<std::shared_ptr<Adjustments>>* adjustments;

    int count() const { return static_cast<int>(lengths.size()); }
    int start(int i) const {
        int s = 0;
        for (int k = 0; k < i; ++k) {
            s += lengths[k];
        }
        return s;
    }
    int end(int i) const { return start(i) + lengths[i]; }

    // Files may hold fewer sheets or adjustments than runs; every edit
    // works on lists in step with the run lengths.
    void normalize() {
        normalizeSheets();
        if (adjustments) {
            padAdjustments();
        }
    }

    void normalizeSheets() {
        // Only pads: sheets beyond the last run are left where they are. Null entries are replaced
        // as well, because cutAt copies a sheet by dereferencing it.
        while (sheets.size() < lengths.size()) {
            sheets.push_back(std::make_shared<Sheet>());
        }
        for (auto& s : sheets) {
            if (!s) {
                s = std::make_shared<Sheet>();
            }
        }
    }

    void padAdjustments() {
        while (adjustments->size() < lengths.size()) {
            adjustments->push_back(std::make_shared<Adjustments>());
        }
        for (auto& a : *adjustments) {
            if (!a) {
                a = std::make_shared<Adjustments>();
            }
        }
    }

    // Finds the first run whose end reaches the location, so a location on a boundary belongs to
    // the earlier run. With lengths 3 and 4, location 3 gives run 0 and location 4 gives run 1.
    // Past the last end the result is -1.
    int atLocation(int location) const {
        int e = 0;
        for (int i = 0; i < count(); ++i) {
            e += lengths[i];
            if (e >= location) {
                return i;
            }
        }
        return -1;
    }

    void atSelection(int s, int e, std::deque<int>& list) const {
        int rs = 0;
        for (int i = 0; i < count(); ++i) {
            const int re = rs + lengths[i];
            if ((s >= rs && e < re) || (s < re && e >= re)) {
                list.push_back(i);
            }
            rs = re;
        }
    }

    // Cuts the run that strictly contains `at` in two; the second piece gets
    // copies of the sheet and adjustments.
    void cutAt(int at) {
        // Needs sheets and adjustments already in step with the lengths and free of nulls. A cut
        // on an existing boundary does nothing, so no empty run appears: lengths 5 and 4 cut at 7
        // become 5, 2, 2, but cut at 5 they stay as they are. The second piece owns its copies, so
        // restyling it leaves the first alone.
        int rs = 0;
        for (int i = 0; i < count(); ++i) {
            const int re = rs + lengths[i];
            if (rs < at && at < re) {
                lengths[i] = at - rs;
                lengths.insert(lengths.begin() + i + 1, re - at);
                sheets.insert(sheets.begin() + i + 1, std::make_shared<Sheet>(*sheets[i]));
                if (adjustments) {
                    adjustments->insert(adjustments->begin() + i + 1,
                                        std::make_shared<Adjustments>(*(*adjustments)[i]));
                }
                return;
            }
            rs = re;
        }
    }

    // Returns the index of one run covering exactly s to e, merging what lies between if needed,
    // or -1 if the runs cannot hold the selection. Lengths 4 and 6 with selection 2 to 7 are cut
    // to 2, 2, 3, 3; the middle two are erased and a run of 5 goes in, giving 2, 5, 3 and index 1.
    // The styles inside the selection are given up for a copy of a single template.
    int getOrCreate(int s, int e) {
        if (lengths.empty()) {
            return -1;
        }
        normalize();
        for (int i = 0; i < count(); ++i) {
            if (start(i) == s && end(i) == e) {
                return i;
            }
        }
        int endRun = -1;
        for (int i = 0; i < count() && endRun < 0; ++i) {
            if (start(i) < e && e <= end(i)) {
                endRun = i;
            }
        }
        int startRun = -1;
        for (int i = 0; i <= endRun && startRun < 0; ++i) {
            if (start(i) <= s && s < end(i)) {
                startRun = i;
            }
        }
        // Checked before the first cut, so a selection that is turned down leaves the run lengths
        // as they were.
        if (endRun < 0 || startRun < 0) {
            return -1;
        }
        cutAt(s);
        cutAt(e);

        int first = -1;
        for (int i = 0; i < count() && first < 0; ++i) {
            if (start(i) >= s && end(i) <= e) {
                first = i;
            }
        }
        std::shared_ptr<Sheet> templateSheet;
        std::shared_ptr<Adjustments> templateAdjustments;
        // No whole run lies in the selection when it is a caret inside a run. Lengths of 4 with s
        // and e both 2 are cut to 2, 2, and an empty run styled like the run around it goes
        // between them: 2, 0, 2.
        if (first < 0) {
            templateSheet = sheets[startRun];
            templateAdjustments = adjustments ? (*adjustments)[startRun] : nullptr;
        } else {
            int last = first + 1;
            while (last < count() && end(last) <= e) {
                ++last;
            }
            // Without a run before the selection, the new run starts from the
            // style the selection had.
            const int t = first > 0 ? first - 1 : first;
            // The template is held by its own pointer because the erase below may drop the entry
            // it came from.
            templateSheet = sheets[t];
            templateAdjustments = adjustments ? (*adjustments)[t] : nullptr;
            lengths.erase(lengths.begin() + first, lengths.begin() + last);
            sheets.erase(sheets.begin() + first, sheets.begin() + last);
            if (adjustments) {
                adjustments->erase(adjustments->begin() + first, adjustments->begin() + last);
            }
        }
        // The new run goes after the run that ends at s. For a selection from 0 no such run is
        // needed and index 0 stands.
        int index = 0;
        for (int i = 0, rs = 0; i < count(); ++i) {
            rs += lengths[i];
            if (rs == s) {
                index = i + 1;
                break;
            }
        }
        lengths.insert(lengths.begin() + index, e - s);
        // A copy, so that styling the new run does not restyle the neighbour the template came
        // from.
        sheets.insert(sheets.begin() + index, std::make_shared<Sheet>(*templateSheet));
        if (adjustments) {
            adjustments->insert(adjustments->begin() + index, templateAdjustments
                                                                  ? std::make_shared<Adjustments>(*templateAdjustments)
                                                                  : std::make_shared<Adjustments>());
        }
        return index;
    }

    // Unlike getOrCreate, keeps the styles inside the selection: it only cuts at both ends and
    // reports the runs between. Lengths 4 and 6 with selection 2 to 7 become 2, 2, 3, 3, and
    // indices 1 and 2 are added. The list is appended to, not cleared first.
    void getOrSplit(int s, int e, std::deque<int>& list) {
        normalize();
        cutAt(s);
        cutAt(e);
        for (int i = 0, rs = 0; i < count(); ++i) {
            const int re = rs + lengths[i];
            if (rs >= s && re <= e) {
                list.push_back(i);
            }
            rs = re;
        }
    }

    // Removes `end - start` units from the runs from `start` on; drops runs
    // that empty, keeping one run of length 0 when none is left.
    void remove(int s, int e) {
        // A list shorter than its runs keeps its length unless runs are
        // dropped; the kept runs then all get adjustments.
        normalizeSheets();
        int amount = e - s;
        // The cursor and the run bounds stay in locations from before the removal, since each
        // bound is taken from the old length.
        int cursor = s;
        bool emptied = false;
        int rs = 0;
        for (int i = 0; i < count(); ++i) {
            const int len = lengths[i];
            const int re = rs + len;
            if (len != 0 && rs <= cursor && cursor < re) {
                // The last bound matters in the first run touched, where only the part from s on
                // may go. Lengths 4 and 6 with 2 to 7 removed: run 0 loses min(4, 5, 2) = 2, run 1
                // loses the remaining 3, leaving 2 and 3.
                const int cut = std::max(0, std::min({len, amount, re - s}));
                lengths[i] -= cut;
                amount -= cut;
                emptied = emptied || lengths[i] <= 0;
                if (amount < 1) {
                    break;
                }
                cursor = re;
            }
            rs = re;
        }
        // No run was used up, so the indices still match and the lists need no rebuilding.
        if (!emptied) {
            return;
        }
        if (adjustments) {
            padAdjustments();
        }
        std::deque<int> keptLengths;
        std::deque<std::shared_ptr<Sheet>> keptSheets;
        std::deque<std::shared_ptr<Adjustments>> keptAdjustments;
        for (int i = 0; i < count(); ++i) {
            // Once the lists are rebuilt, runs that were already empty before the call go too.
            if (lengths[i] > 0) {
                keptLengths.push_back(lengths[i]);
                keptSheets.push_back(sheets[i]);
                if (adjustments) {
                    keptAdjustments.push_back((*adjustments)[i]);
                }
            }
        }
        if (keptLengths.empty()) {
            // The surviving empty run keeps the first run's sheet, so text typed later still has a
            // run to grow and a style to take.
            keptLengths.push_back(0);
            keptSheets.push_back(sheets[0]);
            if (adjustments) {
                keptAdjustments.push_back((*adjustments)[0]);
            }
        }
        lengths = std::move(keptLengths);
        sheets = std::move(keptSheets);
        if (adjustments) {
            *adjustments = std::move(keptAdjustments);
        }
    }
};

// The view refers to lists inside this engine object, so it must not be kept once the engine is
// replaced, as assignment and setEngineData do.
Runs<ParagraphStyleSheet> paragraphRuns(Engine& e) {
    return {e.paragraphRunLengths(), e.paragraphStyleSheets(), &e.paragraphAdjustments()};
}

Runs<CharacterStyleSheet> characterRuns(Engine& e) { return {e.styleRunLengths(), e.characterStyleSheets(), nullptr}; }

} // namespace

LayerText::LayerText() : d(std::make_unique<LayerTextData>()) {}

LayerText::LayerText(const LayerText& other) : d(std::make_unique<LayerTextData>()) { *this = other; }

LayerText::~LayerText() = default;

LayerText& LayerText::operator=(const LayerText& other) {
    if (this != &other) {
        d->needsRedraw = other.d->needsRedraw;
        d->apiVersion = other.d->apiVersion;
        d->transform = other.d->transform;
        // New objects are made instead of sharing the pointers, so replacing or editing run
        // lengths in one text does not touch the other.
        d->resources = std::make_shared<Resources>(*other.d->resources);
        d->engine = std::make_shared<Engine>(*other.d->engine);
    }
    return *this;
}

// The redraw flag is left out: it tells of pending work, not of content, so two texts differing
// only there are equal.
bool LayerText::operator==(const LayerText& other) const {
    return d->apiVersion == other.d->apiVersion && d->transform == other.d->transform &&
           *d->resources == *other.d->resources && *d->engine == *other.d->engine;
}

// Appends to the string, keeping what the caller has put there. Layer::streamOut first writes "
// TEXT:", and the object's opening brace completes the marker that Layer::streamIn looks for;
// skipping 6 characters there lands on that brace.
void LayerText::streamOut(std::string& text) const {
    using namespace LayerTextTypes;
    rapidjson::Document document;
    document.SetObject();
    auto& a = document.GetAllocator();
    // The comparison values here, 0 and the identity matrix, must match the fallbacks in streamIn,
    // or a member left out would read back as something else.
    addMemberIfChanged(document, a, "API", static_cast<int32_t>(d->apiVersion), 0);
    const float* m = d->transform;
    const float* identity = G3D::Matrix2D::identity();
    addMemberIfChanged(document, a, "transform", m, identity, 9);
    JsonValue resources(rapidjson::kObjectType);
    d->resources->toJson(resources, a);
    // AddMember takes the value over and leaves the local one null, so the object has to be filled
    // before this call.
    document.AddMember("resources", resources, a);
    JsonValue engine(rapidjson::kObjectType);
    d->engine->toJson(engine, a);
    document.AddMember("engine", engine, a);
    std::string json;
    writeJson(document, json);
    text += json;
}

void LayerText::streamIn(const std::string& in) {
    using namespace LayerTextTypes;
    rapidjson::Document document;
    // Input that does not parse to an object leaves the current content untouched.
    if (!parseJsonObject(in, document)) {
        return;
    }
    const JsonValue& root = document;
    d->apiVersion = static_cast<LayerTextAPIVersion>(memberOrDefault(root, "API", int32_t(0)));
    d->transform = G3D::Matrix2D::identity();
    const auto t = root.FindMember("transform");
    // Anything but an array of exactly 9 entries leaves the identity set above. Within such an
    // array, the identity's own element is passed as the fallback for each entry.
    if (t != root.MemberEnd() && t->value.IsArray() && t->value.Size() == 9) {
        float values[9];
        const float* identity = G3D::Matrix2D::identity();
        for (rapidjson::SizeType i = 0; i < 9; ++i) {
            values[i] = jsonToFloat(t->value[i], identity[i]);
        }
        d->transform = G3D::Matrix2D(values);
    }
    const auto r = root.FindMember("resources");
    // A missing or mistyped member keeps the resources already held; the engine below is treated
    // the same way.
    if (r != root.MemberEnd() && r->value.IsObject()) {
        d->resources->fromJson(r->value);
    }
    const auto e = root.FindMember("engine");
    if (e != root.MemberEnd() && e->value.IsObject()) {
        d->engine->fromJson(e->value);
    }
    // A damaged record can leave a run list empty, and text typed into it
    // later would belong to no run: one run then covers the whole text.
    Engine& engine = *d->engine;
    // Measured in UTF-16 units, as run lengths are, and only after the engine has been read.
    const int units = TextUnits::utf16Length(engine.text());
    if (engine.styleRunLengths().empty()) {
        engine.styleRunLengths().push_back(units);
        // An existing first sheet is kept and becomes the style of the new run.
        if (engine.characterStyleSheets().empty())
            engine.characterStyleSheets().push_back(std::make_shared<CharacterStyleSheet>());
    }
    if (engine.paragraphRunLengths().empty()) {
        engine.paragraphRunLengths().push_back(units);
        if (engine.paragraphStyleSheets().empty())
            engine.paragraphStyleSheets().push_back(std::make_shared<ParagraphStyleSheet>());
        if (engine.paragraphAdjustments().empty())
            engine.paragraphAdjustments().push_back(std::make_shared<Adjustments>());
    }
}

LayerTextAPIVersion LayerText::apiVersion() const { return d->apiVersion; }
void LayerText::setApiVersion(LayerTextAPIVersion version) { d->apiVersion = version; }
bool LayerText::needsRedraw() const { return d->needsRedraw; }
void LayerText::setNeedsRedraw(bool redraw) { d->needsRedraw = redraw; }
const G3D::Matrix2D& LayerText::transform() const { return d->transform; }

void LayerText::setTransform(const G3D::Matrix2D& m) {
    d->transform = m;
    // The last row is forced to 0, 0, 1, so only the first two rows of the given matrix are kept.
    d->transform[2][0] = 0.0f;
    d->transform[2][1] = 0.0f;
    d->transform[2][2] = 1.0f;
}

const std::string& LayerText::text() const { return d->engine->text(); }

// The same place is given twice: textPosition in bytes for the string, location in UTF-16 units
// for the runs. The caller must keep the two in agreement, and likewise length with the inserted
// text, since only the range of location is checked here.
void LayerText::insertText(const std::string& text, int textPosition, int length, int location) {
    std::string& t = d->engine->text();
    if (location < 0 || location > TextUnits::utf16Length(t)) {
        return;
    }
    // Done before the runs change: std::string::insert throws on a position past the end, and the
    // run lengths are then still as they were.
    t.insert(static_cast<size_t>(textPosition), text);
    auto lengthen = [&](std::deque<int>& lengths) {
        int e = 0;
        for (int& n : lengths) {
            e += n;
            // Text typed on a boundary joins the earlier run: with lengths 3 and 4, inserting 2
            // units at 3 gives 5 and 4. At location 0 the first run grows.
            if (e >= location) {
                n += length;
                return;
            }
        }
    };
    lengthen(d->engine->styleRunLengths());
    lengthen(d->engine->paragraphRunLengths());
    d->needsRedraw = true;
}

// Takes the range in bytes for the string and in UTF-16 units for the runs; both must describe the
// same stretch. An empty range or a -1 in the unit range changes nothing.
void LayerText::deleteText(int textStart, int textEnd, int start, int end) {
    std::string& t = d->engine->text();
    if (t.empty() || start == -1 || end == -1 || start == end) {
        return;
    }
    if (textStart < 0 || static_cast<size_t>(textStart) > t.size()) {
        throw std::out_of_range("LayerText::deleteText: text position out of range");
    }
    std::string kept = t.substr(0, static_cast<size_t>(textStart));
    const size_t from = static_cast<size_t>(textStart);
    // An end before the start means up to the end of the text, and an end past the text is cut
    // back to it.
    const size_t to = textEnd < textStart ? t.size() : std::min(t.size(), static_cast<size_t>(textEnd));
    // Looked for while the text is still whole, because afterwards the removed part can no longer
    // be searched.
    const size_t cr = t.find('\r', from);
    const bool breakRemoved = cr != std::string::npos && cr < to;
    kept += t.substr(to);
    t = std::move(kept);

    characterRuns(*d->engine).remove(start, end);
    auto paragraphs = paragraphRuns(*d->engine);
    paragraphs.remove(start, end);
    if (breakRemoved && start > 0) {
        const int p = paragraphStyleAtLocation(start - 1);
        if (p >= 0 && p < paragraphs.count() - 1) {
            // The removal above may leave fewer adjustments than runs, and entry p + 1 is about to
            // be erased from all three lists.
            paragraphs.padAdjustments();
            paragraphs.lengths[p] += paragraphs.lengths[p + 1];
            paragraphs.lengths.erase(paragraphs.lengths.begin() + p + 1);
            paragraphs.sheets.erase(paragraphs.sheets.begin() + p + 1);
            paragraphs.adjustments->erase(paragraphs.adjustments->begin() + p + 1);
        }
    }
    d->needsRedraw = true;
}

std::deque<std::shared_ptr<LayerTextTypes::Font>>& LayerText::fontSet() { return d->resources->fontSet(); }

const std::deque<std::shared_ptr<LayerTextTypes::Font>>& LayerText::fontSet() const { return d->resources->fontSet(); }

// Returns the first font with this name. Null entries are passed over but still count, and a new
// font goes to the end, so indices handed out earlier keep their meaning.
int LayerText::fontSetGetOrCreateFont(const std::string& name) {
    auto& fonts = d->resources->fontSet();
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i] && fonts[i]->name() == name) {
            return static_cast<int>(i);
        }
    }
    fonts.push_back(std::make_shared<LayerTextTypes::Font>(name));
    return static_cast<int>(fonts.size()) - 1;
}

const std::deque<std::shared_ptr<ParagraphStyleSheet>>& LayerText::paragraphStyleSheets() const {
    return d->engine->paragraphStyleSheets();
}

const std::deque<std::shared_ptr<CharacterStyleSheet>>& LayerText::characterStyleSheets() const {
    return d->engine->characterStyleSheets();
}

const std::deque<std::shared_ptr<Adjustments>>& LayerText::paragraphAdjustments() const {
    return d->engine->paragraphAdjustments();
}

const std::deque<int>& LayerText::paragraphStyleRunLengths() const { return d->engine->paragraphRunLengths(); }
const std::deque<int>& LayerText::characterStyleRunLengths() const { return d->engine->styleRunLengths(); }
const Resources& LayerText::resources() const { return *d->resources; }
const Engine& LayerText::engine() const { return *d->engine; }

// The result speaks for the sheet alone: adjustments that are null or have no slot at this index
// are skipped and the call still returns true.
bool LayerText::setParagraphStyleSheet(int index, std::shared_ptr<ParagraphStyleSheet> sheet,
                                       std::shared_ptr<Adjustments> adjustments) {
    auto& sheets = d->engine->paragraphStyleSheets();
    if (!sheet || index < 0 || index >= static_cast<int>(sheets.size())) {
        return false;
    }
    sheets[index] = std::move(sheet);
    auto& adjustmentList = d->engine->paragraphAdjustments();
    if (adjustments && index < static_cast<int>(adjustmentList.size())) {
        adjustmentList[index] = std::move(adjustments);
    }
    return true;
}

bool LayerText::setCharacterStyleSheet(int index, std::shared_ptr<CharacterStyleSheet> sheet) {
    auto& sheets = d->engine->characterStyleSheets();
    if (!sheet || index < 0 || index >= static_cast<int>(sheets.size())) {
        return false;
    }
    sheets[index] = std::move(sheet);
    return true;
}

int LayerText::paragraphStyleAtLocation(int location) const { return paragraphRuns(*d->engine).atLocation(location); }

int LayerText::characterStyleAtLocation(int location) const { return characterRuns(*d->engine).atLocation(location); }

int LayerText::paragraphStyleStartLocation(int index) const {
    const auto runs = paragraphRuns(*d->engine);
    if (index < 0 || index >= runs.count()) {
        return -1;
    }
    return runs.start(index);
}

// Out-of-range indices give the ends of the text: 0 below the first run, the full length in UTF-16
// units past the last. The start query answers -1 in both cases.
int LayerText::paragraphStyleEndLocation(int index) const {
    const auto runs = paragraphRuns(*d->engine);
    if (index < 0) {
        return 0;
    }
    if (index >= runs.count()) {
        return TextUnits::utf16Length(d->engine->text());
    }
    return runs.end(index);
}

void LayerText::paragraphStylesAtSelection(int start, int end, std::deque<int>& list) const {
    paragraphRuns(*d->engine).atSelection(start, end, list);
}

void LayerText::characterStylesAtSelection(int start, int end, std::deque<int>& list) const {
    characterRuns(*d->engine).atSelection(start, end, list);
}

// Replaces the whole object, so references obtained earlier through fontSet or resources do not
// follow to the new one.
void LayerText::setResourcesData(const PTValue& value) { d->resources = std::make_shared<Resources>(value); }

void LayerText::setEngineData(const PTValue& value) { d->engine = std::make_shared<Engine>(value); }

int LayerText::paragraphStyleGetOrCreateAtSelection(int start, int end) {
    return paragraphRuns(*d->engine).getOrCreate(start, end);
}

// Const only for the pointer: the engine behind it is changed, and run indices obtained before the
// call may no longer fit.
int LayerText::characterStyleGetOrCreateAtSelection(int start, int end) const {
    return characterRuns(*d->engine).getOrCreate(start, end);
}

void LayerText::paragraphStyleGetOrSplitAtSelection(int start, int end, std::deque<int>& list) const {
    paragraphRuns(*d->engine).getOrSplit(start, end, list);
}

void LayerText::characterStyleGetOrSplitAtSelection(int start, int end, std::deque<int>& list) const {
    characterRuns(*d->engine).getOrSplit(start, end, list);
}

namespace {

struct ParagraphRuns {
    std::deque<int> lengths;
    std::deque<std::shared_ptr<ParagraphStyleSheet>> sheets;
    std::deque<std::shared_ptr<Adjustments>> adjustments;
};

// Moves the engine's paragraph runs into `old`, leaving its lists empty to
// be rebuilt; false (nothing moved) when it has none.
bool takeParagraphRuns(Engine& e, ParagraphRuns& old) {
    if (e.paragraphRunLengths().empty() || e.paragraphStyleSheets().empty()) return false;
    old.lengths = std::move(e.paragraphRunLengths());
    old.sheets = std::move(e.paragraphStyleSheets());
    old.adjustments = std::move(e.paragraphAdjustments());
    // A moved-from deque may still hold elements, so the lists are cleared explicitly before they
    // are filled again.
    e.paragraphRunLengths().clear();
    e.paragraphStyleSheets().clear();
    e.paragraphAdjustments().clear();
    return true;
}

} // namespace

// Joins neighbouring runs with equal sheets, but never across a carriage return. For "ab\rcd" with
// equal sheets and lengths 1, 2, 2, the first two join to 3, the break at unit 2 closes that run,
// and the result is 3, 2. Layer::streamOut calls this before writing the text.
void LayerText::mergeDuplicateParagraphs() {
    Engine& e = *d->engine;
    // These refer to the engine's lists themselves, so they stay valid when the contents are moved
    // out and serve for the rebuilding.
    auto& lengths = e.paragraphRunLengths();
    auto& sheets = e.paragraphStyleSheets();
    auto& adjustments = e.paragraphAdjustments();
    ParagraphRuns old;
    if (!takeParagraphRuns(e, old)) return;
    const auto& [oldLengths, oldSheets, oldAdjustments] = old;
    const std::string& text = e.text();
    auto emit = [&](int length, const std::shared_ptr<ParagraphStyleSheet>& sheet,
                    const std::shared_ptr<Adjustments>& adj) {
        lengths.push_back(length);
        sheets.push_back(sheet ? sheet : std::make_shared<ParagraphStyleSheet>());
        adjustments.push_back(adj ? adj : std::make_shared<Adjustments>());
    };
    int pendingLength = 0;
    std::shared_ptr<ParagraphStyleSheet> pendingSheet;
    std::shared_ptr<Adjustments> pendingAdjustments;
    int location = 0;
    const size_t n = std::min(oldLengths.size(), oldSheets.size());
    for (size_t i = 0; i < n; ++i) {
        const auto& sheet = oldSheets[i];
        const auto adj = i < oldAdjustments.size() ? oldAdjustments[i] : nullptr;
        // Turns the unit before this run into a byte index, as the text cannot be indexed by units
        // directly.
        const size_t before = TextUnits::characterAt(text, location - 1);
        const bool afterBreak = location >= 1 && before != std::string::npos && text[before] == '\r';
        const bool differs = pendingSheet && sheet && !(*pendingSheet == *sheet);
        if (differs || afterBreak) {
            emit(pendingLength, pendingSheet, pendingAdjustments);
            pendingLength = 0;
        }
        pendingLength += oldLengths[i];
        pendingSheet = sheet;
        // The last run joined supplies the adjustments; a difference in adjustments alone does not
        // keep runs apart.
        pendingAdjustments = adj;
        location += oldLengths[i];
    }
    if (pendingLength != 0) {
        emit(pendingLength, pendingSheet, pendingAdjustments);
    }
    // An empty text keeps one empty run, so its paragraph style survives.
    if (lengths.empty()) {
        emit(0, oldSheets[0], oldAdjustments.empty() ? nullptr : oldAdjustments[0]);
    }
}

// Rebuilds the runs so that each break ends one. Bytes and UTF-16 units advance together through
// the text, since run ends are known in units only. One run of 5 over "ab\rcd" becomes 3 and 2.
void LayerText::splitParagraphsOnBreaks() {
    Engine& e = *d->engine;
    auto& lengths = e.paragraphRunLengths();
    auto& sheets = e.paragraphStyleSheets();
    auto& adjustments = e.paragraphAdjustments();
    ParagraphRuns old;
    if (!takeParagraphRuns(e, old)) return;
    const auto& [oldLengths, oldSheets, oldAdjustments] = old;
    const std::string& text = e.text();
    size_t byte = 0;
    int unit = 0;
    int runEnd = 0;
    int count = 0;
    std::shared_ptr<ParagraphStyleSheet> lastBreakSheet;
    const size_t n = std::min(oldLengths.size(), oldSheets.size());
    for (size_t i = 0; i < n; ++i) {
        const auto& sheet = oldSheets[i] ? oldSheets[i] : std::make_shared<ParagraphStyleSheet>();
        // Paragraphs cut from one run share these objects instead of getting copies, so a change
        // through one pointer shows in the others.
        const auto adj =
            i < oldAdjustments.size() && oldAdjustments[i] ? oldAdjustments[i] : std::make_shared<Adjustments>();
        // A running total over all old runs. The count of units since the last break is not reset
        // here, so a paragraph spanning several runs becomes one run, with the sheet of the run
        // its break lies in.
        runEnd += oldLengths[i];
        while (unit < runEnd && byte < text.size()) {
            const size_t len = TextUnits::sequenceLength(text, byte);
            const char c = text[byte];
            byte += len;
            unit += TextUnits::unitsOfSequence(len);
            if (c == '\r' || c == '\n') {
                // The break counts as part of the paragraph it ends. In "a\r\nb" the first run
                // gets 1 + 1 + 1 = 3 units and the second gets 1.
                int units = count + 1;
                // A CR LF pair is one break; both units stay in its run.
                if (c == '\r' && byte < text.size() && text[byte] == '\n') {
                    ++byte;
                    ++unit;
                    ++units;
                }
                lengths.push_back(units);
                sheets.push_back(sheet);
                adjustments.push_back(adj);
                count = 0;
                lastBreakSheet = sheet;
            } else {
                count += TextUnits::unitsOfSequence(len);
            }
        }
    }
    // A text that ends in a break has nothing left over and gets no extra run.
    if (count > 0) {
        // Text after the last break, or a text without any break.
        lengths.push_back(count);
        sheets.push_back(lastBreakSheet ? lastBreakSheet : oldSheets[0]);
        adjustments.push_back(std::make_shared<Adjustments>());
    }
}
