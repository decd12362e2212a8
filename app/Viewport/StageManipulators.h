#pragma once
#include "TransformManipulator.h"
#include <memory>

// What the four stage panes share for manipulating the selection: one
// transform manipulator, so a drag begun in one pane is the one every pane
// draws.
class StageManipulators {
public:
    StageManipulators() : m_transform(std::make_shared<TransformManipulator>()) {}
    StageManipulators(const StageManipulators&) = delete;
    StageManipulators& operator=(const StageManipulators&) = delete;

    const std::shared_ptr<TransformManipulator>& transformManipulator() const { return m_transform; }

private:
    std::shared_ptr<TransformManipulator> m_transform;
};
