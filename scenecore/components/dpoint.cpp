/*
 * Stores or loads a point, both directions in the order x, y, z.
 */
#include "scenecore/components/dpoint.h"

#include "platform/core/archive.h"

void CDPoint::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << x << y << z;
  } else {
    ar >> x >> y >> z;
  }
}
