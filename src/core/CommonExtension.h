#pragma once

#include "platform/Error.h"

#include <iterator>
#include <random>

// Class-wide helpers on sequences.
namespace CommonExtension {

// The game's shared random generator: the same seed in every run (tests and replays repeat), a fresh
// generator for each engine.
std::mt19937& Generator();
void Seed(std::mt19937::result_type seed);

// A uniformly chosen element of a sequence that can be walked more than once; an empty sequence is an
// error.
template <class Sequence, class Random>
decltype(auto) GetRandom(Sequence& sequence, Random& random) {
    const auto count = std::distance(std::begin(sequence), std::end(sequence));
    if (count <= 0) throw platform::Error("Cannot pick a random element of an empty sequence");
    std::uniform_int_distribution<long long> pick(0, static_cast<long long>(count) - 1);
    return *std::next(std::begin(sequence), static_cast<decltype(count)>(pick(random)));
}

template <class Sequence>
decltype(auto) GetRandom(Sequence& sequence) {
    return GetRandom(sequence, Generator());
}

} // namespace CommonExtension
