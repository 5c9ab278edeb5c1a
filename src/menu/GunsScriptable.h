#pragma once

#include "menu/GunDetails.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ContentLibrary;
}

// The gun catalogue, in catalogue order, as content/guns/Guns.json gives it:
//   {"type": "GunsScriptable", "_gunDetailsList": [{...GunDetails...}, ...]}
class GunsScriptable {
public:
    static constexpr const char* File = "guns/Guns.json";

    // Fails with a ContentError naming the file and JSON path of what is wrong: a bad entry, an empty
    // catalogue, two entries with one id, a label that is not a plain name.
    static GunsScriptable Parse(const nlohmann::json& catalogue, const std::string& file);
    static GunsScriptable Load(platform::ContentLibrary& content, std::string_view file = File);

    const std::vector<std::shared_ptr<const GunDetails>>& Guns() const { return _gunDetailsList; }
    auto begin() const { return _gunDetailsList.begin(); }
    auto end() const { return _gunDetailsList.end(); }
    std::size_t Count() const { return _gunDetailsList.size(); }

    // The first entry with this id; null when there is none.
    std::shared_ptr<const GunDetails> Find(std::string_view id) const;
    // Where the entry stands in the catalogue; Count() when it is not there.
    std::size_t IndexOf(std::string_view id) const;
    // "ak47, pistol, ...": for messages and --help.
    std::string IdList() const;

private:
    std::vector<std::shared_ptr<const GunDetails>> _gunDetailsList;
};
