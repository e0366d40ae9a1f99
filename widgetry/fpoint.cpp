#include "widgetry/fpoint.h"

#include "platform/core/archive.h"

void CFPoint::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << x << y << z;
  } else {
    ar >> x >> y >> z;
  }
}
