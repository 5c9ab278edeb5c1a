#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

// The check behind --validate-data: loads every content file of the engine's content folder the way the
// game uses it (scenes and object templates built aside and never awake, materials, the service settings,
// the gun catalogue, the bundle list) and the packed bundles of the downloadable content, and follows
// the references between them. It goes on past a fault, so that every faulty file is named.
class ContentCheck {
public:
    struct Problem {
        std::string file;
        std::string pointer; // the JSON path in the file; empty: the file as a whole
        std::string problem;
        std::string Text() const { return file + (pointer.empty() ? "" : ": " + pointer) + ": " + problem; }
    };

    // `bundleFolder`: the packed downloadable content to check against the content's bundle list.
    ContentCheck(platform::Engine& engine, std::filesystem::path bundleFolder)
        : _engine(engine),
          _bundleFolder(std::move(bundleFolder)) {}

    // The problems found, by file in path order; none when the content is sound.
    std::vector<Problem> Run();

private:
    void CheckFile(const std::string& file);
    void CheckObjects(const std::string& file, const std::vector<std::string>& pointers);
    void CheckCatalogue();
    void CheckMissions();
    void CheckBundles();
    void Add(std::string file, std::string pointer, std::string problem);

    platform::Engine& _engine;
    std::filesystem::path _bundleFolder;
    std::vector<Problem> _problems;
};
