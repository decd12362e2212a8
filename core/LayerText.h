#pragma once
#include "Matrix2D.h"
#include "QuillCoreExport.h"
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

struct PTValue;

namespace LayerTextTypes {
class Adjustments;
class CharacterStyleSheet;
class Engine;
class Font;
class ParagraphStyleSheet;
class Resources;
} // namespace LayerTextTypes

// Where a text's engine data came from; values above 99 mean imported.
enum class LayerTextAPIVersion : int32_t { Native = 0, ImportedPSD = 100 };

struct LayerTextData;

// The content of a text layer: styled text with its runs, the text-engine
// resources, a transform onto the canvas and a needs-redraw flag.
//
// Locations and run lengths count UTF-16 code units of the text, as
// Photoshop's engine data does; text positions count bytes of the UTF-8
// text. insertText and deleteText take both because text and runs are
// edited separately.
class QUILLCORE_API LayerText {
public:
    LayerText();
    LayerText(const LayerText& other);
    virtual ~LayerText();
    LayerText& operator=(const LayerText& other);

    // needsRedraw is not compared.
    bool operator==(const LayerText& other) const;
    bool operator!=(const LayerText& other) const { return !(*this == other); }

    // Appends the JSON document to `text`.
    void streamOut(std::string& text) const;
    // Reads a JSON document; text that does not parse changes nothing.
    void streamIn(const std::string& in);

    LayerTextAPIVersion apiVersion() const;
    void setApiVersion(LayerTextAPIVersion version);
    bool needsRedraw() const;
    void setNeedsRedraw(bool redraw);
    const G3D::Matrix2D& transform() const;
    // Stores `m` with its last row forced to (0, 0, 1).
    void setTransform(const G3D::Matrix2D& m);

    const std::string& text() const;
    // Inserts `text` at byte `textPosition` and lengthens the runs at
    // `location` by `length` units. A text position past the end throws
    // std::out_of_range before anything changes.
    void insertText(const std::string& text, int textPosition, int length, int location);
    // Removes bytes [textStart, textEnd) and units [start, end) from the runs.
    void deleteText(int textStart, int textEnd, int start, int end);

    std::deque<std::shared_ptr<LayerTextTypes::Font>>& fontSet();
    const std::deque<std::shared_ptr<LayerTextTypes::Font>>& fontSet() const;
    int fontSetGetOrCreateFont(const std::string& name);

    const std::deque<std::shared_ptr<LayerTextTypes::ParagraphStyleSheet>>& paragraphStyleSheets() const;
    const std::deque<std::shared_ptr<LayerTextTypes::CharacterStyleSheet>>& characterStyleSheets() const;
    const std::deque<std::shared_ptr<LayerTextTypes::Adjustments>>& paragraphAdjustments() const;
    const std::deque<int>& paragraphStyleRunLengths() const;
    const std::deque<int>& characterStyleRunLengths() const;
    const LayerTextTypes::Resources& resources() const;
    const LayerTextTypes::Engine& engine() const;

    bool setParagraphStyleSheet(int index, std::shared_ptr<LayerTextTypes::ParagraphStyleSheet> sheet,
                                std::shared_ptr<LayerTextTypes::Adjustments> adjustments);
    bool setCharacterStyleSheet(int index, std::shared_ptr<LayerTextTypes::CharacterStyleSheet> sheet);

    int paragraphStyleAtLocation(int location) const;
    int characterStyleAtLocation(int location) const;
    int paragraphStyleStartLocation(int index) const;
    int paragraphStyleEndLocation(int index) const;
    void paragraphStylesAtSelection(int start, int end, std::deque<int>& list) const;
    void characterStylesAtSelection(int start, int end, std::deque<int>& list) const;

    void setResourcesData(const PTValue& value);
    void setEngineData(const PTValue& value);

    // Run cutting: give a selection runs of its own. The const forms still
    // change the runs, which live in the shared engine record.
    int paragraphStyleGetOrCreateAtSelection(int start, int end);
    int characterStyleGetOrCreateAtSelection(int start, int end) const;
    void paragraphStyleGetOrSplitAtSelection(int start, int end, std::deque<int>& list) const;
    void characterStyleGetOrSplitAtSelection(int start, int end, std::deque<int>& list) const;
    // Joins neighbouring paragraph runs with equal sheets inside a paragraph.
    void mergeDuplicateParagraphs();
    // Re-cuts paragraph runs so that each ends at a paragraph break.
    void splitParagraphsOnBreaks();

private:
    std::unique_ptr<LayerTextData> d;
};
