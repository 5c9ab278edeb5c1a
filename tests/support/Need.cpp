/*
 * Turns a missing thing into a std::logic_error that names the caller's file and line.
 */
#include "support/Need.h"

#include <stdexcept>
#include <string>

void FailMissing(std::source_location where) {
    throw std::logic_error(std::string(where.file_name()) + ":" + std::to_string(where.line()) +
                           ": the test needs something that is missing");
}
