/*
 * Stores a view's switches and pending edits, with comparison and reset covering the base settings
 * as well.
 */
#include "CanvasGLSettings.h"

CanvasGLSettings::CanvasGLSettings() : m_currentLayerTransformMatrix(G3D::Matrix2D::identity()) {}

CanvasGLSettings::~CanvasGLSettings() = default;

// Offsets and matrices count even while their switch is off, so two views that differ only in an
// inactive offset are unequal. A new member has to be added by hand.
bool CanvasGLSettings::operator==(const CanvasGLSettings& o) const {
    return CanvasBaseSettings::operator==(o) && m_showOnionPrev == o.m_showOnionPrev &&
           m_showOnionNext == o.m_showOnionNext && m_showLightBox == o.m_showLightBox &&
           m_showQuickMask == o.m_showQuickMask && m_onionPrev == o.m_onionPrev && m_onionNext == o.m_onionNext &&
           m_lightBox == o.m_lightBox && m_drawLayerMode == o.m_drawLayerMode &&
           m_currentLayerTranslate == o.m_currentLayerTranslate &&
           m_currentLayerTranslation == o.m_currentLayerTranslation &&
           m_currentLayerTransform == o.m_currentLayerTransform &&
           m_currentLayerTransformMatrix == o.m_currentLayerTransformMatrix &&
           m_maskLayerTranslate == o.m_maskLayerTranslate && m_maskLayerTranslation == o.m_maskLayerTranslation;
}

// Assigning a default-built object resets the base part too, and picks up new members through
// their initialisers.
void CanvasGLSettings::resetSettings() { *this = CanvasGLSettings(); }

// The offset is stored even when `active` is false; readers must check currentLayerTranslate()
// first.
void CanvasGLSettings::setCurrentLayerTranslation(bool active, const G3D::Vector2& offset) {
    m_currentLayerTranslate = active;
    m_currentLayerTranslation = offset;
}

void CanvasGLSettings::setCurrentLayerTransform(bool active, const G3D::Matrix2D& matrix) {
    m_currentLayerTransform = active;
    m_currentLayerTransformMatrix = matrix;
}

void CanvasGLSettings::setMaskLayerTranslation(bool active, const G3D::Vector2& offset) {
    m_maskLayerTranslate = active;
    m_maskLayerTranslation = offset;
}
