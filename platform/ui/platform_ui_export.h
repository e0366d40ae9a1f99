#pragma once
// Export macro of the window layer: whole classes and free functions marked PLATFORM_UI_API are visible to
// the libraries and programs that link platform_ui; everything else stays hidden.

#define PLATFORM_UI_API __attribute__((visibility("default")))
