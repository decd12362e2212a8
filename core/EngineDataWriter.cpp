#include "EngineDataWriter.h"
#include "PSDLayerText.h"
#include <cmath>
#include <cstdio>

EngineDataWriter::EngineDataWriter() : text("\n\n") {}

void EngineDataWriter::newLine() {
    text += '\n';
    text.append(size_t(depth), '\t');
}

void EngineDataWriter::beforeValue() {
    if (afterKey) {
        afterKey = false;
    } else if (!text.empty() && text.back() != '\n' && text.back() != '\t') {
        text += ' ';
    }
}

void EngineDataWriter::beginDictionary() {
    // A dictionary under a key starts on its own line, as Photoshop writes it.
    // Dictionaries start on their own line, under a key or inside an array:
    // the engine-data parser reads arrays of dictionaries line by line.
    afterKey = false;
    if (!arrays.empty()) arrays.back() = true;
    if (!text.empty() && text.back() != '\n') newLine();
    text += "<<";
    ++depth;
}

void EngineDataWriter::endDictionary() {
    --depth;
    newLine();
    text += ">>";
}

void EngineDataWriter::beginArray() {
    beforeValue();
    text += "[";
    arrays.push_back(false);
}

void EngineDataWriter::endArray() {
    const bool ofDictionaries = !arrays.empty() && arrays.back();
    if (!arrays.empty()) arrays.pop_back();
    if (ofDictionaries) {
        newLine();
        text += "]";
    } else {
        text += " ]";
    }
}

void EngineDataWriter::key(const std::string& name) {
    newLine();
    text += '/';
    text += name;
    text += ' ';
    afterKey = true;
}

void EngineDataWriter::string(const std::string& utf8) {
    beforeValue();
    text += "(\xFE\xFF";
    for (char16_t u : PSDLayerText::utf16FromUtf8(utf8)) {
        for (unsigned char b : {static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u & 0xFF)}) {
            // Bytes that read as delimiters are escaped.
            if (b == '(' || b == ')' || b == '\\') text += '\\';
            text += char(b);
        }
    }
    text += ')';
}

void EngineDataWriter::integer(long long value) {
    beforeValue();
    text += std::to_string(value);
}

void EngineDataWriter::number(double value) {
    beforeValue();
    if (!std::isfinite(value)) value = 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5f", value);
    // Trim to the short form Photoshop writes (".5", "12.0").
    std::string s = buf;
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    text += s;
}

void EngineDataWriter::boolean(bool value) {
    beforeValue();
    text += value ? "true" : "false";
}

void EngineDataWriter::string(const std::string& name, const std::string& utf8) {
    key(name);
    string(utf8);
}

void EngineDataWriter::integer(const std::string& name, long long value) {
    key(name);
    integer(value);
}

void EngineDataWriter::number(const std::string& name, double value) {
    key(name);
    number(value);
}

void EngineDataWriter::boolean(const std::string& name, bool value) {
    key(name);
    boolean(value);
}

void EngineDataWriter::beginDictionary(const std::string& name) {
    key(name);
    beginDictionary();
}

void EngineDataWriter::beginArray(const std::string& name) {
    key(name);
    beginArray();
}
