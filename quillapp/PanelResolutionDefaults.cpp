/*
 * Holds a fixed list of preset sizes and looks a size up in it by exact match.
 */
#include "PanelResolutionDefaults.h"

PanelResolutionDefaults::PanelResolutionDefaults()
    : m_entries{
          {false, 1920, 1080, "HD 1080"},
          {false, 1280, 720, "HD 720"},
          {false, 3840, 2160, "UHD 4K"},
          {true, 0, 0, ""},
          {false, 2048, 858, "2K Scope 2.39"},
          {false, 1998, 1080, "2K Flat 1.85"},
          {false, 2048, 1080, "2K Full"},
          {true, 0, 0, ""},
          {false, 1080, 1920, "Vertical HD 1080"},
          {false, 1080, 1080, "Square 1080"},
          {true, 0, 0, ""},
          {false, 720, 576, "PAL"},
          {false, 720, 480, "NTSC"},
          {false, 2480, 3508, "A4 Portrait 300 dpi"},
          {false, 3508, 2480, "A4 Landscape 300 dpi"},
      } {}

int PanelResolutionDefaults::defaultIdx(int width, int height) const {
    // The index counts separators too, so 2048 x 1080 gives 6. Separators are skipped in the match
    // because their size is 0 x 0, which would otherwise be found. Width and height are not
    // interchangeable: 1080 x 1920 finds entry 8, not 0.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].separator && m_entries[i].width == width && m_entries[i].height == height) return int(i);
    return -1;
}
