#include "Engine.h"
#include "Adjustments.h"
#include "CharacterStyleSheet.h"
#include "GridInfo.h"
#include "PTValue.h"
#include "ParagraphStyleSheet.h"
#include "Rendered.h"
#include "TextEngineFields.h"

namespace LayerTextTypes {

namespace {

void addLengths(JsonValue& object, JsonAllocator& a, const char* key, const std::deque<int>& lengths) {
    if (lengths.empty()) {
        return;
    }
    JsonValue array(rapidjson::kArrayType);
    for (int n : lengths) {
        array.PushBack(JsonValue(n), a);
    }
    object.AddMember(JsonValue(key, a), array, a);
}

void readLengths(const JsonValue& object, const char* key, std::deque<int>& lengths) {
    lengths.clear();
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsArray()) {
        return;
    }
    for (const auto& e : it->value.GetArray()) {
        if (e.IsInt()) {
            lengths.push_back(e.GetInt());
        }
    }
}

const PTValue* child(const PTValue& v, const char* key) {
    const auto it = v.dict.find(key);
    return it == v.dict.end() ? nullptr : &it->second;
}

} // namespace

struct EngineData {
    std::string text;
    std::deque<std::shared_ptr<ParagraphStyleSheet>> paragraphStyleSheets{std::make_shared<ParagraphStyleSheet>()};
    std::deque<std::shared_ptr<Adjustments>> paragraphAdjustments{std::make_shared<Adjustments>()};
    std::deque<int> paragraphRunLengths{0};
    std::shared_ptr<Adjustments> paragraphRunDefaultAdjustments = std::make_shared<Adjustments>();
    int32_t paragraphRunDefaultStyleSheet = 0;
    int32_t paragraphRunIsJoinable = 1;
    std::deque<std::shared_ptr<CharacterStyleSheet>> characterStyleSheets{std::make_shared<CharacterStyleSheet>()};
    std::deque<int> styleRunLengths{0};
    int32_t styleRunArrayIsJoinable = 2;
    int32_t antiAlias = 4;
    bool useFractionalGlyphWidths = true;
    std::shared_ptr<GridInfo> gridInfo = std::make_shared<GridInfo>();
    std::shared_ptr<Rendered> rendered = std::make_shared<Rendered>();

    EngineData() = default;
    EngineData(const EngineData& o)
        : text(o.text), paragraphStyleSheets(deepCopy(o.paragraphStyleSheets)),
          paragraphAdjustments(deepCopy(o.paragraphAdjustments)), paragraphRunLengths(o.paragraphRunLengths),
          paragraphRunDefaultAdjustments(copyOf(o.paragraphRunDefaultAdjustments)),
          paragraphRunDefaultStyleSheet(o.paragraphRunDefaultStyleSheet),
          paragraphRunIsJoinable(o.paragraphRunIsJoinable), characterStyleSheets(deepCopy(o.characterStyleSheets)),
          styleRunLengths(o.styleRunLengths), styleRunArrayIsJoinable(o.styleRunArrayIsJoinable),
          antiAlias(o.antiAlias), useFractionalGlyphWidths(o.useFractionalGlyphWidths), gridInfo(copyOf(o.gridInfo)),
          rendered(copyOf(o.rendered)) {}
    EngineData& operator=(const EngineData&) = delete;
};

namespace {

using D = EngineData;

template <class F>
void forEachScalar(F&& f) {
    f("paragraphRunDefaultStyleSheet", &D::paragraphRunDefaultStyleSheet);
    f("paragraphRunIsJoinable", &D::paragraphRunIsJoinable);
}

template <class F>
void forEachStyleRunScalar(F&& f) {
    f("styleRunArrayIsJoinable", &D::styleRunArrayIsJoinable);
    f("antiAlias", &D::antiAlias);
    f("useFractionalGlyphWidths", &D::useFractionalGlyphWidths);
}

} // namespace

Engine::Engine() : d(std::make_unique<EngineData>()) {}

Engine::Engine(const Engine& other) : d(std::make_unique<EngineData>(*other.d)) {}

Engine::Engine(const PTValue& value) : d(std::make_unique<EngineData>()) {
    if (const PTValue* v = child(value, "AntiAlias")) {
        d->antiAlias = v->toInt();
    }
    if (const PTValue* editor = child(value, "Editor")) {
        if (const PTValue* text = child(*editor, "Text")) {
            d->text = text->text;
        }
    }
    if (const PTValue* v = child(value, "GridInfo")) {
        d->gridInfo = std::make_shared<GridInfo>(*v);
    }
    if (const PTValue* run = child(value, "ParagraphRun")) {
        if (const PTValue* def = child(*run, "DefaultRunData")) {
            if (const PTValue* adj = child(*def, "Adjustments")) {
                d->paragraphRunDefaultAdjustments = std::make_shared<Adjustments>(*adj);
            }
            if (const PTValue* sheet = child(*def, "ParagraphSheet")) {
                if (const PTValue* n = child(*sheet, "DefaultStyleSheet")) {
                    d->paragraphRunDefaultStyleSheet = n->toInt();
                }
            }
        }
        if (const PTValue* v = child(*run, "IsJoinable")) {
            d->paragraphRunIsJoinable = v->toInt();
        }
        // The imported runs replace the placeholder run of a new engine;
        // keeping it would leave a stray empty run with default style at
        // the start of every imported text.
        if (const PTValue* array = child(*run, "RunArray")) {
            d->paragraphStyleSheets.clear();
            d->paragraphAdjustments.clear();
            for (const PTValue& e : array->array) {
                if (const PTValue* adj = child(e, "Adjustments")) {
                    d->paragraphAdjustments.push_back(std::make_shared<Adjustments>(*adj));
                }
                if (const PTValue* sheet = child(e, "ParagraphSheet")) {
                    d->paragraphStyleSheets.push_back(std::make_shared<ParagraphStyleSheet>(*sheet));
                }
            }
        }
        if (const PTValue* lengths = child(*run, "RunLengthArray")) {
            d->paragraphRunLengths.clear();
            for (const PTValue& e : lengths->array) {
                d->paragraphRunLengths.push_back(e.toInt());
            }
        }
    }
    if (const PTValue* v = child(value, "Rendered")) {
        d->rendered = std::make_shared<Rendered>(*v);
    }
    if (const PTValue* run = child(value, "StyleRun")) {
        if (const PTValue* v = child(*run, "IsJoinable")) {
            d->styleRunArrayIsJoinable = v->toInt();
        }
        if (const PTValue* array = child(*run, "RunArray")) {
            d->characterStyleSheets.clear();
            for (const PTValue& e : array->array) {
                if (const PTValue* sheet = child(e, "StyleSheet")) {
                    d->characterStyleSheets.push_back(std::make_shared<CharacterStyleSheet>(*sheet));
                }
            }
        }
        if (const PTValue* lengths = child(*run, "RunLengthArray")) {
            d->styleRunLengths.clear();
            for (const PTValue& e : lengths->array) {
                d->styleRunLengths.push_back(e.toInt());
            }
        }
    }
    if (const PTValue* v = child(value, "UseFractionalGlyphWidths")) {
        d->useFractionalGlyphWidths = v->toBool();
    }
}

Engine::~Engine() = default;

Engine& Engine::operator=(const Engine& other) {
    if (this != &other) {
        d = std::make_unique<EngineData>(*other.d);
    }
    return *this;
}

bool Engine::operator==(const Engine& other) const {
    const D& a = *d;
    const D& b = *other.d;
    return a.text == b.text && pairwiseEqual(a.paragraphStyleSheets, b.paragraphStyleSheets) &&
           pairwiseEqual(a.paragraphAdjustments, b.paragraphAdjustments) &&
           a.paragraphRunLengths == b.paragraphRunLengths &&
           a.paragraphRunDefaultStyleSheet == b.paragraphRunDefaultStyleSheet &&
           a.paragraphRunIsJoinable == b.paragraphRunIsJoinable &&
           pairwiseEqual(a.characterStyleSheets, b.characterStyleSheets) && a.styleRunLengths == b.styleRunLengths &&
           a.styleRunArrayIsJoinable == b.styleRunArrayIsJoinable && a.antiAlias == b.antiAlias &&
           a.useFractionalGlyphWidths == b.useFractionalGlyphWidths &&
           sameValue(a.paragraphRunDefaultAdjustments, b.paragraphRunDefaultAdjustments) &&
           sameValue(a.gridInfo, b.gridInfo) && sameValue(a.rendered, b.rendered);
}

void Engine::toJson(JsonValue& object, JsonAllocator& a) const {
    const D def;
    addMemberIfChanged(object, a, "text", d->text, def.text);
    addObjects(object, a, "paragraphRunStyleSheet", d->paragraphStyleSheets);
    addObjects(object, a, "paragraphRunAdjustments", d->paragraphAdjustments);
    addLengths(object, a, "paragraphRunLengthArray", d->paragraphRunLengths);
    addObject(object, a, "paragraphRunDefaultAdjustments", d->paragraphRunDefaultAdjustments);
    forEachScalar(JsonFieldWriter<D>{*d, def, object, a});
    addObjects(object, a, "styleRunArray", d->characterStyleSheets);
    addLengths(object, a, "styleRunLengthArray", d->styleRunLengths);
    forEachStyleRunScalar(JsonFieldWriter<D>{*d, def, object, a});
    addObject(object, a, "gridInfo", d->gridInfo);
    addObject(object, a, "rendered", d->rendered);
}

void Engine::fromJson(const JsonValue& object) {
    const D def;
    d->text = memberOrDefault(object, "text", def.text);
    readObjects(object, "paragraphRunStyleSheet", d->paragraphStyleSheets);
    readObjects(object, "paragraphRunAdjustments", d->paragraphAdjustments);
    readLengths(object, "paragraphRunLengthArray", d->paragraphRunLengths);
    readObject(object, "paragraphRunDefaultAdjustments", d->paragraphRunDefaultAdjustments);
    forEachScalar(JsonFieldReader<D>{*d, def, object, true});
    readObjects(object, "styleRunArray", d->characterStyleSheets);
    readLengths(object, "styleRunLengthArray", d->styleRunLengths);
    forEachStyleRunScalar(JsonFieldReader<D>{*d, def, object, true});
    readObject(object, "gridInfo", d->gridInfo);
    readObject(object, "rendered", d->rendered);
}

void Engine::streamOut(std::string& json) const {
    writeJsonText(json, [this](JsonValue& o, JsonAllocator& a) { toJson(o, a); });
}

void Engine::streamIn(const std::string& json) {
    readJsonText(json, [this](const JsonValue& o) { fromJson(o); });
}

std::string& Engine::text() { return d->text; }
const std::string& Engine::text() const { return d->text; }
std::deque<std::shared_ptr<ParagraphStyleSheet>>& Engine::paragraphStyleSheets() { return d->paragraphStyleSheets; }
const std::deque<std::shared_ptr<ParagraphStyleSheet>>& Engine::paragraphStyleSheets() const {
    return d->paragraphStyleSheets;
}
std::deque<std::shared_ptr<Adjustments>>& Engine::paragraphAdjustments() { return d->paragraphAdjustments; }
const std::deque<std::shared_ptr<Adjustments>>& Engine::paragraphAdjustments() const { return d->paragraphAdjustments; }
std::deque<int>& Engine::paragraphRunLengths() { return d->paragraphRunLengths; }
const std::deque<int>& Engine::paragraphRunLengths() const { return d->paragraphRunLengths; }
std::deque<std::shared_ptr<CharacterStyleSheet>>& Engine::characterStyleSheets() { return d->characterStyleSheets; }
const std::deque<std::shared_ptr<CharacterStyleSheet>>& Engine::characterStyleSheets() const {
    return d->characterStyleSheets;
}
std::deque<int>& Engine::styleRunLengths() { return d->styleRunLengths; }
const std::deque<int>& Engine::styleRunLengths() const { return d->styleRunLengths; }

} // namespace LayerTextTypes
