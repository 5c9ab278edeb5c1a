/*
 * Turns the gun catalogue's JSON into an ordered list of shared, read-only gun entries and looks
 * guns up by id. Load fetches the document and hands it to Parse, which throws at the first
 * problem, so a caller gets a complete catalogue or none. Find relies on IndexOf, a linear scan
 * that keeps no index of its own.
 */
#include "menu/GunsScriptable.h"

#include "platform/BundleManifest.h"
#include "platform/ContentLibrary.h"
#include "platform/Error.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace {
// Ids name the gun's object ("Gun_ak47") and its saved data: no path separators or odd characters.
bool IsPlainId(std::string_view id) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (const char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}
} // namespace

GunsScriptable GunsScriptable::Parse(const nlohmann::json& catalogue, const std::string& file) {
    using platform::ContentError;
    if (!catalogue.is_object()) throw ContentError(file, "", "expected the gun catalogue object");
    // A missing "type" is accepted and only a wrong one fails, while any other extra key is
    // refused before the list is examined.
    for (const auto& [key, value] : catalogue.items()) {
        if (key == "type") {
            if (value != "GunsScriptable") throw ContentError(file, "/type", "expected \"GunsScriptable\"");
        } else if (key != "_gunDetailsList") {
            throw ContentError(file, "/" + key, "unknown field");
        }
    }
    const auto list = catalogue.find("_gunDetailsList");
    if (list == catalogue.end()) throw ContentError(file, "/_gunDetailsList", "missing required field");
    if (!list->is_array()) throw ContentError(file, "/_gunDetailsList", "expected an array of guns");
    if (list->empty()) throw ContentError(file, "/_gunDetailsList", "the catalogue has no gun");

    GunsScriptable guns;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string pointer = "/_gunDetailsList/" + std::to_string(i);
        auto details = std::make_shared<const GunDetails>(GunDetails::Parse((*list)[i], file, pointer));
        if (!IsPlainId(details->Id()))
            throw ContentError(file, pointer + "/_id",
                               "an id is made of letters, digits, '-', '_' and '.', not '" + details->Id() +
                                   "'");
        if (!platform::BundleManifest::IsPlainFileName(details->GunPrefab()))
            throw ContentError(file, pointer + "/_gunPrefab",
                               "a label is a plain name of letters, digits, '.', '_' and '-', not '" +
                                   details->GunPrefab() + "'");
        // The new entry is not in the list yet, so IndexOf sees only earlier guns and Count()
        // means the id is new. If entry 2 repeats the id of entry 0, first is 0 and the message
        // names both places.
        if (const std::size_t first = guns.IndexOf(details->Id()); first != guns.Count())
            throw ContentError(file, pointer + "/_id",
                               "the id '" + details->Id() + "' is already the id of /_gunDetailsList/" +
                                   std::to_string(first));
        guns._gunDetailsList.push_back(std::move(details));
    }
    return guns;
}

GunsScriptable GunsScriptable::Load(platform::ContentLibrary& content, std::string_view file) {
    return Parse(*content.Load(file), std::string(file));
}

std::shared_ptr<const GunDetails> GunsScriptable::Find(std::string_view id) const {
    const std::size_t index = IndexOf(id);
    // The caller shares ownership, so the gun stays valid even after the catalogue is gone.
    return index == Count() ? nullptr : _gunDetailsList[index];
}

std::size_t GunsScriptable::IndexOf(std::string_view id) const {
    for (std::size_t i = 0; i < _gunDetailsList.size(); ++i)
        if (_gunDetailsList[i]->Id() == id) return i;
    return Count();
}

std::string GunsScriptable::IdList() const {
    std::string ids;
    // The separator is chosen from what has been built so far: nothing before "ak47", then ", "
    // before "pistol".
    for (const auto& gun : _gunDetailsList) ids += (ids.empty() ? "" : ", ") + gun->Id();
    return ids;
}
