/*
 * Keeps one default-seeded generator per engine; Seed restarts the same one GetRandom draws from.
 */
#include "core/CommonExtension.h"

#include "core/ClassWide.h"

namespace {
ClassWide<std::mt19937> generator;
}

std::mt19937& CommonExtension::Generator() { return generator.Get(); }

void CommonExtension::Seed(std::mt19937::result_type seed) { generator.Get().seed(seed); }
