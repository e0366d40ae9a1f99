#pragma once

// Symbols of the Draftkit library that other modules may use.
#define DRAFTKIT_API __attribute__((visibility("default")))
