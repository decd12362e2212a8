/*
 * Reads and writes whole files as byte vectors, in binary mode so that no byte is translated;
 * writing replaces earlier content.
 */
#pragma once
#include "LogCapture.h"
#include "QuillCoreStreams.h"
#include "TempDir.h"
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

inline std::vector<unsigned char> readBytes(const std::string& path) {
    /* A file that cannot be opened yields an empty vector. */
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
