#include "widgetry/fpoint.h"

#include "platform/core/archive.h"
#include "platform/core/input_limits.h"

void CFPoint::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << x << y << z;
  } else {
    ar >> x >> y >> z;
    // A record with a NaN, infinite or absurd coordinate is damage: the archive's error state tells the reader.
    if (!platform::IsInputValue(x) || !platform::IsInputValue(y) || !platform::IsInputValue(z)) ar.SetError();
  }
}
