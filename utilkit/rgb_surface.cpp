#include "utilkit/rgb_surface.h"

CRGBSurface::CRGBSurface() : m_nWidth(0), m_nHeight(0), m_nBitsPerPixel(0) {}

CRGBSurface::~CRGBSurface() = default;
