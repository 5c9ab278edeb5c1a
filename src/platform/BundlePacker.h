#pragma once

#include "platform/BundleManifest.h"

#include <filesystem>
#include <nlohmann/json_fwd.hpp>

namespace platform {

class FileSystem;

// Packs content files into the bundles of downloadable content, as a release ships them. The list of
// bundles is content too:
//   {"bundles": {"Ak47": ["guns/Ak47.json", "materials/Steel.json"]}}
// Each label becomes "<label in lower case>.bundle" (its characters that are not plain become '-') with
// the files' JSON, and "manifest.json" lists every bundle with its size and SHA-256; the manifest is
// written last, so a folder with a manifest is complete. Throws a ContentError naming the list or the
// content file at fault, or an Error when a file cannot be written.
BundleManifest PackBundles(FileSystem& files, const std::filesystem::path& contentRoot,
                           const nlohmann::json& list, const std::filesystem::path& outFolder);

} // namespace platform
