#pragma once

#include <cstddef>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class DataFolder;
class DebugLog;

// A file of JSON objects, one a line, in the data folder, kept to at most `maxLines` lines: the oldest go
// first. Every change replaces the file atomically. Lines of a damaged file that cannot be read are left
// out, with a warning that names the file and the line.
class JsonLinesFile {
public:
    JsonLinesFile(DataFolder& folder, DebugLog& log, std::string name, std::size_t maxLines);

    const std::deque<nlohmann::json>& Lines() const { return _lines; }
    const std::string& Name() const { return _name; }

    // False (and a warning in the log) when the file could not be written; the lines stay in memory.
    bool Append(nlohmann::json line);
    bool Replace(std::deque<nlohmann::json> lines);

private:
    void Load();
    bool Write();

    DataFolder& _folder;
    DebugLog& _log;
    std::string _name;
    std::size_t _maxLines;
    std::deque<nlohmann::json> _lines;
};

} // namespace platform
