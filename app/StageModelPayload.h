#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Stage;
class StageEntry;
class StageMaterial;

// The "application/x-quillmere-stage-model" payload: stage entries with
// their descendants and, optionally, the materials of their models. Little
// endian: an int32 count, per entry its uint32 type, its parent's uuid as a
// zero-ended text and the entry's own record, then optionally "materials",
// an int32 count and the material records.
//
// Entries are written in the order the outliner shows them (depth first in
// child order from the stage's root), so a paste rebuilds sibling lists in
// the same order whatever the uuids are. Payloads come from any program:
// the reader refuses whatever it cannot take whole, and a refused payload
// changes nothing.
namespace StageModelPayload {

inline constexpr const char* mimeType = "application/x-quillmere-stage-model";

// The entries named (those the stage holds) with all their descendants,
// each once, in outliner order (the writer sorts them by uuid).
std::vector<std::shared_ptr<StageEntry>> collect(Stage& stage, const std::deque<std::string>& uuids);

// The payload of `uuids`; an entry whose parent is not copied is written
// with its world placement, so its copy under a root stays where it was.
// With `withMaterials`, the materials the copied
// models name (not "default"), in uuid order.
std::string write(Stage& stage, const std::deque<std::string>& uuids, bool withMaterials);

struct Record {
    std::string parentUuid;
    std::shared_ptr<StageEntry> entry;
};

struct Payload {
    std::vector<Record> records;
    // In uuid order; one per uuid, a later record replacing an earlier one.
    std::vector<std::shared_ptr<StageMaterial>> materials;
};

// Reads the whole payload into entries that belong to no stage. False with
// the reason in `error`, and nothing in `payload`, when the bytes are cut
// short, a count is larger than the bytes left could hold, an entry type is
// unknown, two records share a uuid or records name each other as parents
// in a loop.
bool read(const uint8_t* data, size_t size, Payload& payload, std::string& error);

enum class Materials {
    FromPayload, // a paste: payload materials merge with equal stage ones
    FromStage,   // a duplicate: the stage's material of that uuid, else "default"
};

struct Inserted {
    std::vector<std::string> created;        // new uuids, in record order
    std::vector<std::string> addedMaterials; // uuids of materials added to the stage
    std::vector<std::string> topLevel;       // copies hung under the root, by ascending new uuid
    bool decals = false;
};

// Puts the records into the stage under `newUuids` (the i-th record takes
// the i-th; there must be one per record): a copy goes under the copy of
// its parent when that was copied too, else under the root (the writer
// gave such an entry its world placement). Linking and labels (through `uniqueLabel`
// when it is set) go in ascending new-uuid order.
// Models are not loaded: the caller loads what is missing.
using UniqueLabel = std::function<std::string(const std::string& label)>;
Inserted insert(Payload& payload, Stage& stage, const std::vector<std::string>& newUuids, Materials materials,
                const UniqueLabel& uniqueLabel, const std::function<std::string()>& newMaterialUuid);

// The clipboard's payload bytes; empty when it holds none.
std::string fromClipboard();
void toClipboard(const std::string& bytes);

} // namespace StageModelPayload
