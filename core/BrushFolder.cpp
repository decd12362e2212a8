#include "BrushFolder.h"
#include "CBORReading.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "CBORInput.h"
#include "CBOROutput.h"
#include "QuillCoreStreams.h"

using namespace CBORReading;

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
    o.writeString("uuid");
    o.writeString(m_uuid);
    o.writeString("label");
    o.writeString(m_label);
    o.writeString("collapsed");
    o.writeBool(m_collapsed);
    *out << "BrushFolder::save " << m_label << " " << m_uuid << " " << m_children.size() << std::endl;
    o.writeString("children");
    o.writeMapStart(m_children.size());
    for (const auto& child : m_children) {
        o.writeString(child->uuid());
        if (std::dynamic_pointer_cast<BrushPreset>(child)) {
            o.writeMapStart(1);
            o.writeString("type");
            o.writeString("brush");
        } else if (auto folder = std::dynamic_pointer_cast<BrushFolder>(child)) {
            o.writeMapStart(2);
            o.writeString("type");
            o.writeString("folder");
            o.writeString("folder");
            folder->save(o);
        } else {
            o.writeMapStart(1);
            o.writeString("type");
            o.writeString("NULL");
        }
    }
}

bool BrushFolder::load(CBORInput& in, BrushPresets& library) { return load(in, library, 0); }

bool BrushFolder::loadChildren(CBORInput& in, BrushPresets& library) { return loadChildren(in, library, 0); }

bool BrushFolder::load(CBORInput& in, BrushPresets& library, int depth) {
    *out << "BrushFolder::load" << std::endl;
    in.readHeader();
    if (isMap(in)) {
        const unsigned long long n = pairCount(in);
        for (unsigned long long i = 0; i < n; ++i) {
            std::string key;
            if (!readKey(in, key)) continue;
            in.readHeader();
            if (key == "uuid" && isText(in)) {
                m_uuid = in.readString();
                *out << " uuid " << m_uuid << std::endl;
            } else if (key == "label" && isText(in)) {
                m_label = in.readString();
                *out << " label " << m_label << std::endl;
            } else if (key == "collapsed" && isBool(in)) {
                m_collapsed = in.header == 0xF5;
            } else if (key == "children" && isMap(in)) {
                loadChildren(in, library, depth);
            } else {
                in.skipItem();
            }
        }
    } else {
        in.skipItem();
    }
    *out << "BrushFolder::load DONE" << std::endl;
    return true;
}

bool BrushFolder::loadChildren(CBORInput& in, BrushPresets& library, int depth) {
    const unsigned long long n = pairCount(in);
    for (unsigned long long i = 0; i < n; ++i) {
        std::string uuid;
        if (!readKey(in, uuid)) continue;
        in.readHeader();
        if (!isMap(in)) {
            in.skipItem();
            continue;
        }
        const unsigned long long pairs = pairCount(in);
        for (unsigned long long p = 0; p < pairs; ++p) {
            std::string key;
            if (!readKey(in, key)) continue;
            if (key == "type") {
                in.readHeader();
                if (!isText(in)) {
                    in.skipItem();
                    continue;
                }
                if (in.readString() != "brush") continue;
                *out << "brush! " << uuid << std::endl;
                auto found = library.brushes().find(uuid);
                if (found != library.brushes().end()) {
                    *out << "  found " << found->second->label() << std::endl;
                    m_children.push_back(found->second);
                } else {
                    *out << "  miss " << std::endl;
                }
            } else if (key == "folder") {
                // Folders nest; a file cannot make the reader recurse without end.
                if (depth + 1 >= maxDepth) throw "Brush folders nested too deeply";
                auto folder = std::make_shared<BrushFolder>();
                folder->load(in, library, depth + 1);
                m_children.push_back(folder);
            } else {
                in.readHeader();
                in.skipItem();
            }
        }
    }
    return true;
}
