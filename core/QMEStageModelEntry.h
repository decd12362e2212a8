#pragma once
#include "QMEStageEntry.h"
#include "QMEStageGeometry.h"
#include <deque>
#include <memory>

// The model entry of a .qme file: the entry fields and its geometries.
class QUILLCORE_API QMEStageModelEntry : public QMEStageEntry {
public:
    static const uint32_t fileVersion;

    QMEStageModelEntry() = default;
    QMEStageModelEntry(const QMEStageModelEntry& other) = default;
    QMEStageModelEntry& operator=(const QMEStageModelEntry& other) = default;
    ~QMEStageModelEntry() override;

    void typeString(std::string& out) const override { out = "QMEStageModelEntry"; }
    bool streamOut(G3D::BinaryOutput& output, std::string& error) const override;
    // Counts larger than the bytes left and indices outside their vertex
    // list are refused with an error text.
    bool streamIn(G3D::BinaryInput& input, std::string& error) override;

    const std::deque<std::shared_ptr<QMEStageGeometry>>& stageGeometry() const { return m_geometry; }
    // An empty pointer is ignored.
    void addStageGeometry(const std::shared_ptr<QMEStageGeometry>& g);

private:
    std::deque<std::shared_ptr<QMEStageGeometry>> m_geometry;
};
