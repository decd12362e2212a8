#pragma once
#include "G3D/Vector3.h"
#include "QuillCoreExport.h"
#include <array>
#include <cstdint>
#include <deque>
#include <string>

namespace G3D {
class BinaryInput;
class BinaryOutput;
} // namespace G3D

// The entry part of a .qme model file: label, uuid, a flag, the transform
// words, a text and a list of texts.
class QUILLCORE_API QMEStageEntry {
public:
    static const uint32_t fileVersion;

    QMEStageEntry();
    QMEStageEntry(const QMEStageEntry& other) = default;
    QMEStageEntry& operator=(const QMEStageEntry& other) = default;
    virtual ~QMEStageEntry();

    virtual void typeString(std::string& out) const = 0;
    virtual bool streamOut(G3D::BinaryOutput& output, std::string& error) const;
    // Short data throws the stream's const char*; a list count larger than
    // the bytes left is refused with an error text.
    virtual bool streamIn(G3D::BinaryInput& input, std::string& error);

    const std::string& label() const { return m_label; }
    void setLabel(const std::string& s) { m_label = s; }
    const std::string& uuid() const { return m_uuid; }
    void setUuid(const std::string& s) { m_uuid = s; }
    bool flag() const { return m_flag; }
    void setFlag(bool f) { m_flag = f; }
    // The four leading vectors (the second starts at (1, 1, 1)), the word
    // between them and the three trailing vectors.
    std::array<G3D::Vector3, 4>& transformVectors() { return m_transformVectors; }
    const std::array<G3D::Vector3, 4>& transformVectors() const { return m_transformVectors; }
    uint32_t transformWord() const { return m_transformWord; }
    void setTransformWord(uint32_t w) { m_transformWord = w; }
    std::array<G3D::Vector3, 3>& transformTail() { return m_transformTail; }
    const std::array<G3D::Vector3, 3>& transformTail() const { return m_transformTail; }
    const std::string& text() const { return m_text; }
    void setText(const std::string& s) { m_text = s; }
    std::deque<std::string>& textList() { return m_textList; }
    const std::deque<std::string>& textList() const { return m_textList; }

private:
    std::string m_label;
    std::string m_uuid;
    bool m_flag = false;
    std::array<G3D::Vector3, 4> m_transformVectors{G3D::Vector3(), G3D::Vector3(1, 1, 1), G3D::Vector3(),
                                                   G3D::Vector3()};
    uint32_t m_transformWord = 0;
    std::array<G3D::Vector3, 3> m_transformTail{};
    std::string m_text;
    std::deque<std::string> m_textList;
};
