#include "StageDropRules.h"
#include "AssetEntry.h"
#include "AssetsDragPayload.h"
#include <QDir>
#include <QFileInfo>

namespace StageDropRules {

Plan plan(const std::string* geometry, const std::string* list) {
    Plan p;
    if (geometry) {
        const std::string uuid = AssetsDragPayload::readKey(geometry->data(), geometry->size());
        if (!uuid.empty()) p.assetUuids.push_back(uuid);
    }
    if (list) {
        std::vector<AssetsDragPayload::Record> records;
        if (!AssetsDragPayload::read(*list, records, p.refused)) return p;
        for (const AssetsDragPayload::Record& r : records) {
            if (AssetEntry::stringToType(r.typeName) == AssetEntryType::Geometry)
                p.assetUuids.push_back(r.key);
            else
                ++p.ignored;
        }
    }
    return p;
}

std::string droppableModelFile(const std::string& localPath) {
    if (localPath.empty()) return std::string();
    const QFileInfo info(QString::fromStdString(localPath));
    if (!info.isFile()) return std::string();
    const QString suffix = info.suffix().toLower();
    if (suffix != QLatin1String("obj") && suffix != QLatin1String("3ds")) return std::string();
    return QDir::cleanPath(info.absoluteFilePath()).toStdString();
}

} // namespace StageDropRules
