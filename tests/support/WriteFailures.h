// Real write failures for tests: a panel folder that cannot be written and
// a disk that is full.
#pragma once
#include <string>
#include <vector>

class Project;

// The panel folder and its waste bin made unwritable for the scope: by the
// permission bits, or for root (whom they do not stop) by the immutable
// attribute. active() is false where neither works.
class ReadOnlyPanelFolder {
public:
    explicit ReadOnlyPanelFolder(Project& project);
    ~ReadOnlyPanelFolder();
    bool active() const { return !m_folders.empty(); }

private:
    void release();

    std::vector<std::string> m_folders;
    bool m_immutable = false;
};

// A folder in which nothing can be made for the scope: by the permission
// bits, or for root by the immutable attribute.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& path);
    ~ReadOnlyFolder();
    bool active() const { return m_active; }

private:
    std::string m_path;
    bool m_active = false;
    bool m_immutable = false;
};

// One file that can be neither written, replaced nor removed for the scope
// (the immutable attribute; active() is false where it cannot be set).
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path);
    ~ReadOnlyFile();
    bool active() const { return m_active; }

private:
    std::string m_path;
    bool m_active = false;
};

// A full disk for this process for the scope: no file grows beyond `bytes`
// (RLIMIT_FSIZE, which binds root as well), so writes fail as on a full file
// system while moves and deletions still work.
class FullDisk {
public:
    explicit FullDisk(long bytes = 512);
    ~FullDisk();

private:
    unsigned long long m_soft, m_hard;
    void (*m_signal)(int);
};
