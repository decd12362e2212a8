#pragma once
#include <QString>
#include <QStringList>

// How the program describes this computer to the outside: an anonymous
// machine identifier and the operating system's version.

// The identifier of a machine id text: the text with a fixed salt appended,
// as Latin-1, MD5, 32 lower-case hex digits. Empty for an empty text.
QString machineIDFromGuid(const QString& guid);

// The machine id read from the first of `files` that holds one (the text
// up to its first NUL or line end, at most 254 characters), hashed as
// above; empty when none can be read.
QString machineIDFromFiles(const QStringList& files);

// This machine's identifier, from /etc/machine-id (or D-Bus's copy).
// Never write it to the log.
QString getMachineID();

// Four decimal numbers joined by "_" from a kernel release text, its first
// four runs of digits ("6.1.0-18-amd64" gives 6_1_0_18), missing ones 0.
QString osVersionFromRelease(const QString& release);

// The running kernel's version as above.
QString getOSVersion();

// "64" for a 64-bit x86 processor, "32" for a 32-bit one, "0" for any
// other (QSysInfo's architecture names).
QString osBuildWidth(const QString& cpuArchitecture);
