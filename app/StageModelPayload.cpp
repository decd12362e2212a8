#include "StageModelPayload.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/Matrix4.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageCommand.h"
#include "StageEntry.h"
#include "StageEntryDecal.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include "StreamFailure.h"
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <map>
#include <ostream>
#include <set>
#include <algorithm>
#include <unordered_set>

namespace StageModelPayload {

namespace {

// The smallest records a count can stand for: an entry's type, its parent's
// zero byte and its version; a material's version.
constexpr uint64_t minEntryRecord = 9;
constexpr uint64_t minMaterialRecord = 4;

void requireRoom(const G3D::BinaryInput& in, uint64_t count, uint64_t each) {
    if (count > uint64_t(in.remaining()) / each) throw "Count larger than the data";
}

const char* const materialsMarker = "materials";

} // namespace

std::vector<std::shared_ptr<StageEntry>> collect(Stage& stage, const std::deque<std::string>& uuids) {
    // Everything named or below something named.
    std::unordered_set<const StageEntry*> wanted;
    std::vector<std::shared_ptr<StageEntry>> queue;
    for (const std::string& uuid : uuids) {
        const auto it = stage.stageEntries().find(uuid);
        if (it != stage.stageEntries().end() && it->second) queue.push_back(it->second);
    }
    for (size_t i = 0; i < queue.size(); ++i) {
        if (!wanted.insert(queue[i].get()).second) continue;
        for (const auto& c : queue[i]->children())
            if (c) queue.push_back(c);
    }
    // Outliner order: depth first in child order from the root.
    std::vector<std::shared_ptr<StageEntry>> ordered;
    ordered.reserve(wanted.size());
    std::unordered_set<const StageEntry*> seen;
    std::vector<std::shared_ptr<StageEntry>> stack;
    if (std::shared_ptr<StageEntry> root = stage.root()) stack.push_back(root);
    while (!stack.empty()) {
        std::shared_ptr<StageEntry> e = stack.back();
        stack.pop_back();
        if (!seen.insert(e.get()).second) continue;
        if (wanted.count(e.get())) ordered.push_back(e);
        const auto& children = e->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (*it) stack.push_back(*it);
    }
    // Entries of the map that hang nowhere under the root still go, after.
    for (const auto& e : queue)
        if (seen.insert(e.get()).second) ordered.push_back(e);
    return ordered;
}

std::string write(Stage& stage, const std::deque<std::string>& uuids, bool withMaterials) {
    // Records go in ascending uuid order, so a child may come before its parent.
    std::vector<std::shared_ptr<StageEntry>> entries = collect(stage, uuids);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a->uuid() < b->uuid(); });
    std::set<const StageEntry*> copied;
    for (const auto& e : entries) copied.insert(e.get());
    std::shared_ptr<StageEntry> root = stage.root();

    G3D::BinaryOutput o;
    o.writeInt32(int32_t(entries.size()));
    std::string ignored;
    for (const auto& e : entries) {
        std::shared_ptr<StageEntry> parent = e->parent();
        o.writeUInt32(uint32_t(e->type()));
        o.writeString(parent ? parent->uuid() : std::string());
        if (parent && parent != root && !copied.count(parent.get())) {
            // Pasted under a root, the copy stands where the entry stands.
            const StageEntryPlacement placement(*e);
            e->transform(parent->worldMatrix());
            e->streamOut(o, ignored);
            placement.restore(*e);
        } else {
            e->streamOut(o, ignored);
        }
    }
    if (withMaterials) {
        std::map<std::string, std::shared_ptr<StageMaterial>> materials;
        for (const auto& e : entries) {
            auto model = std::dynamic_pointer_cast<StageEntryModel>(e);
            if (!model || model->material().empty() || model->material() == "default") continue;
            if (std::shared_ptr<StageMaterial> m = stage.stageMaterial(model->material()))
                materials.emplace(model->material(), m);
        }
        if (!materials.empty()) {
            o.writeString(materialsMarker);
            o.writeInt32(int32_t(materials.size()));
            for (const auto& [uuid, m] : materials) m->streamOut(o, ignored);
        }
    }
    return std::string(reinterpret_cast<const char*>(o.getCArray()), size_t(o.size()));
}

bool read(const uint8_t* data, size_t size, Payload& payload, std::string& error) {
    payload = Payload();
    Payload result;
    std::string reason;
    const bool ok = readStream(reason, "The stage entries on the clipboard could not be read:", "", [&] {
        G3D::BinaryInput in(data, int64_t(size), G3D::G3D_LITTLE_ENDIAN, false, false);
        const uint32_t count = in.readUInt32();
        *out << "stageEntriesCount In " << count << std::endl;
        requireRoom(in, count, minEntryRecord);
        result.records.reserve(count);
        std::set<std::string> uuids;
        std::string ignored;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t type = in.readUInt32();
            std::shared_ptr<StageEntry> entry = Stage::newEntry(StageEntryType(type));
            if (!entry) {
                reason = "entry " + std::to_string(i + 1) + " has the unknown type " + std::to_string(type);
                return false;
            }
            Record record;
            record.parentUuid = in.readString();
            if (!entry->streamIn(in, ignored)) {
                reason = "entry " + std::to_string(i + 1) + " is damaged";
                return false;
            }
            entry->setStreamParentUuid(std::string());
            entry->streamChildUuids().clear();
            if (!uuids.insert(entry->uuid()).second) {
                reason = "two entries share the uuid " + entry->uuid();
                return false;
            }
            record.entry = std::move(entry);
            result.records.push_back(std::move(record));
        }
        if (in.hasMore() && in.readString() == materialsMarker) {
            const uint32_t materials = in.readUInt32();
            requireRoom(in, materials, minMaterialRecord);
            std::map<std::string, std::shared_ptr<StageMaterial>> byUuid;
            for (uint32_t i = 0; i < materials; ++i) {
                auto m = std::make_shared<StageMaterial>("Unnamed Material");
                if (!m->streamIn(in, ignored)) {
                    reason = "material " + std::to_string(i + 1) + " is damaged";
                    return false;
                }
                byUuid[m->uuid()] = m;
            }
            for (auto& [uuid, m] : byUuid) result.materials.push_back(std::move(m));
        }
        return true;
    });
    if (!ok) {
        error = reason.empty() ? "The stage entries on the clipboard could not be read." : reason;
        return false;
    }
    // Parents inside the payload must lead out of it, never round in a loop.
    std::map<std::string, const Record*> bySource;
    for (const Record& r : result.records) bySource[r.entry->uuid()] = &r;
    for (const Record& r : result.records) {
        std::set<std::string> path{r.entry->uuid()};
        for (auto it = bySource.find(r.parentUuid); it != bySource.end(); it = bySource.find(it->second->parentUuid)) {
            if (!path.insert(it->first).second) {
                error = "the entries " + r.entry->label() + " and " + it->second->entry->label() +
                        " name each other as parents";
                return false;
            }
        }
    }
    payload = std::move(result);
    return true;
}

Inserted insert(Payload& payload, Stage& stage, const std::vector<std::string>& newUuids, Materials materials,
                const UniqueLabel& uniqueLabel, const std::function<std::string()>& newMaterialUuid) {
    Inserted result;
    const size_t n = std::min(payload.records.size(), newUuids.size());
    std::map<std::string, std::shared_ptr<StageEntry>> bySource;
    for (size_t i = 0; i < n; ++i) {
        Record& r = payload.records[i];
        bySource[r.entry->uuid()] = r.entry;
        r.entry->setUuid(newUuids[i]);
        result.created.push_back(newUuids[i]);
    }
    // Materials of models and decals.
    std::map<std::string, std::shared_ptr<StageMaterial>> payloadMaterials;
    for (const auto& m : payload.materials) payloadMaterials[m->uuid()] = m;
    std::shared_ptr<StageMaterial> fallback = stage.stageMaterial("default");
    for (size_t i = 0; i < n; ++i) {
        const std::shared_ptr<StageEntry>& entry = payload.records[i].entry;
        std::shared_ptr<StageMaterial> chosen;
        if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry)) {
            const std::string wanted = model->material();
            const auto p = payloadMaterials.find(wanted);
            if (materials == Materials::FromPayload && p != payloadMaterials.end()) {
                for (const auto& [uuid, m] : stage.stageMaterials())
                    if (m && m->compare(*p->second, true, false)) chosen = m;
                if (!chosen) {
                    // A copy of its own, under a label no stage material has.
                    auto added = std::make_shared<StageMaterial>(*p->second, true);
                    std::string label = added->label();
                    std::set<std::string> taken;
                    for (const auto& [uuid, m] : stage.stageMaterials())
                        if (m) taken.insert(m->label());
                    added->setLabel(StageCommand::uniqueLabel(label, taken));
                    added->setUuid(newMaterialUuid());
                    stage.addStageMaterial(added);
                    result.addedMaterials.push_back(added->uuid());
                    chosen = added;
                }
            } else if (materials == Materials::FromStage) {
                chosen = stage.stageMaterial(wanted);
            }
            if (!chosen) chosen = fallback;
            model->setMaterial(chosen ? chosen->uuid() : "default");
        } else if (auto decal = std::dynamic_pointer_cast<StageEntryDecal>(entry)) {
            result.decals = true;
            chosen = stage.stageMaterial(decal->material());
            if (!chosen) {
                chosen = fallback;
                decal->setMaterial("default");
            }
        }
        if (chosen) chosen->addMappedObject(entry->uuid());
    }
    // Linked, labelled and inserted in ascending new-uuid order: copies of
    // one parent follow their new uuids, as do the top-level copies.
    std::vector<size_t> byNewUuid(n);
    for (size_t i = 0; i < n; ++i) byNewUuid[i] = i;
    std::sort(byNewUuid.begin(), byNewUuid.end(),
              [&](size_t a, size_t b) { return payload.records[a].entry->uuid() < payload.records[b].entry->uuid(); });
    std::shared_ptr<StageEntry> root = stage.root();
    for (const size_t i : byNewUuid) {
        Record& r = payload.records[i];
        const auto parent = bySource.find(r.parentUuid);
        if (uniqueLabel) r.entry->setLabel(uniqueLabel(r.entry->label()));
        if (parent != bySource.end() && parent->second != r.entry) {
            r.entry->setParent(parent->second);
            parent->second->children().push_back(r.entry);
        } else {
            r.entry->setParent(root);
            root->children().push_back(r.entry);
            result.topLevel.push_back(r.entry->uuid());
        }
        stage.stageEntries()[r.entry->uuid()] = r.entry;
    }
    // Engine objects once the tree stands, so world frames are right.
    for (size_t i = 0; i < n; ++i) {
        stage.addStageEntrytoLumenbaseScene(payload.records[i].entry);
        payload.records[i].entry->updateEntryFrame();
    }
    if (result.decals) stage.rebuildDecalCollection();
    return result;
}

std::string fromClipboard() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime || !mime->hasFormat(QString::fromLatin1(mimeType))) return {};
    const QByteArray bytes = mime->data(QString::fromLatin1(mimeType));
    return std::string(bytes.constData(), size_t(bytes.size()));
}

void toClipboard(const std::string& bytes) {
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(mimeType), QByteArray(bytes.data(), qsizetype(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

} // namespace StageModelPayload
