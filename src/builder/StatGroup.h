#pragma once

#include "menu/Stat.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

// A stat shown with the change a choice would make to it (display scale, signed).
struct StatsAndDifference {
    ::Stat Stat;
    float Difference = 0;
};

// A gun's stats as one value: looked up by type, added and subtracted type by type, so that a part's
// bonus can be laid over the base stats and the change between two builds read off.
class StatGroup {
public:
    StatGroup() = default;
    StatGroup(std::vector<::Stat> stats) : _stats(std::move(stats)) {}
    StatGroup(std::initializer_list<::Stat> stats) : _stats(stats) {}

    // The first stat of that type; a stat with every field zero when there is none.
    ::Stat operator[](StatsType type) const;

    // A copy of `a` in which each stat of `b`, in order, is added to the first stat of its type, or
    // appended when `a` has none of that type.
    friend StatGroup operator+(const StatGroup& a, const StatGroup& b) { return Combine(a, b, 1); }
    // The same with subtraction: a type `a` lacks is appended negated.
    friend StatGroup operator-(const StatGroup& a, const StatGroup& b) { return Combine(a, b, -1); }

    const std::vector<::Stat>& Stats() const { return _stats; }
    std::size_t Count() const { return _stats.size(); }
    auto begin() const { return _stats.begin(); }
    auto end() const { return _stats.end(); }

private:
    static StatGroup Combine(const StatGroup& a, const StatGroup& b, float sign);

    std::vector<::Stat> _stats;
};
