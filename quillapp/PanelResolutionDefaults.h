#pragma once
#include "QuillAppExport.h"
#include <string>
#include <vector>

// The preset panel sizes offered for new images and projects, in list order;
// separators only group them.
class QUILLAPP_API PanelResolutionDefaults {
public:
    struct Entry {
        bool separator = false;
        int width = 0;
        int height = 0;
        std::string name;
    };

    PanelResolutionDefaults();

    const std::vector<Entry>& entries() const { return m_entries; }
    size_t size() const { return m_entries.size(); }
    const Entry& operator[](size_t i) const { return m_entries[i]; }
    // The first preset of that size; -1 when none has it.
    int defaultIdx(int width, int height) const;

private:
    std::vector<Entry> m_entries;
};
