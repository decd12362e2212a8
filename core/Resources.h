#pragma once
#include "QuillCoreExport.h"
#include "TextEngineJson.h"
#include <deque>
#include <memory>
#include <string>

struct PTValue;

namespace LayerTextTypes {

class Font;
class Kinsoku;
class ParagraphStyleSheet;
class CharacterStyleSheet;
struct ResourcesData;

// Document-level text-engine data: the font set that character styles index,
// kinsoku and moji-kumi sets, named style sheets and script factors.
class QUILLCORE_API Resources {
public:
    Resources();
    Resources(const Resources& other);
    explicit Resources(const PTValue& value);
    virtual ~Resources();
    Resources& operator=(const Resources& other);

    bool operator==(const Resources& other) const;
    bool operator!=(const Resources& other) const { return !(*this == other); }

    void streamOut(std::string& json) const;
    void streamIn(const std::string& json);
    void toJson(JsonValue& object, JsonAllocator& a) const;
    void fromJson(const JsonValue& object);

    std::deque<std::shared_ptr<Font>>& fontSet();
    const std::deque<std::shared_ptr<Font>>& fontSet() const;
    const std::deque<std::shared_ptr<Kinsoku>>& kinsokuSet() const;
    const std::deque<std::string>& mojiKumiSet() const;
    const std::deque<std::shared_ptr<ParagraphStyleSheet>>& paragraphSheetSet() const;
    const std::deque<std::shared_ptr<CharacterStyleSheet>>& styleSheetSet() const;

private:
    std::unique_ptr<ResourcesData> d;
};

} // namespace LayerTextTypes
