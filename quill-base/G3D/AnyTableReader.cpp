#include "G3D/AnyTableReader.h"

namespace G3D {

AnyTableReader::AnyTableReader(const Any& table) : m_any(table) { m_any.verifyType(Any::TABLE); }

AnyTableReader::AnyTableReader(const std::string& name, const Any& table) : AnyTableReader(table) {
    m_any.verifyName(name);
}

void AnyTableReader::verifyDone() const {
    for (const auto& kv : m_any.table())
        if (!m_read.count(kv.first)) m_any.verify(false, "Unread Any table key \"" + kv.first + "\"");
}

} // namespace G3D
