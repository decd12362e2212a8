#include "FakeApplication.h"
#include "ApplicationPreferences.h"
#include "FakeCustomCursors.h"
#include <QCoreApplication>

// The preferences' values with no store behind them.
class MemoryPreferences : public ApplicationPreferences {
public:
    MemoryPreferences() { MemoryPreferences::reset(); }
    void reset() override { ApplicationPreferences::reset(); }
    void load() override {}
    void save() override {}
};

FakeApplication::FakeApplication(ApplicationProduct product)
    : Application(product), m_cursors(std::make_shared<FakeCustomCursors>()),
      m_preferences(std::make_unique<MemoryPreferences>()) {
    setPreferences(m_preferences.get());
}

ApplicationPreferences& FakeApplication::memoryPreferences() { return *m_preferences; }

FakeApplication::~FakeApplication() = default;

int FakeApplication::notifications(const std::string& name) const {
    auto it = m_notifications.find(name);
    return it == m_notifications.end() ? 0 : it->second;
}

std::shared_ptr<CustomCursors> FakeApplication::customCursors() { return m_cursors; }

QObject* FakeApplication::qObject() { return QCoreApplication::instance(); }
