#include "sketchkit/records.h"

CPenJT::~CPenJT() = default;
// The label texts go before the pen part, as members always go before their base.
CPenSGT2::~CPenSGT2() = default;
