#pragma once
#include "MagicTransformUtils.h"
#include "TransformManipulator.h"
#include <memory>

// What the four stage panes share for manipulating the selection: one
// transform manipulator, so a drag begun in one pane is the one every pane
// draws, and one magic-transform pick.
class StageManipulators {
public:
    StageManipulators()
        : m_transform(std::make_shared<TransformManipulator>()), m_magic(std::make_shared<MagicTransformUtils>()) {}
    StageManipulators(const StageManipulators&) = delete;
    StageManipulators& operator=(const StageManipulators&) = delete;

    const std::shared_ptr<TransformManipulator>& transformManipulator() const { return m_transform; }
    const std::shared_ptr<MagicTransformUtils>& magicTransform() const { return m_magic; }

private:
    std::shared_ptr<TransformManipulator> m_transform;
    std::shared_ptr<MagicTransformUtils> m_magic;
};
