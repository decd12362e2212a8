#pragma once
#include <QString>
#include <array>
#include <cstdint>

namespace G3D {
class Color3;
}

// The file formats the current panel exports to.
enum class PanelImageFormat : int { PNG = 0, JPEG = 1, PSD = 2 };

// The pure rules of the current-panel export: names, the proposed file,
// the remembered folder and the writers' options.
namespace PanelImageExportRules {

QString extension(PanelImageFormat format);
QString description(PanelImageFormat format);
// The remembered folder (empty: the documents folder), "/", the panel's
// name as it is, "." and the extension.
QString proposedPath(const QString& rememberedFolder, const QString& documentsPath, const QString& panelName,
                     PanelImageFormat format);
// FreeImage's JPEG save flags for the dialog's quality factor (1, 0.75,
// 0.5, 0.25, 0.1; others give 0), with 4:4:4 chroma when asked.
int jpegSaveFlags(double quality, bool highQualityChroma);
// The PSD background layer's colour: each channel times 255, truncated.
std::array<uint8_t, 3> psdBackground(const G3D::Color3& color);

} // namespace PanelImageExportRules
