#pragma once

// What the program finds in the plug-in by name; everything else stays
// hidden.
#define QUILL_PLUGIN_API __attribute__((visibility("default")))
