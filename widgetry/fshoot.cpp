#include "widgetry/fshoot.h"

#include "platform/core/archive.h"

void CFShoot::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << x << y << z << c;
  } else {
    ar >> x >> y >> z >> c;
  }
}
