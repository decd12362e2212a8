/*
 * Writes one export file through a temporary neighbour of its target. The order is open, write to
 * the returned device, then commit or discard; m_open says that a temporary file is still to be
 * moved or removed, and the destructor discards what was never committed. The static helpers build
 * the error text.
 */
#include "ExportFile.h"
#include "FileReplacement.h"
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sys/statvfs.h>
#include <unistd.h>

// The flag is never cleared, so one short count makes commit fail even if later writes succeed.
qint64 ExportFile::CheckedFile::writeData(const char* data, qint64 length) {
    const qint64 written = QFile::writeData(data, length);
    if (written != length) m_shortWrite = true;
    return written;
}

// m_path is declared before m_file, so it is already filled when tempPath reads it.
ExportFile::ExportFile(std::string path)
    : m_path(std::move(path)), m_file(QString::fromStdString(FileReplacement::tempPath(m_path))) {}

ExportFile::~ExportFile() { discard(); }

std::string ExportFile::failure(const std::string& path, const QString& why) {
    QString reason = why.trimmed();
    if (reason.isEmpty()) reason = QStringLiteral("the write failed");
    return "Could not write \"" + path + "\": " + reason.toStdString() +
           ". Check that the folder can be written and that the disk has room, then export again.\n";
}

std::string ExportFile::failureCause(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // The failed writer removed its unfinished file, which gave a little
    // room back: a disk this close to full did not take the file.
    constexpr uint64_t nearlyFull = 1u << 20;
    // Free room is f_bavail blocks of f_frsize bytes: 200 blocks of 4096 make 819200, below the
    // limit of 1048576, so the disk counts as full.
    struct statvfs room {};
    if (::statvfs(folder.c_str(), &room) == 0 && uint64_t(room.f_bavail) * uint64_t(room.f_frsize) < nearlyFull)
        return std::strerror(ENOSPC);
    if (::access(folder.c_str(), W_OK) != 0) return std::strerror(errno);
    return {};
}

QIODevice* ExportFile::open(std::string& error) {
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = failure(m_path, m_file.errorString());
        return nullptr;
    }
    m_open = true;
    return &m_file;
}

bool ExportFile::commit(std::string& error) {
    if (!m_open) {
        error = failure(m_path, QStringLiteral("the file was never opened"));
        return false;
    }
    // A writer may have closed the device already; its error stays.
    const bool flushed = !m_file.isOpen() || m_file.flush();
    // Status and text are read before close(), which can reset both.
    const QFileDevice::FileError status = m_file.error();
    const QString why = status != QFileDevice::NoError || !flushed
                            ? m_file.errorString()
                            : QStringLiteral("the disk is full or the file grew past the size allowed");
    m_file.close();
    if (!flushed || status != QFileDevice::NoError || m_file.shortWrite()) {
        discard();
        error = failure(m_path, why);
        return false;
    }
    m_open = false;
    if (!FileReplacement::moveIntoPlace(m_file.fileName().toStdString(), m_path)) {
        error = failure(m_path, QStringLiteral("the finished file could not be moved into place"));
        return false;
    }
    return true;
}

void ExportFile::discard() {
    if (m_file.isOpen()) m_file.close();
    if (m_open) {
        // With an error_code, remove reports failure without throwing, which matters because the
        // destructor comes through here.
        std::error_code ec;
        std::filesystem::remove(m_file.fileName().toStdString(), ec);
        m_open = false;
    }
}
