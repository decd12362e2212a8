#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Targets whose readers take a path write the input to a scratch file first.
inline void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}
