#pragma once
#include "ColorSwatch.h"
#include "FileReplacement.h"
#include "QuillCoreExport.h"
#include <deque>
#include <memory>
#include <string>

// An ordered list of colour swatches, kept in Adobe Color Swatch files
// (".aco", big-endian): a version 1 section of RGB entries, then a version 2
// section of the same entries with names.
class QUILLCORE_API ColorSwatches {
public:
    // The file's count fields are 16 bits wide.
    static constexpr size_t maxSwatches = 65535;

    ColorSwatches() = default;

    std::deque<std::shared_ptr<ColorSwatch>>& colors() { return m_colors; }
    const std::deque<std::shared_ptr<ColorSwatch>>& colors() const { return m_colors; }
    void append(std::shared_ptr<ColorSwatch> swatch) { m_colors.push_back(std::move(swatch)); }
    void clear() { m_colors.clear(); }

    // Writes the list beside `path` first and moves it into place only when
    // complete. Nothing happens for an empty path.
    void save(const std::string& path) const;
    // The file's bytes, as save() writes them.
    std::string encode() const;

    // Reads a swatch file; with `append` its swatches go after the list's,
    // otherwise they replace the list (unless the file gave none). A file
    // that cannot be read leaves the list as it was. When the program's own
    // swatch file is damaged, a copy is kept aside (it is written over at
    // the end of the run) and the error text says where; a file the person
    // imports is left as it is. RGB, CMYK and grey swatches are read;
    // entries in any other colour space are passed over without a word.
    bool load(const std::string& path, std::string& error, bool append, FileOrigin origin = FileOrigin::Outside);
    // Parses swatch file bytes; `source` names them in messages.
    bool decode(const unsigned char* data, size_t size, const std::string& source, std::string& error, bool append);

private:
    std::deque<std::shared_ptr<ColorSwatch>> m_colors;
};
