/*
 * Reverses a triangle in place, so a second call restores it.
 */
#include "meshwork/triangle.h"

#include <utility>

void CKvTri3d::Invert()
{
    std::swap(m_pts[0], m_pts[1]);
}
