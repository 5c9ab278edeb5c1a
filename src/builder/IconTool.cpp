#include "builder/IconTool.h"

#include "builder/IconCreator.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/SceneObject.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        try {
            std::size_t used = 0;
            out = static_cast<T>(std::stod(text, &used));
            return used == text.size() && std::isfinite(out);
        } catch (const std::exception&) {
            return false;
        }
    } else {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        return error == std::errc() && end == text.data() + text.size();
    }
}

} // namespace

std::optional<std::string> IconToolOptions::Parse(std::span<const std::string> arguments,
                                                  IconToolOptions& options) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            return std::nullopt;
        }
        if (flag != "--material" && flag != "--out" && flag != "--scale" && flag != "--size" &&
            flag != "--content-dir")
            return "unknown argument '" + flag + "'";
        if (i + 1 >= arguments.size()) return flag + " needs a value";
        const std::string& value = arguments[++i];
        if (flag == "--material") {
            options.material = value;
        } else if (flag == "--out") {
            options.out = value;
        } else if (flag == "--content-dir") {
            options.contentDir = value;
        } else if (flag == "--scale") {
            if (!ParseNumber(value, options.scale) || !(options.scale > 0) || options.scale > 1000)
                return "--scale must be a number above 0 (at most 1000), not '" + value + "'";
        } else if (!ParseNumber(value, options.size) || options.size < 1 || options.size > 4096) {
            return "--size must be a whole number from 1 to 4096, not '" + value + "'";
        }
    }
    if (options.material.empty()) return "--material is missing";
    if (options.out.empty()) return "--out is missing";
    if (options.out.extension() != ".png")
        return "--out must name a .png file, not '" + options.out.string() + "'";
    return std::nullopt;
}

void MakeIcon(platform::Engine& engine, const IconToolOptions& options) {
    std::error_code error;
    const std::filesystem::path folder = options.out.parent_path().empty() ? "." : options.out.parent_path();
    if (!std::filesystem::is_directory(folder, error))
        throw platform::Error("Could not write the icon " + options.out.string() + ": there is no folder " +
                              folder.string());
    if (std::filesystem::is_directory(options.out, error))
        throw platform::Error("Could not write the icon " + options.out.string() + ": it is a folder");
    platform::SceneObject& studio = engine.Instantiate("Prefabs/IconCreator.json");
    auto* tool = studio.GetComponent<IconCreate>();
    if (!tool) throw platform::Error("Prefabs/IconCreator.json has no IconCreate");
    tool->_materialName = options.material;
    tool->_textureScale = {options.scale, options.scale};
    tool->_iconName = options.out.stem().string();
    tool->CaptureTo(options.out, options.size);
    engine.Destroy(studio);
}
