#pragma once

// Symbols of the Scenecore library that other modules may use.
#define SCENECORE_API __attribute__((visibility("default")))
