#pragma once

// Symbols of the Partbench library that other modules may use.
#define PARTBENCH_API __attribute__((visibility("default")))
