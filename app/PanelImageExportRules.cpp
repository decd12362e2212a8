/*
 * Turns a chosen format and the dialog's answers into what the export's file question and writers
 * take: names, a proposed path, save flags and background bytes. The functions keep no state and
 * touch no file, so they can be called in any order. proposedPath builds on extension, which keeps
 * the proposed name and the format together.
 */
#include "PanelImageExportRules.h"
#include "G3D/Color3.h"
#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace PanelImageExportRules {

QString extension(PanelImageFormat format) {
    switch (format) {
        case PanelImageFormat::JPEG: return QStringLiteral("jpg");
        case PanelImageFormat::PSD: return QStringLiteral("psd");
        case PanelImageFormat::PNG: break;
    }
    // PNG leaves the switch by `break`, so it shares this return with a value outside the
    // enumerators.
    return QStringLiteral("png");
}

QString description(PanelImageFormat format) {
    switch (format) {
        case PanelImageFormat::JPEG: return QCoreApplication::translate("QCustomApplication", "JPEG Image");
        case PanelImageFormat::PSD: return QCoreApplication::translate("QCustomApplication", "PSD Layered Image");
        case PanelImageFormat::PNG: break;
    }
    return QCoreApplication::translate("QCustomApplication", "PNG Image");
}

QString proposedPath(const QString& rememberedFolder, const QString& documentsPath, const QString& panelName,
                     PanelImageFormat format) {
    const QString folder = rememberedFolder.isEmpty() ? documentsPath : rememberedFolder;
    return folder + "/" + panelName + "." + extension(format);
}

int jpegSaveFlags(double quality, bool highQualityChroma) {
    struct Step {
        double quality;
        int flags;
    };
    static constexpr Step steps[] = {{1.0, 0x80}, {0.75, 0x100}, {0.5, 0x200}, {0.25, 0x400}, {0.1, 0x800}};
    int flags = 0;
    // 0.1f widened to double isn't equal to 0.1, so == would miss that step. For example 0.5 with
    // high-quality chroma gives 0x200 | 0x10000 = 0x10200.
    for (const Step& s : steps)
        // The dialogs hand the factor over as a float.
        if (std::abs(quality - s.quality) < 1e-4) flags = s.flags;
    return highQualityChroma ? flags | 0x10000 : flags;
}

std::array<uint8_t, 3> psdBackground(const G3D::Color3& color) {
    // Clamped before the cast, because converting a float outside uint8_t's range is undefined.
    // 0.5 gives 127.5, stored as 127.
    auto channel = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return {channel(color.r), channel(color.g), channel(color.b)};
}

} // namespace PanelImageExportRules
