#pragma once
// Export macro of the platform library: whole classes and free functions marked PLATFORM_API are
// visible to the libraries and programs that link it; everything else stays hidden.

#define PLATFORM_API __attribute__((visibility("default")))
