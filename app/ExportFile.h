#pragma once
#include <QFile>
#include <string>

// One output file of an export, written beside its target (".temp") and
// moved into place only once every byte reached the disk, so a failed write
// never leaves half a file nor spoils an earlier one of that name.
class ExportFile {
public:
    explicit ExportFile(std::string path);
    // Removes the unfinished file.
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // The device to write to; null with `error` set when it cannot be made.
    QIODevice* open(std::string& error);
    // Checks every write, closes and moves the file into place; false with
    // `error` set otherwise, the unfinished file removed.
    bool commit(std::string& error);
    // Gives up: the unfinished file is removed, the target left alone.
    void discard();

    const std::string& path() const { return m_path; }
    // "Could not write "<path>": <why>. <what to do>" with a line break.
    static std::string failure(const std::string& path, const QString& why);
    // Why a write into the folder of `path` failed when the writer did not
    // say: the system's words for a full disk or a folder that cannot be
    // written, else empty.
    static std::string failureCause(const std::string& path);

private:
    // A short write (a full disk, a file size limit) is no error to QFile:
    // it is noted here, since the PDF writer does not look at the counts.
    class CheckedFile : public QFile {
    public:
        using QFile::QFile;
        bool shortWrite() const { return m_shortWrite; }

    protected:
        qint64 writeData(const char* data, qint64 length) override;

    private:
        bool m_shortWrite = false;
    };

    std::string m_path;
    CheckedFile m_file;
    bool m_open = false;
};
