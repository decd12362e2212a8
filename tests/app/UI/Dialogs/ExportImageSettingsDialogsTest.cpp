// The three image option dialogs of the single-picture save: their five
// kept choices and what they hand over.
#include "UI/Dialogs/QExportImageSettingsJPGDialog.h"
#include "UI/Dialogs/QExportImageSettingsPNGDialog.h"
#include "UI/Dialogs/QExportImageSettingsPSDDialog.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Removing a group name from QSettings takes the keys below it too. The dialogs read their kept
// choices while they are constructed, so each test calls this before it makes its first dialog;
// otherwise choices kept by an earlier test would show up in place of the form defaults.
void clearKeys() {
    QSettings settings;
    for (const char* group : {"UI/ExportImageSettingsJPG", "UI/ExportImageSettingsPNG", "UI/ExportImageSettingsPSD"})
        settings.remove(group);
}

} // namespace

TEST(ExportImageSettingsDialogs, FirstUseGivesTheFormDefaults) {
    clearKeys();
    QExportImageSettingsJPGDialog jpg(nullptr);
    QExportImageSettingsPNGDialog png(nullptr);
    QExportImageSettingsPSDDialog psd(nullptr);
    EXPECT_EQ(jpg.quality(), 1.0f);
    EXPECT_FALSE(jpg.hiQualityChroma());
    EXPECT_FALSE(png.alphaChannel());
    EXPECT_FALSE(psd.cropLayers());
    EXPECT_TRUE(psd.backgroundColorLayer());
    EXPECT_TRUE(jpg.windowTitle().endsWith(": Export JPG Image Settings"));
    EXPECT_TRUE(psd.ui.buttonBox->button(QDialogButtonBox::Save));
}

TEST(ExportImageSettingsDialogs, TheFiveChoicesAreKeptHoweverTheDialogCloses) {
    // Both ways of closing must store the same values. The keys are cleared at the start of each
    // pass, so the Rejected pass cannot succeed on what the Accepted pass left behind.
    for (const int closing : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        SCOPED_TRACE(closing);
        clearKeys();
        {
            // The values set in this block all differ from the first-use defaults, so a choice
            // that was not stored would show. The block ends before the settings are read, which
            // destroys these dialogs first.
            QExportImageSettingsJPGDialog jpg(nullptr);
            jpg.ui.qualityComboBox->setCurrentIndex(4);
            jpg.ui.hiQualityChromaCheckBox->setChecked(true);
            jpg.done(closing);
            QExportImageSettingsPNGDialog png(nullptr);
            png.ui.alphaChannelCheckBox->setChecked(true);
            png.done(closing);
            QExportImageSettingsPSDDialog psd(nullptr);
            psd.ui.cropLayersCheckBox->setChecked(true);
            psd.ui.backgroundColorLayerCheckBox->setChecked(false);
            psd.done(closing);
        }
        const QSettings settings;
        EXPECT_EQ(settings.value("UI/ExportImageSettingsJPG/qualityComboBox").toInt(), 4);
        EXPECT_TRUE(settings.value("UI/ExportImageSettingsJPG/hiQualityChromaCheckBox").toBool());
        EXPECT_TRUE(settings.value("UI/ExportImageSettingsPNG/alphaChannelCheckBox").toBool());
        EXPECT_TRUE(settings.value("UI/ExportImageSettingsPSD/cropLayersCheckBox").toBool());
        // A missing key would also read as false; the fresh dialog below tells the two apart,
        // because its default for this box is true.
        EXPECT_FALSE(settings.value("UI/ExportImageSettingsPSD/backgroundColorLayerCheckBox").toBool());
        QExportImageSettingsJPGDialog jpg(nullptr);
        QExportImageSettingsPNGDialog png(nullptr);
        QExportImageSettingsPSDDialog psd(nullptr);
        // Index 4 is the last quality entry and gives the factor 0.1, which a float holds only
        // approximately, hence the tolerant comparison.
        EXPECT_FLOAT_EQ(jpg.quality(), 0.1f);
        EXPECT_TRUE(jpg.hiQualityChroma());
        EXPECT_TRUE(png.alphaChannel());
        EXPECT_TRUE(psd.cropLayers());
        EXPECT_FALSE(psd.backgroundColorLayer());
    }
}

TEST(ExportImageSettingsDialogs, QualityFactorsByIndex) {
    clearKeys();
    QExportImageSettingsJPGDialog jpg(nullptr);
    const float factors[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.1f};
    for (int i = 0; i < 5; ++i) {
        jpg.ui.qualityComboBox->setCurrentIndex(i);
        EXPECT_FLOAT_EQ(jpg.quality(), factors[i]) << i;
    }
    // A kept index the form does not have.
    // A kept index the form does not have: no choice shows, the factor is 1.
    QSettings().setValue("UI/ExportImageSettingsJPG/qualityComboBox", 12);
    // QSettings objects in one process see each other's writes at once, so this dialog reads the
    // 12 without a sync.
    QExportImageSettingsJPGDialog kept(nullptr);
    EXPECT_EQ(kept.ui.qualityComboBox->currentIndex(), -1);
    EXPECT_EQ(kept.quality(), 1.0f);
}
