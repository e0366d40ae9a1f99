#pragma once
// Colour helpers of the view platform: Windows colours to OpenGL floats, a contrasting grey and the
// line-type stipple patterns.

#include "platform/core/win_types.h"
#include "scenecore/scenecore_export.h"

/// Red, green and blue of `color` (red in the low byte), each times 0.003921569 (1/255), into rgb[0..2].
SCENECORE_API void RGBToGLColor(COLORREF color, float* rgb);

/// The grey whose three channels are all 255 minus the colour's red channel.
SCENECORE_API COLORREF GetInverseColor(COLORREF color);

/// 16-bit OpenGL line-stipple pattern of a line type: 1 0xFCFC, 2 0x07FC, 3 0x1FFF, 4 0xFFCC, 5 0xF0F0,
/// 6 0xC0C0, 7 0x5555; any other index (0 included) 0xFFFF, a solid line.
SCENECORE_API unsigned int GetLineTypeByIndex(unsigned int index);
