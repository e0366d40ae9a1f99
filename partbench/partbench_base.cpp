#include "partbench/partbench_base.h"

CPartbenchBase::~CPartbenchBase() = default;
