/*
 * Holds the lines in memory and mirrors them to the file: the constructor loads what is there, and
 * a change trims the oldest lines and rewrites the whole file.
 */
#include "platform/services/JsonLinesFile.h"

#include "platform/DataFolder.h"
#include "platform/DebugLog.h"

#include <sstream>

namespace platform {

JsonLinesFile::JsonLinesFile(DataFolder& folder, DebugLog& log, std::string name, std::size_t maxLines)
    : _folder(folder),
      _log(log),
      _name(std::move(name)),
      _maxLines(maxLines < 1 ? 1 : maxLines) {
    Load();
}

void JsonLinesFile::Load() {
    IoResult<std::string> text = _folder.ReadText(_name);
    if (!text) {
        // A missing file is a normal empty start; another read error is logged and also leaves the
        // list empty.
        if (!text.Error().IsMissing()) _log.Warning(text.Error().message);
        return;
    }
    std::istringstream lines(text.Value());
    std::string line;
    // Blank lines count too, so the number in a warning matches the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty()) continue;
        // With exceptions off, a parse error yields a discarded value instead of a throw.
        nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
        if (value.is_discarded() || !value.is_object()) {
            _log.Warning(_name + ":" + std::to_string(number) + ": not a JSON object, left out");
            continue;
        }
        _lines.push_back(std::move(value));
    }
    while (_lines.size() > _maxLines) _lines.pop_front();
}

bool JsonLinesFile::Append(nlohmann::json line) {
    _lines.push_back(std::move(line));
    while (_lines.size() > _maxLines) _lines.pop_front();
    return Write();
}

bool JsonLinesFile::Replace(std::deque<nlohmann::json> lines) {
    _lines = std::move(lines);
    while (_lines.size() > _maxLines) _lines.pop_front();
    return Write();
}

bool JsonLinesFile::Write() {
    std::string text;
    for (const auto& line : _lines) text += line.dump() + "\n";
    IoResult<> written = _folder.WriteText(_name, text);
    if (!written) _log.Warning(written.Error().message);
    // A failed write still counts as success when its error says the new bytes are in place.
    return written.Ok() || written.Error().NewBytesInPlace();
}

} // namespace platform
