#include "G3D/System.h"
#include <gtest/gtest.h>
#include <regex>
#include <thread>

TEST(SystemInfo, ProcessorTextIsCoresAndArchitecture) {
    EXPECT_GE(G3D::System::numCores(), 1);
    const std::string text = G3D::System::cpuArchitecture();
    EXPECT_TRUE(std::regex_match(text, std::regex("[1-9][0-9]* - (x64 Intel/AMD|x86 Intel|ARM|Unknown) cores")))
        << text;
    EXPECT_EQ(text.rfind(std::to_string(G3D::System::numCores()) + " - ", 0), 0u) << text;
#if defined(__x86_64__)
    EXPECT_NE(text.find(" - x64 Intel/AMD cores"), std::string::npos);
#endif
}
