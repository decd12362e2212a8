#pragma once
#include "QuillCoreExport.h"
#include <string>
#include <vector>

// Writes text-engine data in the form the engine-data parser and Photoshop
// read: tab-indented dictionaries of /Key value lines, arrays in brackets and
// strings as "(" FE FF, escaped big-endian UTF-16 and ")".
class QUILLCORE_API EngineDataWriter {
public:
    EngineDataWriter();

    // Dictionaries and arrays nest; a key comes before every dictionary entry.
    void beginDictionary();
    void endDictionary();
    void beginArray();
    void endArray();
    void key(const std::string& name);

    void string(const std::string& utf8);
    void integer(long long value);
    void number(double value);
    void boolean(bool value);

    // A key and its value in one call.
    void string(const std::string& name, const std::string& utf8);
    void integer(const std::string& name, long long value);
    void number(const std::string& name, double value);
    void boolean(const std::string& name, bool value);
    // A key and the dictionary or array under it, which the caller ends.
    void beginDictionary(const std::string& name);
    void beginArray(const std::string& name);

    const std::string& data() const { return text; }

private:
    void beforeValue();
    void newLine();

    std::string text;
    int depth = 0;
    bool afterKey = false;
    // One entry per open array: whether it holds dictionaries.
    std::vector<bool> arrays;
};
