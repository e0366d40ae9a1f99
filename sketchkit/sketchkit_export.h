#pragma once

// Symbols of the Sketchkit library that other modules may use.
#define SKETCHKIT_API __attribute__((visibility("default")))
