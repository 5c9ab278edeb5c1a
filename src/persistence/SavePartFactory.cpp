/*
 * Builds the list of save-part factories from content data. ReadList walks a JSON array whose
 * entries are either records written in place or names of asset files holding one record; both end
 * in FromRecord, which checks the record and asks OfKind for the factory. Bad records and missing
 * asset files are reported as ContentError with the file and the position in it.
 */
#include "persistence/SavePartFactory.h"

#include "persistence/CamoSavePartFactory.h"
#include "platform/ContentLibrary.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

namespace {

// One asset record: {"type": "<kind>"} and nothing else.
std::shared_ptr<SavePartFactory> FromRecord(const nlohmann::json& record, const std::string& file,
                                            const std::string& pointer) {
    if (!record.is_object())
        throw platform::ContentError(file, pointer, "expected a save-part factory record");
    for (const auto& [member, value] : record.items()) {
        (void)value;
        // Rejecting other members makes a misspelt field an error at load instead of a setting
        // that is silently ignored.
        if (member != "type") throw platform::ContentError(file, pointer + "/" + member, "unknown field");
    }
    const auto type = record.find("type");
    if (type == record.end() || !type->is_string())
        throw platform::ContentError(file, pointer + "/type",
                                     "expected the name of a save-part factory kind");
    auto factory = SavePartFactory::OfKind(type->get<std::string>());
    if (!factory)
        throw platform::ContentError(file, pointer + "/type",
                                     "unknown save-part factory kind \"" + type->get<std::string>() + "\"");
    return factory;
}

} // namespace

// The place where a kind's name in the content is tied to a class; a new factory kind needs a line
// here. Unknown names give null, which FromRecord turns into an error.
std::shared_ptr<SavePartFactory> SavePartFactory::OfKind(std::string_view kind) {
    if (kind == "CamoSavePartFactory") return std::make_shared<CamoSavePartFactory>();
    return nullptr;
}

void SavePartFactory::ReadList(platform::FieldReader& fields, std::string_view key,
                               SavePartFactoryList& out) {
    const nlohmann::json* list = fields.Raw(key);
    // A missing member leaves the caller's list as it was, while an empty array clears it.
    if (!list) return;
    if (!list->is_array()) fields.Fail(key, "expected an array of save-part factories");
    out.clear();
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        const std::string pointer = fields.PointerOf(key) + "/" + std::to_string(i);
        if (entry.is_string()) {
            const std::string file = entry.get<std::string>();
            platform::ContentLibrary& content = platform::Engine::Current().Content();
            if (!content.Exists(file))
                throw platform::ContentError(fields.File(), pointer, "no asset file \"" + file + "\"");
            // Errors inside the asset name that file, with pointers counted from its own root. The
            // asset must itself be a record, so one asset cannot refer on to another.
            out.push_back(FromRecord(*content.Load(file), file, ""));
        } else {
            out.push_back(FromRecord(entry, fields.File(), pointer));
        }
    }
}
