#pragma once

// Symbols of the docking-bar kit that other modules may use.
#define DOCKKIT_API __attribute__((visibility("default")))
