#pragma once

// Stage angles are stored in radians and shown in degrees. The constants are
// the ones stored documents were made with, so a value typed, stored and
// shown again reads the same as it always did: degrees to radians in double
// with 3.1415926535898, radians to degrees in float with 3.1415927.
constexpr double stageDegreesToRadians(double degrees) { return degrees * 3.1415926535898 / 180.0; }
constexpr float stageRadiansToDegrees(float radians) { return radians * 180.0f / 3.1415927f; }
