#include "widgetry/fshoot.h"

#include "platform/core/archive.h"
#include "platform/core/input_limits.h"

void CFShoot::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << x << y << z << c;
  } else {
    ar >> x >> y >> z >> c;
    // A record with a NaN, infinite or absurd value is damage: the archive's error state tells the reader.
    for (const float v : {x, y, z, c})
      if (!platform::IsInputValue(v)) ar.SetError();
  }
}
