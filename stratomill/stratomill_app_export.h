#pragma once

// Symbols of the main program's library that the executable and the test suites use.
#define STRATOMILL_API __attribute__((visibility("default")))
