#include "WriteFailures.h"
#include "Project.h"
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool setImmutable(const std::string& path, bool on, bool folder = true) {
    const int fd = ::open(path.c_str(), O_RDONLY | (folder ? O_DIRECTORY : 0));
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

ReadOnlyPanelFolder::ReadOnlyPanelFolder(Project& project) {
    const std::string panels = fs::path(project.panelFolderPath()).lexically_normal().string();
    const std::string waste = fs::path(project.wasteBinFolderPath()).lexically_normal().string();
    fs::create_directories(waste);
    m_immutable = ::geteuid() == 0;
    for (const std::string& folder : {waste, panels}) {
        const bool made = m_immutable ? setImmutable(folder, true) : ::chmod(folder.c_str(), 0555) == 0;
        if (made) m_folders.push_back(folder);
    }
    // Half a read-only folder tests nothing.
    if (m_folders.size() < 2) release();
}

ReadOnlyPanelFolder::~ReadOnlyPanelFolder() { release(); }

void ReadOnlyPanelFolder::release() {
    for (const std::string& folder : m_folders) {
        if (m_immutable)
            setImmutable(folder, false);
        else
            ::chmod(folder.c_str(), 0755);
    }
    m_folders.clear();
}

ReadOnlyFolder::ReadOnlyFolder(const std::string& path) : m_path(path) {
    m_immutable = ::geteuid() == 0;
    m_active = m_immutable ? setImmutable(path, true) : ::chmod(path.c_str(), 0555) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (!m_active) return;
    if (m_immutable)
        setImmutable(m_path, false);
    else
        ::chmod(m_path.c_str(), 0755);
}

ReadOnlyFile::ReadOnlyFile(const std::string& path) : m_path(path) {
    // Only the immutable attribute stops a save that writes beside the file
    // and renames over it.
    m_active = ::geteuid() == 0 && setImmutable(path, true, false);
}

ReadOnlyFile::~ReadOnlyFile() {
    if (m_active) setImmutable(m_path, false, false);
}

FullDisk::FullDisk(long bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_soft = limit.rlim_cur;
    m_hard = limit.rlim_max;
    // A write past the limit fails with EFBIG instead of ending the process.
    m_signal = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk() {
    rlimit limit{rlim_t(m_soft), rlim_t(m_hard)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_signal);
}
