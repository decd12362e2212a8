#pragma once
// What the tests of runs across panels compare: the panel files, byte for
// byte, before and after a run, an undo and a redo.
#include "Panel.h"
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace acrosstest {

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each panel's file by the panel's name.
template <class Panels>
std::map<std::string, std::string> panelFiles(const Panels& panels) {
    std::map<std::string, std::string> bytes;
    for (const std::shared_ptr<Panel>& p : panels)
        if (p) bytes[p->name()] = fileBytes(p->currentFilePath());
    return bytes;
}

// Equal panel files, or which differ, where first and their sizes.
inline testing::AssertionResult sameFiles(const std::map<std::string, std::string>& expected,
                                          const std::map<std::string, std::string>& actual) {
    std::string differing;
    for (const auto& [name, bytes] : expected) {
        auto it = actual.find(name);
        if (it == actual.end()) {
            differing += " " + name + " (gone)";
            continue;
        }
        if (it->second == bytes) continue;
        size_t at = 0;
        while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at]) ++at;
        differing += " " + name + " (from byte " + std::to_string(at) + ", " + std::to_string(bytes.size()) + " vs " +
                     std::to_string(it->second.size()) + " bytes)";
    }
    if (differing.empty() && expected.size() == actual.size()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "panel files differ:" << differing;
}

} // namespace acrosstest
