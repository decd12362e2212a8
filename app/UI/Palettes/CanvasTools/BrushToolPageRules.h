#pragma once

// How the brush option pages map brush values onto their controls. The size
// slider is logarithmic (position 1 is a radius of about 1.05 pixels, 100
// one of 350) while the size box shows the diameter up to 1000.
namespace BrushToolPageRules {

// Slider position of a radius, truncated; beyond 100 for radii past 350.
int sizeSliderForRadius(float radius);
// Radius of a slider position.
float radiusForSizeSlider(int position);
// Slider position of a 0-1 fraction, truncated (flow, opacity, spacing).
int percentSliderForFraction(float fraction);
// A spacing from a percent: never below 1 %.
float spacingForPercent(double percent);

// Stabilisation levels of the four entries "Off", "Low", "Medium", "High";
// -1 for a position outside them.
int stabilisationLevelForIndex(int index);
// The entry of a level; -1 for a level no entry has.
int stabilisationIndexForLevel(int level);

// Page heights of the brush pages: the paint-only product has no target
// panels section.
int pageHeight(bool paintOnlyProduct, bool targetPanelsExpanded);

} // namespace BrushToolPageRules
