/*
 * Derives the texts that describe this computer: a salted hash of its machine id, a four-number
 * kernel version and a processor width. Reading and parsing are kept apart from the functions that
 * name the system paths or call uname, so they work on any files or text given. Failure shows as
 * an empty identifier or as zeros in the version.
 */
#include "MachineInfo.h"
#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>
#include <sys/utsname.h>

namespace {

// Fixed for every machine, so the same machine always gives the same id.
const char* const kMachineIDSalt = "-2718";

// What the machine id holds at most, as the original's value buffer did.
constexpr int kMaxGuidChars = 254;

} // namespace

QString machineIDFromGuid(const QString& guid) {
    // Checked before the salt is added; otherwise all machines without an id would share the hash
    // of the salt alone.
    if (guid.isEmpty()) return {};
    const QByteArray bytes = (guid + QLatin1String(kMachineIDSalt)).toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString machineIDFromFiles(const QStringList& files) {
    for (const QString& name : files) {
        QFile file(name);
        // A file that does not open, or whose first line is blank, passes the turn to the next
        // one.
        if (!file.open(QIODevice::ReadOnly)) continue;
        QByteArray data = file.read(kMaxGuidChars + 1);
        const qsizetype end = data.indexOf('\0');
        if (end >= 0) data.truncate(end);
        const qsizetype lineEnd = data.indexOf('\n');
        if (lineEnd >= 0) data.truncate(lineEnd);
        data = data.left(kMaxGuidChars).trimmed();
        if (!data.isEmpty()) return machineIDFromGuid(QString::fromLatin1(data));
    }
    return {};
}

QString getMachineID() {
    return machineIDFromFiles({QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")});
}

// A run of digits is stored when a non-digit ends it, so a run at the very end of the text needs
// the extra step after the loop: "5.4" stores 5 inside, 4 after, and gives 5_4_0_0.
QString osVersionFromRelease(const QString& release) {
    QStringList numbers;
    QString run;
    for (const QChar c : release) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            run += c;
            continue;
        }
        if (!run.isEmpty()) numbers << run;
        run.clear();
        if (numbers.size() == 4) break;
    }
    if (!run.isEmpty() && numbers.size() < 4) numbers << run;
    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // Going through a number drops leading zeros ("007" gives 7), and a run too long for 64
        // bits becomes 0.
        const qulonglong n = i < numbers.size() ? numbers[i].toULongLong(&ok) : 0;
        parts << QString::number(ok ? n : 0);
    }
    return parts.join(QLatin1Char('_'));
}

QString getOSVersion() {
    struct utsname name {};
    if (::uname(&name) != 0) return osVersionFromRelease(QString());
    return osVersionFromRelease(QString::fromLatin1(name.release));
}

QString osBuildWidth(const QString& cpuArchitecture) {
    if (cpuArchitecture == QLatin1String("x86_64")) return QStringLiteral("64");
    if (cpuArchitecture == QLatin1String("i386")) return QStringLiteral("32");
    return QStringLiteral("0");
}
