#include "BrushTextures.h"
#include "CBORReading.h"
#include "CBORWriting.h"
#include "CBORInput.h"
#include "CBOROutput.h"
#include "Guid.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "G3D/superFastHash.h"
#include <tbb/parallel_for.h>
#include <vector>

using namespace CBORReading;
using namespace CBORWriting;

namespace {

// Deflate expands at most about 1032:1; a larger claimed size is damage.
constexpr unsigned long long maxInflateRatio = 1032;

unsigned long long channelsOf(unsigned long long bytes, int width, int height) {
    const unsigned long long pixels = (unsigned long long)width * (unsigned long long)height;
    if (pixels == 0 || bytes % pixels != 0) return 0;
    return bytes / pixels;
}

} // namespace

struct BrushTextures::Record {
    std::string label;
    long long size = 0;
    int width = 0;
    int height = 0;
    std::string compression;
    const unsigned char* data = nullptr;
    unsigned long long dataLength = 0;
};

BrushTextures::BrushTextures() = default;
BrushTextures::~BrushTextures() = default;

unsigned int BrushTextures::contentHash(const SimpleImage& image) {
    if (!image.data || image.size == 0) return 0;
    return G3D::superFastHash(image.data, size_t(image.size));
}

const std::string& BrushTextures::add(std::shared_ptr<SimpleImage>& image, const std::string& label, bool reuse) {
    const uint32_t h = contentHash(*image);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (reuse) {
        auto idx = m_index.find(h);
        if (idx != m_index.end()) {
            auto found = m_images.find(idx->second);
            if (found != m_images.end()) return found->first;
        }
    }
    const std::string uuid = Guid::create(false);
    auto inserted = m_images.emplace(uuid, image).first;
    m_labels[uuid] = label;
    m_index[h] = uuid;
    return inserted->first;
}

bool BrushTextures::add(std::shared_ptr<SimpleImage>& image, const std::string& label, const std::string& uuid) {
    const uint32_t h = contentHash(*image);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_images.emplace(uuid, image);
    m_labels[uuid] = label;
    m_index[h] = uuid;
    return true;
}

std::shared_ptr<SimpleImage> BrushTextures::get(const std::string& uuid) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_images.find(uuid);
    return it == m_images.end() ? nullptr : it->second;
}

std::shared_ptr<SimpleImage> BrushTextures::get(unsigned int hash) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto idx = m_index.find(hash);
    if (idx == m_index.end()) return nullptr;
    auto it = m_images.find(idx->second);
    return it == m_images.end() ? nullptr : it->second;
}

bool BrushTextures::getUuid(unsigned int hash, std::string& uuid) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto idx = m_index.find(hash);
    if (idx == m_index.end()) {
        uuid.clear();
        return false;
    }
    uuid = idx->second;
    return true;
}

bool BrushTextures::getLabel(const std::string& uuid, std::string& label) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_labels.find(uuid);
    if (it == m_labels.end()) return false;
    label = it->second;
    return true;
}

size_t BrushTextures::size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_images.size();
}

void BrushTextures::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_images.clear();
    m_labels.clear();
    m_index.clear();
}

void BrushTextures::save(CBOROutput& o, const std::unordered_set<std::string>& used) const {
    struct Entry {
        std::string uuid;
        std::string label;
        std::shared_ptr<SimpleImage> image;
        std::shared_ptr<SimpleImage> compressed;
    };
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [uuid, image] : m_images) {
            *out << "BrushTextures::save " << uuid << std::endl;
            if (!used.count(uuid) || !image->data || image->size == 0) continue;
            auto label = m_labels.find(uuid);
            entries.push_back({uuid, label == m_labels.end() ? std::string() : label->second, image, nullptr});
        }
    }
    // Compression dominates saving a large library; each image is independent.
    // Incompressible pixels can overflow the compressor's output room at
    // level 4; stored blocks (level 0) always fit, and as a last resort the
    // record carries the raw pixels, which readers take as they stand.
    tbb::parallel_for(size_t(0), entries.size(), [&](size_t i) {
        entries[i].compressed = entries[i].image->compressZ(4);
        if (!entries[i].compressed) entries[i].compressed = entries[i].image->compressZ(0);
    });
    const size_t n = entries.size();
    *out << "BrushTextures::save " << used.size() << " " << n << std::endl;

    o.writeMapStart(n);
    for (const Entry& e : entries) {
        o.writeString(e.uuid);
        o.writeMapStart(6);
        writePair(o, "label", e.label);
        writeSizePair(o, "size", e.image->size);
        writeUIntPair(o, "width", e.image->width);
        writeUIntPair(o, "height", e.image->height);
        writePair(o, "compression", e.compressed ? "zlib" : "");
        o.writeString("data");
        if (e.compressed)
            o.writeBytes(e.compressed->data, e.compressed->size);
        else
            o.writeBytes(e.image->data, e.image->size);
    }
}

BrushTextures::Record BrushTextures::readRecord(CBORInput& in) {
    Record r;
    forEachPair(in, [&](const std::string& key) {
        if (key == "label" && takeText(in, r.label)) return true;
        if (key == "width" && takeInt(in, r.width)) return true;
        if (key == "height" && takeInt(in, r.height)) return true;
        if (key == "compression" && takeText(in, r.compression)) return true;
        if (key == "size" && isInt(in)) {
            r.size = in.readInt64();
            return true;
        }
        if (key == "data" && isBytes(in)) {
            r.dataLength = byteLength(in);
            r.data = in.getCArray() + in.getPosition();
            in.skip(G3D::int64(r.dataLength));
            return true;
        }
        *out << "BrushTextures::loadTexture - Unknown Key: " << key << std::endl;
        return false;
    });
    *out << "BrushTextures::loadTexture " << r.label << std::endl;
    return r;
}

std::shared_ptr<SimpleImage> BrushTextures::decodeRecord(const Record& r) {
    if (!r.data || r.dataLength == 0 || r.width == 0 || r.height == 0) return nullptr;
    if (r.compression != "zlib" && !r.compression.empty()) {
        *out << "BrushTextures::loadTexture - Unknown Compression: " << r.compression << std::endl;
        return nullptr;
    }
    // Sizes come from outside: an image must hold 1 to 4 whole channels of a
    // sane size, and a claimed size must be reachable from the data given.
    const unsigned long long bytes = r.compression.empty() ? r.dataLength : (unsigned long long)r.size;
    const unsigned long long channels = channelsOf(bytes, r.width, r.height);
    const bool sane = r.width > 0 && r.height > 0 && r.width <= maxDimension && r.height <= maxDimension &&
                      r.size >= 0 && channels >= 1 && channels <= 4 && bytes < (1ull << 31) &&
                      (r.compression.empty() || bytes <= r.dataLength * maxInflateRatio + 1024);
    if (!sane) {
        *out << "BrushTextures::loadTexture - Unusable Image: " << r.label << " " << r.width << " x " << r.height
             << " size " << r.size << std::endl;
        return nullptr;
    }
    auto image = std::make_shared<SimpleImage>(r.data, G3D::uint64(r.dataLength), r.width, r.height);
    if (r.compression == "zlib") {
        if (!image->decompressZ(G3D::uint64(r.size)) || image->size != G3D::uint64(r.size)) {
            *out << "BrushTextures::loadTexture - Damaged Image Data: " << r.label << std::endl;
            return nullptr;
        }
    }
    return image;
}

std::shared_ptr<SimpleImage> BrushTextures::loadTexture(CBORInput& in, std::string& label) {
    const Record r = readRecord(in);
    label = r.label;
    return decodeRecord(r);
}

bool BrushTextures::load(CBORInput& in) {
    in.readHeader();
    if (!isMap(in)) return true;
    const unsigned long long n = pairCount(in);
    *out << "BrushTextures::load " << n << std::endl;
    struct Pending {
        std::string uuid;
        Record record;
        std::shared_ptr<SimpleImage> image;
    };
    std::vector<Pending> pending;
    for (unsigned long long i = 0; i < n; ++i) {
        std::string uuid;
        if (!readKey(in, uuid)) continue;
        in.readHeader();
        if (!isMap(in)) {
            *out << "BrushTextures::load - Unknown Key: " << uuid << std::endl;
            in.skipItem();
            continue;
        }
        pending.push_back({uuid, readRecord(in), nullptr});
    }
    // Inflating dominates loading; the records point into the reader's
    // buffer, which outlives this call.
    tbb::parallel_for(size_t(0), pending.size(), [&](size_t i) { pending[i].image = decodeRecord(pending[i].record); });

    std::lock_guard<std::mutex> lock(m_mutex);
    for (Pending& p : pending) {
        if (!p.image) continue;
        m_images.emplace(p.uuid, p.image);
        m_labels[p.uuid] = p.record.label;
        m_index[contentHash(*p.image)] = p.uuid;
    }
    return true;
}
