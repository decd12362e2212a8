#pragma once
#include "QuillAppExport.h"
#include <cstddef>
#include <string>

// Reads the naming table ('name') of an OpenType or TrueType font.
class QUILLAPP_API FontNameTable {
public:
    // The PostScript name (name id 6): the Windows or Unicode record when
    // there is one, else the Macintosh Roman one; empty when the table holds
    // none or is damaged. Names longer than the format's 63 characters are
    // cut there.
    static std::string postScriptName(const unsigned char* data, size_t size);
};
