#pragma once

// Symbols of the Boreframe library that other modules may use.
#define BOREFRAME_API __attribute__((visibility("default")))
