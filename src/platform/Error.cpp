/*
 * Throws the error for an empty handle and builds the one-line message of a ContentError, whose
 * parts stay readable separately.
 */
#include "platform/Error.h"

namespace platform {

namespace {
// Gives "a.json: /hp: missing", or "content: missing" when file and pointer are both empty.
std::string Describe(const std::string& file, const std::string& pointer, const std::string& problem) {
    std::string text = file.empty() ? std::string("content") : file;
    if (!pointer.empty()) text += ": " + pointer;
    return text + ": " + problem;
}
} // namespace

void ThrowEmptyRef() { throw Error("An empty handle was used: its object was destroyed or never set"); }

// The base class is built first, so Describe reads the strings before they are moved.
ContentError::ContentError(std::string file, std::string pointer, std::string problem)
    : Error(Describe(file, pointer, problem)),
      _file(std::move(file)),
      _pointer(std::move(pointer)),
      _problem(std::move(problem)) {}

} // namespace platform
