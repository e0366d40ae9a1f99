#pragma once

// Symbols of the Meshwork library that other modules may use.
#define MESHWORK_API __attribute__((visibility("default")))
