#pragma once

#include <source_location>

[[noreturn]] void FailMissing(std::source_location where);

// What a test goes on with must be there: a missing object, component or item fails the test with the
// place it was needed, instead of crashing the test program.
template <class T>
T& Need(T* thing, std::source_location where = std::source_location::current()) {
    if (!thing) FailMissing(where);
    return *thing;
}
