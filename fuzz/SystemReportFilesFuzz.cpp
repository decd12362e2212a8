// Reads arbitrary bytes as the Linux files the system report reads
// (/proc/cpuinfo, /etc/os-release, a uevent file) and as a text file of the
// information dialogs. None may crash; the texts keep their promises.
#include "SystemReport.h"
#include "UI/Dialogs/InfoDialogRules.h"
#include <algorithm>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string model = SystemReportFiles::cpuModel(bytes);
    if (model.find('\n') != std::string::npos) std::abort();
    const int mhz = SystemReportFiles::cpuMHz(bytes);
    if (mhz < 0 || mhz >= 1000000) std::abort();
    const std::string name = SystemReportFiles::osPrettyName(bytes);
    if (name.find('\n') != std::string::npos) std::abort();
    (void)leadingVersionNumber(bytes);
    const std::string shown = InfoDialogRules::textFileContent(bytes);
    // One line per line of the file, the last one ended too.
    const auto lines = [](const std::string& t) { return std::count(t.begin(), t.end(), '\n'); };
    if (shown.empty() || shown.back() != '\n' || lines(shown) != lines(bytes) + 1) std::abort();
    return 0;
}
