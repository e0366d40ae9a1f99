#pragma once
// The axis triad both GL windows draw in the lower-left corner of their picture: three lines of length 7 from
// the origin, turned as the camera turns, labelled x, z and y (the y line carries "z" and the z line "y", as the
// windows have always labelled them).

#include <GL/gl.h>

#include "scenecore/scenecore_export.h"

/// Draws the triad into the current context over a width x height picture (each at least 1): an orthographic
/// box 100 units across the shorter side, the triad 7 units in from its lower-left corner, turned by
/// glRotated(turnX, x), glRotated(-turnY, y), glRotated(turnZ, z), in the colour `rgb`. Saves and restores
/// the projection and model-view matrices and the attributes `attribs` (current, line and enable bits
/// always); with `smoothPoints` set, point smoothing is on while it draws.
SCENECORE_API void DrawAxisTriad(int width, int height, double turnX, double turnY, double turnZ, const float rgb[3],
                                 GLbitfield attribs, bool smoothPoints);
