// The information dialogs: the text notices, the about box and the legal
// texts, read from the resources folder as installed; and the resource
// texts themselves, checked against the libraries the program loads.
#include "TempDir.h"
#include "UI/Dialogs/InfoDialogRules.h"
#include "UI/Dialogs/QAboutDialog.h"
#include "UI/Dialogs/QTextInfoDialog.h"
#include "UI/WinQtUtils.h"
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <fstream>
#include <gtest/gtest.h>
#include "QuillTestPaths.h"
#include "ModalWatch.h"

namespace {

// Points the resources folder at a test folder for its lifetime.
struct ResourcesScope {
    quilltest::TempDir dir{"quill-resources"};
    ResourcesScope() { qputenv("QUILL_RESOURCES", QByteArray::fromStdString(dir.path())); }
    ~ResourcesScope() { qunsetenv("QUILL_RESOURCES"); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir.file(name), std::ios::binary) << bytes;
    }
};

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(InfoDialogRules, TextFilesLoseTheirCarriageReturnsAndGainALineAfterAFinalLineFeed) {
    struct Row {
        std::string bytes;
        std::string shown;
    } rows[] = {
        {"one\ntwo", "one\ntwo\n"},
        {"one\ntwo\n", "one\ntwo\n\n"},
        {"one\r\ntwo\r\n", "one\ntwo\n\n"},
        {"a\rb\n", "a\rb\n\n"}, // a lone carriage return is text
        {"", "\n"},
    };
    for (const Row& row : rows) EXPECT_EQ(InfoDialogRules::textFileContent(row.bytes), row.shown) << row.bytes;
}

TEST(TextInfoDialog, ShowsTheHeadingAndTheFileWithTheBoxTicked) {
    ResourcesScope resources;
    resources.write("KnownIssues.txt", "First issue\r\n<not a tag\r\n");
    resources.write("VersionHistory.txt", "<html><body><b>9.0</b> first</body></html>\n");
    {
        QTextInfoDialog dialog(nullptr, "Known Issues", "KnownIssues.txt");
        EXPECT_EQ(dialog.textLabel->text(), "Known Issues:");
        EXPECT_TRUE(dialog.dontShowAgain());
        EXPECT_EQ(dialog.textBrowser->toPlainText(), "First issue\n<not a tag\n\n");
        EXPECT_EQ(dialog.textBrowser->styleSheet(), "font-size: 11px;");
        dialog.dontShowCheckBox->setChecked(false);
        EXPECT_FALSE(dialog.dontShowAgain());
    }
    {
        QTextInfoDialog dialog(nullptr, "Version History Information", "VersionHistory.txt");
        // Rich text is shown formatted, not as its tags.
        EXPECT_TRUE(dialog.textBrowser->toPlainText().startsWith("9.0 first"))
            << dialog.textBrowser->toPlainText().toStdString();
    }
    QTextInfoDialog missing(nullptr, "Known Issues", "Missing.txt");
    EXPECT_TRUE(missing.textBrowser->toPlainText().isEmpty());
    // OK accepts; the box's state is what the caller reads.
    missing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&missing, 60000));
    QTest::mouseClick(missing.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(missing.result(), QDialog::Accepted);
}

TEST(AboutDialog, NamesTheProductAndVersionAndDetailsOpenTheLegalTexts) {
    QAboutDialog about(nullptr);
    std::string version;
    WinQtUtils::executableVersionString(version);
    EXPECT_TRUE(about.titleLabel->text().contains("font-size:22pt;\">Quillmere</span>"));
    EXPECT_TRUE(about.versionLabel->text().contains("Version " + QString::fromStdString(version) + "</span>"));
    EXPECT_FALSE(about.iconLabel->pixmap().isNull());
    EXPECT_EQ(about.size(), QSize(270, 400));
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about, 60000));
    QString shown;
    QStringList tabs;
    QString license, acknowledgements, privacy;
    quilltest::whenModal<QLicenseDialog>([&](QLicenseDialog& details) {
        shown = details.windowTitle();
        for (int i = 0; i < details.tabWidget->count(); ++i) tabs << details.tabWidget->tabText(i);
        license = details.licenseTextBrowser->toPlainText();
        acknowledgements = details.acknowledgementsTextBrowser->toPlainText();
        privacy = details.privacyTextBrowser->toPlainText();
        details.reject();
    });
    QTest::mouseClick(about.detailsPushButton, Qt::LeftButton);
    EXPECT_EQ(shown, "About Details");
    EXPECT_EQ(tabs, QStringList({"License", "Acknowledgements", "Privacy Policy"}));
    // The licence at the root of the sources, as installed.
    const QString root = fileText(QStringLiteral(QUILL_TEST_DATA_DIR "/../../LICENSE"));
    ASSERT_TRUE(root.contains("GNU GENERAL PUBLIC LICENSE\n                       Version 3"));
    EXPECT_EQ(license, root + "\n");
    EXPECT_TRUE(acknowledgements.contains("libqt6core6"));
    EXPECT_TRUE(privacy.contains("nothing is sent to that service")) << privacy.toStdString();
    EXPECT_FALSE(privacy.contains("<h2>"));
}

// The legal texts dialog places itself as it is made, before anything
// shows it: centred across the screen under it, in the upper half, and
// showing it leaves it there.
TEST(LicenseDialog, PlacesItselfWhenMadeAndKeepsThatPlaceWhenShown) {
    QLicenseDialog details(nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint expected(area.center().x() - details.rect().center().x(),
                          (area.center().y() - details.rect().center().y()) / 2);
    EXPECT_EQ(details.size(), QSize(683, 547));
    EXPECT_EQ(details.pos(), expected) << "placed by the constructor";
    details.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&details, 60000));
    EXPECT_EQ(details.pos(), expected);
}

// Every library the program and its plug-ins load, beyond the C library
// itself, is acknowledged by its Debian package.
TEST(ResourceTexts, AcknowledgementsNameThePackageOfEveryLoadedLibrary) {
    const QString acknowledgements = InfoDialogRules::resourceText("Acknowledgements.txt");
    ASSERT_FALSE(acknowledgements.isEmpty());
    QSet<QString> libraries;
    for (const char* binary : {"Quillmere", "QuillPluginLibAV.so", "libQuillApp.so", "libG3D.so", "libGLG3D.so"}) {
        QProcess ldd;
        // What the program links, not what a run preloads (the sanitizer
        // runs preload Mesa's driver, which ldd would list too).
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("LD_PRELOAD");
        ldd.setProcessEnvironment(environment);
        ldd.start("ldd", {QStringLiteral(QUILL_BIN_DIR "/") + binary});
        ASSERT_TRUE(ldd.waitForFinished(30000));
        const QString listing = QString::fromUtf8(ldd.readAllStandardOutput());
        static const QRegularExpression line("=> (/\\S+) \\(");
        for (auto it = line.globalMatch(listing); it.hasNext();) {
            const QString path = it.next().captured(1);
            if (path.startsWith(QStringLiteral(QUILL_BIN_DIR))) continue;
            // dpkg knows a file under one of its names, before or after /usr merged.
            libraries << path << QFileInfo(path).canonicalFilePath();
        }
    }
    ASSERT_GT(libraries.size(), 20);
    QProcess dpkg;
    dpkg.start("dpkg", QStringList{"-S"} + QStringList(libraries.begin(), libraries.end()));
    ASSERT_TRUE(dpkg.waitForFinished(60000));
    QSet<QString> packages;
    for (const QString& owner : QString::fromUtf8(dpkg.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        packages << owner.section(':', 0, 0);
    packages.remove("libc6");
    // A sanitizer build links the sanitizers' runtimes, which ship with no
    // build of the program.
    for (const char* runtime : {"libasan8", "libubsan1", "libtsan2", "liblsan0"}) packages.remove(runtime);
    ASSERT_GT(packages.size(), 20);
    QStringList missing;
    for (const QString& package : packages)
        if (!acknowledgements.contains(QRegularExpression("\\b" + QRegularExpression::escape(package) + "\\b")))
            missing << package;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
}
