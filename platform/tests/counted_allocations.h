#pragma once
// Counts the allocations a piece of a suite makes through the global operator new. A suite that includes this
// links counted_allocations.cpp, which replaces the global operator new and delete of its whole executable.

#include <cstddef>

namespace platformtest {

/// How many allocations the global operator new (every plain, array and no-throw form) has made so far.
std::size_t AllocationsMade();

}  // namespace platformtest
