#pragma once

// Symbols of the Seamjoin library that other modules may use.
#define SEAMJOIN_API __attribute__((visibility("default")))
