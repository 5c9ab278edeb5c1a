#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// A programming or content error with a fixed English message. The game does not catch these;
// the engine reports them in the debug log when they escape a component.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bad content: names the file, the place inside it (a JSON pointer) and what is wrong.
class ContentError : public Error {
public:
    ContentError(std::string file, std::string pointer, std::string problem);

    const std::string& File() const { return _file; }
    const std::string& Pointer() const { return _pointer; }
    const std::string& Problem() const { return _problem; }

private:
    std::string _file;
    std::string _pointer;
    std::string _problem;
};

} // namespace platform
