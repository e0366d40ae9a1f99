#pragma once
// Counts the allocations a piece of a suite makes through the global operator new, and can make one of them
// fail. A suite that includes this links counted_allocations.cpp, which replaces the global operator new and
// delete of its whole executable.

#include <cstddef>

namespace platformtest {

/// How many allocations the global operator new (every plain, array and no-throw form) has made so far.
std::size_t AllocationsMade();

/// How many blocks the global operator new has made that operator delete has not freed yet.
std::size_t BlocksLive();

/// Arms one failure: the n-th allocation from now through a throwing form of operator new throws
/// std::bad_alloc, once (0 disarms). \return nothing; AllocationFailed tells whether it came.
void FailAllocation(std::size_t n);

/// Whether the failure FailAllocation armed has come.
bool AllocationFailed();

}  // namespace platformtest
