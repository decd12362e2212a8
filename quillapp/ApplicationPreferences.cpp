/*
 * Builds and resets the preference values together with the canvas and stage objects they own.
 */
#include "ApplicationPreferences.h"
#include "CanvasPreferences.h"
#include "StagePreferences.h"

ApplicationPreferences::ApplicationPreferences() : ApplicationPreferences(nullptr, nullptr) {}

ApplicationPreferences::ApplicationPreferences(std::shared_ptr<CanvasPreferences> canvas,
                                               std::shared_ptr<StagePreferences> stage)
    : m_canvas(canvas ? std::move(canvas) : std::make_shared<CanvasPreferences>()),
      m_stage(stage ? std::move(stage) : std::make_shared<StagePreferences>()) {}

ApplicationPreferences::~ApplicationPreferences() = default;

// Pure virtual yet defined, so subclasses call it by its qualified name. The two objects are reset
// in place because their pointers are const.
void ApplicationPreferences::reset() {
    m = Values{};
    m_canvas->reset();
    m_stage->reset();
}
