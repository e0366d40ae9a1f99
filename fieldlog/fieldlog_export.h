#pragma once

// Symbols of Fieldlog's library that the executable and the test suites use.
#define FIELDLOG_API __attribute__((visibility("default")))
