#include "BrushFolder.h"
#include "CBORReading.h"
#include "CBORWriting.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "CBORInput.h"
#include "CBOROutput.h"
#include "QuillCoreStreams.h"

using namespace CBORReading;
using namespace CBORWriting;

BrushFolder::BrushFolder(const std::string& label) { m_label = label; }

void BrushFolder::add(std::shared_ptr<BrushPresetBase> node) { m_children.push_back(std::move(node)); }

void BrushFolder::insert(std::shared_ptr<BrushPresetBase> node, int index) {
    if (index < 0 || size_t(index) >= m_children.size())
        m_children.push_back(std::move(node));
    else
        m_children.insert(m_children.begin() + index, std::move(node));
}

bool BrushFolder::remove(int index) {
    if (index < 0 || size_t(index) >= m_children.size()) return false;
    m_children.erase(m_children.begin() + index);
    return true;
}

bool BrushFolder::find(const std::string& uuid, bool recursive, BrushFolder*& holder, size_t& index) {
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->uuid() == uuid) {
            holder = this;
            index = i;
            return true;
        }
        if (recursive) {
            if (auto folder = std::dynamic_pointer_cast<BrushFolder>(m_children[i]))
                if (folder->find(uuid, true, holder, index)) return true;
        }
    }
    return false;
}

bool BrushFolder::remove(const std::string& uuid, bool recursive) {
    BrushFolder* holder = nullptr;
    size_t index = 0;
    if (!find(uuid, recursive, holder, index)) return false;
    holder->m_children.erase(holder->m_children.begin() + index);
    return true;
}

int BrushFolder::getBrushPresetBaseIdx(const std::string& uuid, bool recursive) {
    BrushFolder* holder = nullptr;
    size_t index = 0;
    return find(uuid, recursive, holder, index) ? int(index) : -1;
}

std::shared_ptr<BrushPresetBase> BrushFolder::getBrushPresetBase(const std::string& uuid, bool recursive) {
    BrushFolder* holder = nullptr;
    size_t index = 0;
    return find(uuid, recursive, holder, index) ? holder->m_children[index] : nullptr;
}

std::shared_ptr<BrushPresetBase> BrushFolder::getBrushPresetBase(int index) {
    if (index < 0 || size_t(index) >= m_children.size()) return nullptr;
    return m_children[index];
}

void BrushFolder::save(CBOROutput& o) const {
    o.writeMapStart(4);
    writePair(o, "uuid", m_uuid);
    writePair(o, "label", m_label);
    writePair(o, "collapsed", m_collapsed);
    *out << "BrushFolder::save " << m_label << " " << m_uuid << " " << m_children.size() << std::endl;
    o.writeString("children");
    o.writeMapStart(m_children.size());
    for (const auto& child : m_children) {
        o.writeString(child->uuid());
        if (std::dynamic_pointer_cast<BrushPreset>(child)) {
            o.writeMapStart(1);
            writePair(o, "type", "brush");
        } else if (auto folder = std::dynamic_pointer_cast<BrushFolder>(child)) {
            o.writeMapStart(2);
            writePair(o, "type", "folder");
            o.writeString("folder");
            folder->save(o);
        } else {
            o.writeMapStart(1);
            writePair(o, "type", "NULL");
        }
    }
}

bool BrushFolder::load(CBORInput& in, BrushPresets& library) { return load(in, library, 0); }

bool BrushFolder::loadChildren(CBORInput& in, BrushPresets& library) { return loadChildren(in, library, 0); }

bool BrushFolder::load(CBORInput& in, BrushPresets& library, int depth) {
    *out << "BrushFolder::load" << std::endl;
    in.readHeader();
    if (isMap(in)) {
        forEachPair(in, [&](const std::string& key) {
            if (key == "uuid" && takeText(in, m_uuid)) {
                *out << " uuid " << m_uuid << std::endl;
                return true;
            }
            if (key == "label" && takeText(in, m_label)) {
                *out << " label " << m_label << std::endl;
                return true;
            }
            if (key == "collapsed") return takeBool(in, m_collapsed);
            if (key == "children" && isMap(in)) return loadChildren(in, library, depth);
            return false;
        });
    } else {
        in.skipItem();
    }
    *out << "BrushFolder::load DONE" << std::endl;
    return true;
}

bool BrushFolder::loadChildren(CBORInput& in, BrushPresets& library, int depth) {
    forEachKey(in, [&](const std::string& uuid) {
        in.readHeader();
        if (!isMap(in)) {
            in.skipItem();
            return;
        }
        forEachKey(in, [&](const std::string& key) {
            if (key == "folder") {
                // Folders nest; a file cannot make the reader recurse without end.
                if (depth + 1 >= maxDepth) throw "Brush folders nested too deeply";
                auto folder = std::make_shared<BrushFolder>();
                folder->load(in, library, depth + 1);
                m_children.push_back(folder);
                return;
            }
            in.readHeader();
            std::string type;
            if (key != "type" || !takeText(in, type)) {
                in.skipItem();
                return;
            }
            if (type != "brush") return;
            *out << "brush! " << uuid << std::endl;
            auto found = library.brushes().find(uuid);
            if (found != library.brushes().end()) {
                *out << "  found " << found->second->label() << std::endl;
                m_children.push_back(found->second);
            } else {
                *out << "  miss " << std::endl;
            }
        });
    });
    return true;
}
