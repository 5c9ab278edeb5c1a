#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace platform {

// An object tree from content that can be instantiated any number of times: a whole template file, or a
// node inside one (a cartridge inside a gun's file).
struct ObjectTemplate {
    std::shared_ptr<const nlohmann::json> node;
    std::string file;    // the content file it came from, for error messages
    std::string pointer; // where the node sits inside that file

    explicit operator bool() const { return node != nullptr; }
};

} // namespace platform
