#pragma once

// Symbols of the Storekit library that other modules may use.
#define STOREKIT_API __attribute__((visibility("default")))
