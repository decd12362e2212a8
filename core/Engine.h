#pragma once
#include "QuillCoreExport.h"
#include "TextEngineJson.h"
#include <deque>
#include <memory>
#include <string>

struct PTValue;

namespace LayerTextTypes {

class ParagraphStyleSheet;
class CharacterStyleSheet;
class Adjustments;
struct EngineData;

// The styled text of a text layer: UTF-8 text with paragraph and character
// runs whose lengths count UTF-16 code units, plus carried engine records.
class QUILLCORE_API Engine {
public:
    Engine();
    Engine(const Engine& other);
    explicit Engine(const PTValue& value);
    virtual ~Engine();
    Engine& operator=(const Engine& other);

    bool operator==(const Engine& other) const;
    bool operator!=(const Engine& other) const { return !(*this == other); }

    void streamOut(std::string& json) const;
    void streamIn(const std::string& json);
    void toJson(JsonValue& object, JsonAllocator& a) const;
    void fromJson(const JsonValue& object);

    std::string& text();
    const std::string& text() const;
    std::deque<std::shared_ptr<ParagraphStyleSheet>>& paragraphStyleSheets();
    const std::deque<std::shared_ptr<ParagraphStyleSheet>>& paragraphStyleSheets() const;
    std::deque<std::shared_ptr<Adjustments>>& paragraphAdjustments();
    const std::deque<std::shared_ptr<Adjustments>>& paragraphAdjustments() const;
    std::deque<int>& paragraphRunLengths();
    const std::deque<int>& paragraphRunLengths() const;
    std::deque<std::shared_ptr<CharacterStyleSheet>>& characterStyleSheets();
    const std::deque<std::shared_ptr<CharacterStyleSheet>>& characterStyleSheets() const;
    std::deque<int>& styleRunLengths();
    const std::deque<int>& styleRunLengths() const;

private:
    std::unique_ptr<EngineData> d;
};

} // namespace LayerTextTypes
