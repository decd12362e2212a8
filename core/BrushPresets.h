#pragma once
#include "FileReplacement.h"
#include "QuillCoreExport.h"
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class BrushFolder;
class BrushPreset;
class BrushTextures;
class CBORInput;
class CBOROutput;

// How BrushPresets::load merges a file into the library.
enum class BrushPresetsLoadMode : int {
    Replace = 0,
    Append = 1,
    NewFolder = 2,
};

// A brush library: a folder tree of brush presets, a table of its brushes
// by uuid, and the texture store their images live in (usually shared with
// the application's other libraries). Reads and writes library files
// (".qmb", CBOR) and reads the version 1 brush files (".qmh").
class QUILLCORE_API BrushPresets {
public:
    explicit BrushPresets(std::shared_ptr<BrushTextures> textures);
    virtual ~BrushPresets();
    BrushPresets(const BrushPresets&) = delete;
    BrushPresets& operator=(const BrushPresets&) = delete;

    std::shared_ptr<BrushFolder>& rootFolder() { return m_root; }
    std::unordered_map<std::string, std::shared_ptr<BrushPreset>>& brushes() { return m_brushes; }
    std::shared_ptr<BrushTextures>& textures() { return m_textures; }
    bool needSave() const { return m_needSave; }
    void setNeedSave() { m_needSave = true; }

    // Empties the library; it gets a texture store of its own.
    void clear();
    // Registers a brush and its images; the tree is not changed.
    void add(std::shared_ptr<BrushPreset> brush);
    void append(std::shared_ptr<BrushPreset> brush);
    // The folder's brushes are not registered.
    void append(std::shared_ptr<BrushFolder> folder);
    bool remove(const std::string& uuid);
    // Unused images are left out of files by save() instead.
    void cleanupUnusedTextures() {}

    // Writes the library file beside `path` and moves it into place when
    // complete; the needs-save mark is cleared only when that worked.
    void save(const std::string& path, bool clearNeedSave);
    // Writes the library file's one CBOR map.
    void write(CBOROutput& out);

    // Reads a library (".qmb"), version 1 (".qmh") or Photoshop (".abr")
    // brush file into the library; problems are appended to `error`.
    // Replace leaves the library as it was unless the whole file was read.
    // A damaged library file of the program's own (it is written over at
    // the end of the run) is copied aside first; an imported one is not.
    bool load(const std::string& path, std::string& error, BrushPresetsLoadMode mode,
              FileOrigin origin = FileOrigin::Outside);
    // The same over bytes already in memory; `path` gives the file kind and
    // the name used in messages and for a new folder.
    bool loadData(const unsigned char* data, size_t size, const std::string& path, std::string& error,
                  BrushPresetsLoadMode mode);

private:
    enum class ReadResult { Ok, Failed, Damaged };
    ReadResult read(const unsigned char* data, size_t size, const std::string& path, BrushFolder& target,
                    std::string& error);
    // The "Brushes" map of a library: each read brush is kept and listed in
    // `read`.
    void readBrushes(CBORInput& in, std::vector<std::shared_ptr<BrushPreset>>& read);
    ReadResult readLibrary(const unsigned char* data, size_t size, const std::string& path, BrushFolder& target,
                           std::string& error);
    ReadResult readVersion1(const unsigned char* data, size_t size, const std::string& path, BrushFolder& target,
                            std::string& error);
    bool loadFrom(const unsigned char* data, size_t size, const std::string& path, std::string& error,
                  BrushPresetsLoadMode mode, FileOrigin origin);

    bool m_needSave = false;
    std::shared_ptr<BrushFolder> m_root;
    std::unordered_map<std::string, std::shared_ptr<BrushPreset>> m_brushes;
    std::shared_ptr<BrushTextures> m_textures;
};
