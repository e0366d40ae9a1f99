#pragma once

// Symbols of the Utilkit library that other modules may use.
#define UTILKIT_API __attribute__((visibility("default")))
