#pragma once

// Symbols of the Widgetry toolkit library that other modules may use.
#define WIDGETRY_API __attribute__((visibility("default")))
