/*
 * Checks how a machine identifier is made and how the system's release and processor names become
 * short strings. Most tests feed fixed text to the functions that do the conversion, so their
 * results do not depend on the computer. The identifier's route is covered in two steps: from
 * candidate files to the first usable text, and from that text to its salted digest. Two tests
 * also query the running machine, and there only the form and stability of the answer can be
 * checked.
 */
#include "MachineInfo.h"
#include "TempDir.h"
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Returns the path, so calls can be nested in a file list. The QFile closes on leaving the
// function, which flushes the content before anyone reads it.
QString write(const quilltest::TempDir& dir, const std::string& name, const QByteArray& content) {
    const QString path = QString::fromStdString(dir.file(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

} // namespace

// Expected digests come from md5sum over the text and the salt "-2718".
TEST(MachineInfo, IdentifierIsTheSaltedMd5OfTheMachineText) {
    struct Row {
        QString guid;
        QString id;
    } rows[] = {
        {"0123456789abcdef0123456789abcdef", "05ba989e585e78b421328e0f288729d4"},
        // A Windows-style GUID of 36 characters: the digest of 41 bytes.
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF", "d9695b17ba0e6f8db4e4b6fcfecdf4ac"},
        {"", ""},
    };
    // An empty text must give an empty identifier, not the digest of the salt alone.
    for (const Row& row : rows) {
        EXPECT_EQ(machineIDFromGuid(row.guid), row.id) << row.guid.toStdString();
        EXPECT_EQ(machineIDFromGuid(row.guid), machineIDFromGuid(row.guid));
    }
}

TEST(MachineInfo, IdentifierFileIsReadToItsFirstLineEndOrNul) {
    quilltest::TempDir dir("quill-machine");
    const QString expected = "05ba989e585e78b421328e0f288729d4";
    const QByteArray text = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(machineIDFromFiles({write(dir, "plain", text + "\n")}), expected);
    // The explicit length of 5 is needed because the literal begins with a NUL and would otherwise
    // count as empty.
    EXPECT_EQ(machineIDFromFiles({write(dir, "nul", text + QByteArray("\0junk", 5))}), expected);
    EXPECT_EQ(machineIDFromFiles({write(dir, "two-lines", text + "\nsecond line\n")}), expected);
    // The first file that holds an id wins; empty and missing ones are
    // passed over; none at all gives the empty identifier.
    EXPECT_EQ(machineIDFromFiles({dir.file("missing").c_str(), write(dir, "empty", ""), write(dir, "b", text)}),
              expected);
    EXPECT_EQ(machineIDFromFiles({dir.file("missing").c_str(), write(dir, "blank", "\n")}), "");
    // A runaway file is read only as far as an id can reach.
    const QString huge = write(dir, "huge", QByteArray(100000, 'a'));
    // Of the 100000 characters only the first 254 enter the digest.
    EXPECT_EQ(machineIDFromFiles({huge}), machineIDFromGuid(QString(254, 'a')));
}

TEST(MachineInfo, ThisMachineHasAStableIdentifier) {
    const QString id = getMachineID();
    if (!QFile::exists("/etc/machine-id") && !QFile::exists("/var/lib/dbus/machine-id")) GTEST_SKIP();
    // An MD5 digest written as lower-case hex has 32 digits.
    EXPECT_EQ(id.size(), 32);
    EXPECT_EQ(id, id.toLower());
    EXPECT_EQ(getMachineID(), id);
}

TEST(MachineInfo, OperatingSystemVersionIsFourNumbers) {
    struct Row {
        const char* release;
        const char* version;
    } rows[] = {
        {"6.1.0-18-amd64", "6_1_0_18"},           {"5.15.0", "5_15_0_0"}, {"6.18.44-fc-v2771", "6_18_44_2771"},
        {"4.19.0-26-cloud-amd64+7", "4_19_0_26"}, {"", "0_0_0_0"},        {"no digits", "0_0_0_0"},
        {"99999999999999999999999.1", "0_1_0_0"},
    };
    // Runs of digits are taken in order, whatever stands between them: four are kept, further ones
    // dropped and missing ones set to 0. "6.18.44-fc-v2771" thus ends in 2771. A number too large
    // to hold becomes 0 but keeps its place.
    for (const Row& row : rows) EXPECT_EQ(osVersionFromRelease(row.release), row.version) << row.release;
    EXPECT_TRUE(QRegularExpression("^\\d+_\\d+_\\d+_\\d+$").match(getOSVersion()).hasMatch())
        << getOSVersion().toStdString();
}

TEST(MachineInfo, BuildWidthFollowsTheProcessor) {
    EXPECT_EQ(osBuildWidth("x86_64"), "64");
    EXPECT_EQ(osBuildWidth("i386"), "32");
    EXPECT_EQ(osBuildWidth("arm64"), "0");
    EXPECT_EQ(osBuildWidth(""), "0");
}
