#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry of the data files: exactly what one line of a data file holds.
struct KeyValue {
    std::string key;
    std::string value;
};

// An entry as the store indexes it: where its line is.
struct KeyValueWithDetails : KeyValue {
    int lineNo = 0;       // 0-based index of the entry's line in its file
    std::string filePath; // full path of that file
};

// The registry of the data files, kept in the preferences store.
struct FilePaths {
    std::vector<std::string> filePtahs;
};

// The line of an entry: compact JSON, "key" then "value" ({"key":"Coins","value":"100"}). Both texts
// must be valid UTF-8.
std::string ToLine(const KeyValue& entry);

// Reads one line of a data file. Only an object with the texts "key" and "value" and nothing else is an
// entry; otherwise `problem` (when given) says what is wrong, as "column 9: ...".
std::optional<KeyValue> ParseLine(std::string_view line, std::string* problem = nullptr);

std::string ToJson(const FilePaths& paths);
// The registry read from its JSON; `problem` says what is wrong when it cannot be read. Entries that are
// not texts are left out and named in `problem`, the others are kept.
std::optional<FilePaths> ParseFilePaths(std::string_view json, std::string* problem = nullptr);
