#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

class CBOROutput;
class CBORInput;
class SimpleImage;

// The store of brush tip and pattern images by uuid, with a label per image
// and a content hash to reuse an image that is already stored. One store is
// shared by the application's brush libraries, which may load on worker
// threads at the same time, so every operation takes the store's lock.
class QUILLCORE_API BrushTextures {
public:
    BrushTextures();
    virtual ~BrushTextures();
    BrushTextures(const BrushTextures&) = delete;
    BrushTextures& operator=(const BrushTextures&) = delete;

    // Stores `image` under a new uuid, or with `reuse` returns the uuid of a
    // stored image with the same content hash. The reference names the key
    // in the store and stays valid until clear().
    const std::string& add(std::shared_ptr<SimpleImage>& image, const std::string& label, bool reuse);
    // Stores `image` under `uuid`; an image already stored there stays.
    bool add(std::shared_ptr<SimpleImage>& image, const std::string& label, const std::string& uuid);
    // Keeps a literal uuid from choosing the bool overload.
    bool add(std::shared_ptr<SimpleImage>& image, const std::string& label, const char* uuid) {
        return add(image, label, std::string(uuid));
    }

    std::shared_ptr<SimpleImage> get(const std::string& uuid) const;
    std::shared_ptr<SimpleImage> get(unsigned int hash) const;
    bool getUuid(unsigned int hash, std::string& uuid) const;
    bool getLabel(const std::string& uuid, std::string& label) const;
    size_t size() const;
    void clear();

    // Writes the texture table of a library file: the images whose uuid is
    // in `used`, zlib-compressed.
    virtual void save(CBOROutput& out, const std::unordered_set<std::string>& used) const;
    // Reads a texture table; images the store already holds win.
    virtual bool load(CBORInput& in);

    // SuperFastHash over the image's bytes; 0 without bytes.
    static unsigned int contentHash(const SimpleImage& image);

    // Largest width or height a stored texture may have.
    static constexpr int maxDimension = 16384;

protected:
    // Reads one texture record whose map head is current.
    std::shared_ptr<SimpleImage> loadTexture(CBORInput& in, std::string& label);

private:
    struct Record;
    Record readRecord(CBORInput& in);
    static std::shared_ptr<SimpleImage> decodeRecord(const Record& r);

    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<SimpleImage>> m_images;
    std::unordered_map<std::string, std::string> m_labels;
    std::unordered_map<uint32_t, std::string> m_index;
};
