#include "FakeApplication.h"
#include "FakeCustomCursors.h"
#include <QCoreApplication>

FakeApplication::FakeApplication(ApplicationProduct product)
    : Application(product), m_cursors(std::make_shared<FakeCustomCursors>()) {}

FakeApplication::~FakeApplication() = default;

int FakeApplication::notifications(const std::string& name) const {
    auto it = m_notifications.find(name);
    return it == m_notifications.end() ? 0 : it->second;
}

std::shared_ptr<CustomCursors> FakeApplication::customCursors() { return m_cursors; }

QObject* FakeApplication::qObject() { return QCoreApplication::instance(); }
