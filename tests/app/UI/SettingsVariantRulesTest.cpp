// Variants in an INI settings file whose lists declare more than their
// bytes hold, or that hold a picture Qt would decode, found in the file's
// text before QSettings reads it; what Qt itself writes of plain values
// reads as it always did.
#include "UI/SettingsVariantRules.h"
#include <QColor>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using SettingsVariantRules::Problem;
using SettingsVariantRules::refusedVariant;

namespace {

QString overstatedVariantKey(const QByteArray& ini) {
    const auto refused = refusedVariant(ini);
    return refused.problem == Problem::Overstated ? refused.key : QString();
}

// Lists nested `depth` deep, each holding the next, the last empty.
QByteArray nestedLists(int depth) {
    QByteArray v = "[Canvas]\nnested=@Variant(";
    for (int i = 0; i < depth; ++i) v += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    return v + "\\0\\0\\0\\t\\0\\0\\0\\0)\n";
}

} // namespace

TEST(SettingsVariantRules, ListsDeclaringMoreThanTheirBytesAreFoundWhereverTheValueIs) {
    const QByteArray huge = "@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)";
    const struct {
        const char* what;
        QByteArray ini;
        QString key;
    } cases[] = {
        {"a list of two billion values", "[Canvas]\na=" + huge + "\n", "Canvas/a"},
        {"a string list of 256 million", "[Canvas]\nb=@Variant(\\0\\0\\0\\xb\\x10\\0\\0\\0)\n", "Canvas/b"},
        {"outside any section", "c=" + huge + "\n", "c"},
        {"quoted", "[W]\nd=\"" + huge + "\"\n", "W/d"},
        {"an item of a list", "[W]\ne=x, " + huge + "\n", "W/e"},
        {"across an escaped line end", "[W]\nf=@Variant(\\0\\0\\0\\t\\\n\\x7f\\xff\\xff\\xff)\n", "W/f"},
        {"across an escaped CRLF", "[W]\r\ng=@Variant(\\0\\0\\0\\t\\\r\n\\x7f\\xff\\xff\\xff)\r\n", "W/g"},
        {"octal escapes", "[W]\nh=@Variant(\\0\\0\\0\\11\\177\\377\\377\\377)\n", "W/h"},
        {"inside a map", "[W]\ni=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\0\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n",
         "W/i"},
        {"after a good value", "[W]\nok=1\nj=" + huge + "\n", "W/j"},
        {"lists nested deeper than any value nests", nestedLists(100), "Canvas/nested"},
        {"lists nested a little", nestedLists(10), ""},
        {"a list of what it holds", "[W]\nk=@Variant(\\0\\0\\0\\t\\0\\0\\0\\x1\\0\\0\\0\\x2\\0\\0\\0\\x5)\n", ""},
        {"a list of one with no item", "[W]\nl=@Variant(\\0\\0\\0\\t\\0\\0\\0\\x1)\n", "W/l"},
        {"a type not known here", "[W]\nm=@Variant(\\0\\0\\0\\x43\\x7f\\xff\\xff\\xff)\n", ""},
        {"no variant", "[W]\nn=\\x7f\\xff\\xff\\xff\ns=@Size(10 20)\n", ""},
        {"a comment", "[W]\n;o=" + huge + "\n", ""},
        {"not closed", "[W]\np=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(overstatedVariantKey(c.ini), c.key) << c.what;
}

// Variants as QSettings writes them fit, and a list's count made huge in
// the written file is found.
TEST(SettingsVariantRules, WhatQSettingsWritesFitsAndItsCountsMadeHugeDoNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("written.ini");
    QString awkward = "a;b,c=d\"e\\f 7 ";
    for (int c = 0; c < 0x20; ++c) awkward += QChar(c) + QString::number(c % 10);
    awkward += QString::fromUtf8("\xc3\xa9\xe2\x82\xac") + QChar(0x7f) + "f";
    {
        QSettings out(path, QSettings::IniFormat);
        out.setValue("Canvas/list",
                     QVariantList{1, QString("two, \"three\""), 2.5, QVariantList{true, QByteArray("\x01\xff", 2)}});
        out.setValue("Canvas/map", QVariantMap{{"a", QVariantList{3, 4}}, {"b", QString("x")}});
        // Texts and bytes of every kind Qt escapes, numbers, and types this
        // check does not walk into.
        QByteArray bytes;
        for (int c = 0; c < 256; ++c) bytes += char(c);
        out.setValue("Other/awkward",
                     QVariantList{awkward, bytes, QVariantList{QVariantList{QVariantMap{{"k", bytes}}}}, true, -7,
                                  4294967295u, qlonglong(-1) << 40, 1e300, QChar('x'), QVariant(), 2.5f,
                                  QStringList{awkward, "", QString()}});
        out.setValue("Other/hash", QVariantHash{{"h", QVariantList{awkward}}});
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    ASSERT_TRUE(text.contains("@Variant(")) << text.toStdString();
    EXPECT_EQ(overstatedVariantKey(text), "") << text.toStdString();
    {
        // And Qt reads back what it wrote from the same text.
        QSettings in(path, QSettings::IniFormat);
        EXPECT_EQ(in.value("Other/awkward").toList().size(), 12);
        EXPECT_EQ(in.value("Other/awkward").toList()[0].toString(), awkward);
    }
    // A list's count made huge where Qt wrote it: in the list's item that
    // is a list, and in the map's value that is one.
    const struct {
        const char* written;
        const char* key;
    } patches[] = {{"@Variant(\\0\\0\\0\\t\\0\\0\\0\\x2\\0\\0\\0\\x1", "Canvas/list"},
                   {"\\0\\0\\0\\t\\0\\0\\0\\x2\\0\\0\\0\\x2\\0\\0\\0\\x3", "Canvas/map"}};
    for (const auto& p : patches) {
        QByteArray patched = text;
        const QByteArray written(p.written);
        const qsizetype at = patched.indexOf(written);
        ASSERT_GE(at, 0) << text.toStdString();
        // The count follows the list's type, "\0\0\0\t".
        const qsizetype count = patched.indexOf("\\t", at) + 2;
        patched.replace(count, qsizetype(strlen("\\0\\0\\0\\x2")), "\\x7f\\0\\0\\0");
        EXPECT_EQ(overstatedVariantKey(patched), p.key) << patched.toStdString();
    }
}

// A variant naming a type whose reading decodes a picture is refused by
// whatever id or name it takes, wherever it lies in the value; plain GUI
// values are not.
TEST(SettingsVariantRules, APictureAnywhereInAValueIsRefusedByEveryIdItCanTake) {
    const struct {
        const char* what;
        QByteArray ini;
        Problem problem;
        const char* typeName;
    } cases[] = {
        {"a pixmap by its Qt 4 id", "[W]\na=@Variant(\\0\\0\\0\\x41\\0\\0\\0\\0)\n", Problem::Picture, "QPixmap"},
        {"an image by its Qt 5 id", "[W]\na=@Variant(\\0\\0\\0\\xa7\\0\\0\\0\\0)\n", Problem::Picture, "QImage"},
        {"a brush by its Qt 6 id", "[W]\na=@Variant(\\0\\0\\x10\\x63\\0)\n", Problem::Picture, "QBrush"},
        {"an icon by name", "[W]\na=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5QIcon\\0\\0\\0\\0)\n", Problem::Picture,
         "QIcon"},
        {"a cursor by its name with its end", "[W]\na=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\aQCursor\\0)\n",
         Problem::Picture, "QCursor"},
        {"a pen (its brush) in a map's list",
         "[W]\na=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0k\\0\\0\\0\\t\\0\\0\\0\\x1\\0\\0\\0M\\0)\n",
         Problem::Picture, "QPen"},
        {"a palette in a variant in a pair",
         "[W]\na=@Variant(\\0\\0\\0:\\0\\0\\0\\x2\\0\\0\\0\\x3\\0\\0\\0)\\0\\0\\0\\x44)\n", Problem::Picture,
         "QPalette"},
        {"a polygon in a list declaring more than it holds",
         "[W]\na=@Variant(\\0\\0\\0\\t\\0\\0\\0\\x1\\0\\0\\0GGGGGGGGG)\n", Problem::Overstated, ""},
        {"a point list declaring more than it holds", "[W]\na=@Variant(\\0\\0\\0\\xb7\\x7f\\xff\\xff\\xff)\n",
         Problem::Overstated, ""},
        {"a pixmap in Qt 5.6's format, which a date-time value is read in",
         "[W]\na=@DateTime(\\0\\0\\0\\x41\\0\\0\\0\\0\\0)\n", Problem::Picture, "QPixmap"},
        {"a list declaring more than it holds before a comment",
         "[W]\na=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff);comment\n", Problem::Overstated, ""},
        {"a list declaring more than it holds in quotes over two lines",
         "[W]\na=\"@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff\n)\"\n", Problem::Overstated, ""},
        {"a pixmap after a colour in a list",
         "[W]\na=@Variant(\\0\\0\\0\\t\\0\\0\\0\\x2\\0\\0\\0\\x43\\x1\\xff\\xff\\xff\\xff\\0\\0\\0\\0\\0\\0"
         "\\0\\0\\0\\x41\\0\\0\\0\\0)\n",
         Problem::Picture, "QPixmap"},
        {"more after a font, whose size is not followed here",
         "[W]\na=@Variant(\\0\\0\\0\\t\\0\\0\\0\\x2\\0\\0\\0@\\0\\0\\0\\0\\0\\0\\0\\x41)\n", Problem::Unchecked,
         "QFont"},
        // Qt refuses a key of odd length, leaves its bytes unread and still
        // reads the value after it.
        {"a list declaring more than it holds after a key of odd length",
         "[W]\na=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x2\\0\\0\\0\\x1\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n",
         Problem::Overstated, ""},
        {"a colour", "[W]\na=@Variant(\\0\\0\\0\\x43\\x1\\xff\\xff\\xff\\xff\\0\\0\\0\\0\\0\\0)\n", Problem::None, ""},
        {"a font", "[W]\na=@Variant(\\0\\0\\0@\\0\\0\\0\\0)\n", Problem::None, ""},
        {"a name Qt does not know", "[W]\na=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x4Nope\\0\\0\\0\\x41)\n", Problem::None,
         ""},
    };
    for (const auto& c : cases) {
        const auto refused = refusedVariant(c.ini);
        EXPECT_EQ(refused.problem, c.problem) << c.what;
        EXPECT_EQ(refused.typeName, QString(c.typeName)) << c.what;
        EXPECT_EQ(refused.key, c.problem == Problem::None ? QString() : QString("W/a")) << c.what;
    }
}

// What QSettings writes: an image (as a workspace file could carry it) is
// refused, a colour and a font are not.
TEST(SettingsVariantRules, AnImageQSettingsWroteIsRefusedAndAColourOrFontIsNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("written.ini");
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    {
        QSettings out(path, QSettings::IniFormat);
        out.setValue("Canvas/colour", QColor(10, 20, 30));
        out.setValue("Canvas/font", QFont("Sans", 12));
        out.setValue("Canvas/list", QVariantList{QColor(Qt::blue), 3});
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(refusedVariant(file.readAll()).problem, Problem::None);
    file.close();
    {
        QSettings out(path, QSettings::IniFormat);
        out.setValue("Canvas/wrapped", QVariantList{1, QVariantMap{{"p", image}}});
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto refused = refusedVariant(file.readAll());
    EXPECT_EQ(refused.problem, Problem::Picture);
    EXPECT_EQ(refused.key, "Canvas/wrapped");
    EXPECT_EQ(refused.typeName, "QImage");
}

// The values' texts read as QSettings reads them, for texts of the
// characters its reader treats apart (quotes, escapes, commas, comments,
// line ends, blanks, brackets), compared with what QSettings itself reads.
TEST(SettingsVariantRules, ValuesAreReadAsQSettingsReadsThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const char alphabet[] = "\\\\\"\",,;;#  \t\n\n\r=xX0178afnrtv?'Q[]k\xc3\xa9\x01";
    unsigned state = 12345;
    const auto next = [&] { return (state = state * 1103515245u + 12345u) >> 8; };
    int compared = 0;
    for (int round = 0; round < 1500; ++round) {
        QByteArray ini = "[W]\na=";
        for (unsigned i = 0, n = next() % 40; i < n; ++i) ini += alphabet[next() % (sizeof alphabet - 1)];
        ini += "\nz=1, 2 \n";
        // QSettings keeps what it read of a path for the process.
        const QString path = dir.filePath(QString("values-%1.ini").arg(round));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
        file.close();
        QSettings qt(path, QSettings::IniFormat);
        for (const auto& value : SettingsVariantRules::valueTexts(ini)) {
            if (value.key != "W/a" && value.key != "W/z") continue;
            const QVariant read = qt.value(value.key);
            const QStringList items =
                read.typeId() == QMetaType::QString ? QStringList{read.toString()} : read.toStringList();
            EXPECT_EQ(value.items, items) << ini.toPercentEncoding().toStdString();
            ++compared;
        }
    }
    EXPECT_GT(compared, 1500);
}
