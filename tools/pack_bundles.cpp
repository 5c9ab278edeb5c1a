// Packs the content files that content/bundles.json lists into the bundles of downloadable content:
//   pack_bundles CONTENT_DIR OUT_DIR
// OUT_DIR then holds one ".bundle" file a label and the manifest that lists their sizes and SHA-256.

#include "platform/BundlePacker.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pack_bundles CONTENT_DIR OUT_DIR\n";
        return 2;
    }
    try {
        platform::RealFileSystem files;
        const std::filesystem::path content = argv[1];
        platform::IoResult<std::string> list = files.ReadFile(content / "bundles.json");
        if (!list) throw platform::Error(list.Error().message);
        const platform::BundleManifest manifest =
            platform::PackBundles(files, content, nlohmann::json::parse(list.Value()), argv[2]);
        std::cout << "pack_bundles: " << manifest.Entries().size() << " bundles in " << argv[2] << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "pack_bundles: " << error.what() << "\n";
        return 1;
    }
}
