#include "Resources.h"
#include "CharacterStyleSheet.h"
#include "Font.h"
#include "Kinsoku.h"
#include "PTValue.h"
#include "ParagraphStyleSheet.h"
#include "TextEngineFields.h"

namespace LayerTextTypes {

namespace {

std::string mojiKumiName(int n) {
    // Engine-data string form: "(", byte-order mark, UTF-16BE units, ")".
    const std::string plain = "Photoshop6MojiKumiSet" + std::to_string(n);
    std::string s("(\xFE\xFF", 3);
    for (char c : plain) {
        s += '\0';
        s += c;
    }
    s += ')';
    return s;
}

template <class T>
void fromEngineArray(std::deque<std::shared_ptr<T>>& set, const PTValue& value) {
    set.clear();
    for (const PTValue& e : value.array) {
        set.push_back(std::make_shared<T>(e));
    }
}

} // namespace

struct ResourcesData {
    std::deque<std::shared_ptr<Font>> fontSet;
    std::deque<std::shared_ptr<Kinsoku>> kinsokuSet;
    std::deque<std::string> mojiKumiSet;
    std::deque<std::shared_ptr<ParagraphStyleSheet>> paragraphSheetSet;
    std::deque<std::shared_ptr<CharacterStyleSheet>> styleSheetSet;
    float smallCapSize = 0.7f;
    float subscriptPosition = 0.333f;
    float subscriptSize = 0.583f;
    float superscriptPosition = 0.333f;
    float superscriptSize = 0.583f;
    int32_t theNormalParagraphSheet = 0;
    int32_t theNormalStyleSheet = 0;

    ResourcesData() {
        fontSet.push_back(std::make_shared<Font>());
        kinsokuSet.push_back(std::make_shared<Kinsoku>(Kinsoku::Hard()));
        kinsokuSet.push_back(std::make_shared<Kinsoku>(Kinsoku::Soft()));
        for (int i = 1; i <= 4; ++i) {
            mojiKumiSet.push_back(mojiKumiName(i));
        }
        paragraphSheetSet.push_back(std::make_shared<ParagraphStyleSheet>("Normal RGB"));
        styleSheetSet.push_back(std::make_shared<CharacterStyleSheet>("Normal RGB"));
    }

    ResourcesData(const ResourcesData& o)
        : fontSet(deepCopy(o.fontSet)), kinsokuSet(deepCopy(o.kinsokuSet)), mojiKumiSet(o.mojiKumiSet),
          paragraphSheetSet(deepCopy(o.paragraphSheetSet)), styleSheetSet(deepCopy(o.styleSheetSet)),
          smallCapSize(o.smallCapSize), subscriptPosition(o.subscriptPosition), subscriptSize(o.subscriptSize),
          superscriptPosition(o.superscriptPosition), superscriptSize(o.superscriptSize),
          theNormalParagraphSheet(o.theNormalParagraphSheet), theNormalStyleSheet(o.theNormalStyleSheet) {}

    ResourcesData& operator=(const ResourcesData& o) {
        if (this != &o) {
            ResourcesData copy(o);
            std::swap(fontSet, copy.fontSet);
            std::swap(kinsokuSet, copy.kinsokuSet);
            std::swap(mojiKumiSet, copy.mojiKumiSet);
            std::swap(paragraphSheetSet, copy.paragraphSheetSet);
            std::swap(styleSheetSet, copy.styleSheetSet);
            smallCapSize = o.smallCapSize;
            subscriptPosition = o.subscriptPosition;
            subscriptSize = o.subscriptSize;
            superscriptPosition = o.superscriptPosition;
            superscriptSize = o.superscriptSize;
            theNormalParagraphSheet = o.theNormalParagraphSheet;
            theNormalStyleSheet = o.theNormalStyleSheet;
        }
        return *this;
    }
};

namespace {

using D = ResourcesData;

template <class F>
void forEachScalar(F&& f) {
    f("smallCapSize", &D::smallCapSize);
    f("subscriptPosition", &D::subscriptPosition);
    f("subscriptSize", &D::subscriptSize);
    f("superscriptPosition", &D::superscriptPosition);
    f("superscriptSize", &D::superscriptSize);
    f("theNormalParagraphSheet", &D::theNormalParagraphSheet);
    f("theNormalStyleSheet", &D::theNormalStyleSheet);
}

template <class F>
void forEachEngineScalar(F&& f) {
    f("SmallCapSize", &D::smallCapSize);
    f("SubscriptPosition", &D::subscriptPosition);
    f("SubscriptSize", &D::subscriptSize);
    f("SuperscriptPosition", &D::superscriptPosition);
    f("SuperscriptSize", &D::superscriptSize);
    f("TheNormalParagraphSheet", &D::theNormalParagraphSheet);
    f("TheNormalStyleSheet", &D::theNormalStyleSheet);
}

} // namespace

Resources::Resources() : d(std::make_unique<ResourcesData>()) {}

Resources::Resources(const Resources& other) : d(std::make_unique<ResourcesData>(*other.d)) {}

Resources::Resources(const PTValue& value) : d(std::make_unique<ResourcesData>()) {
    const auto& dict = value.dict;
    if (auto it = dict.find("FontSet"); it != dict.end()) {
        fromEngineArray(d->fontSet, it->second);
    }
    if (auto it = dict.find("KinsokuSet"); it != dict.end()) {
        fromEngineArray(d->kinsokuSet, it->second);
    }
    if (auto it = dict.find("MojiKumiSet"); it != dict.end()) {
        d->mojiKumiSet.clear();
        for (const PTValue& e : it->second.array) {
            const auto name = e.dict.find("InternalName");
            if (name != e.dict.end()) {
                d->mojiKumiSet.push_back(name->second.text);
            }
        }
    }
    if (auto it = dict.find("ParagraphSheetSet"); it != dict.end()) {
        fromEngineArray(d->paragraphSheetSet, it->second);
    }
    if (auto it = dict.find("StyleSheetSet"); it != dict.end()) {
        fromEngineArray(d->styleSheetSet, it->second);
    }
    forEachEngineScalar(EngineFieldReader<D>{*d, value});
}

Resources::~Resources() = default;

Resources& Resources::operator=(const Resources& other) {
    *d = *other.d;
    return *this;
}

bool Resources::operator==(const Resources& other) const {
    const D& a = *d;
    const D& b = *other.d;
    return pairwiseEqual(a.fontSet, b.fontSet) && pairwiseEqual(a.kinsokuSet, b.kinsokuSet) &&
           a.mojiKumiSet == b.mojiKumiSet && pairwiseEqual(a.paragraphSheetSet, b.paragraphSheetSet) &&
           pairwiseEqual(a.styleSheetSet, b.styleSheetSet) && a.smallCapSize == b.smallCapSize &&
           a.subscriptPosition == b.subscriptPosition && a.subscriptSize == b.subscriptSize &&
           a.superscriptPosition == b.superscriptPosition && a.superscriptSize == b.superscriptSize &&
           a.theNormalParagraphSheet == b.theNormalParagraphSheet && a.theNormalStyleSheet == b.theNormalStyleSheet;
}

void Resources::toJson(JsonValue& object, JsonAllocator& a) const {
    addObjects(object, a, "fontSet", d->fontSet);
    addObjects(object, a, "kinsokuSet", d->kinsokuSet);
    if (!d->mojiKumiSet.empty()) {
        JsonValue array(rapidjson::kArrayType);
        for (const std::string& name : d->mojiKumiSet) {
            JsonValue v;
            v.SetString(name.data(), static_cast<rapidjson::SizeType>(name.size()), a);
            array.PushBack(v, a);
        }
        object.AddMember("mojiKumiSet", array, a);
    }
    addObjects(object, a, "paragraphSheetSet", d->paragraphSheetSet);
    addObjects(object, a, "styleSheetSet", d->styleSheetSet);
    const D def;
    forEachScalar(JsonFieldWriter<D>{*d, def, object, a});
}

void Resources::fromJson(const JsonValue& object) {
    readObjects(object, "fontSet", d->fontSet);
    readObjects(object, "kinsokuSet", d->kinsokuSet);
    const auto moji = object.FindMember("mojiKumiSet");
    if (moji != object.MemberEnd() && moji->value.IsArray()) {
        d->mojiKumiSet.clear();
        for (const auto& e : moji->value.GetArray()) {
            if (e.IsString()) {
                d->mojiKumiSet.emplace_back(e.GetString(), e.GetStringLength());
            }
        }
    }
    readObjects(object, "paragraphSheetSet", d->paragraphSheetSet);
    readObjects(object, "styleSheetSet", d->styleSheetSet);
    const D def;
    forEachScalar(JsonFieldReader<D>{*d, def, object, true});
}

void Resources::streamOut(std::string& json) const {
    writeJsonText(json, [this](JsonValue& o, JsonAllocator& a) { toJson(o, a); });
}

void Resources::streamIn(const std::string& json) {
    readJsonText(json, [this](const JsonValue& o) { fromJson(o); });
}

std::deque<std::shared_ptr<Font>>& Resources::fontSet() { return d->fontSet; }
const std::deque<std::shared_ptr<Font>>& Resources::fontSet() const { return d->fontSet; }
const std::deque<std::shared_ptr<Kinsoku>>& Resources::kinsokuSet() const { return d->kinsokuSet; }
const std::deque<std::string>& Resources::mojiKumiSet() const { return d->mojiKumiSet; }
const std::deque<std::shared_ptr<ParagraphStyleSheet>>& Resources::paragraphSheetSet() const {
    return d->paragraphSheetSet;
}
const std::deque<std::shared_ptr<CharacterStyleSheet>>& Resources::styleSheetSet() const { return d->styleSheetSet; }

} // namespace LayerTextTypes
