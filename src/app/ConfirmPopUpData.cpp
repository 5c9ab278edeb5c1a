/*
 * Stores the words of a question read from content and fills placeholders into a copy, so the
 * stored words can be used again with other values.
 */
#include "app/ConfirmPopUpData.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

namespace {
// The search goes on after the inserted value, so a value that holds its own symbol is not
// replaced again. 'Buy {gun}?' with 'AK' becomes 'Buy AK?' and the search resumes at position 6.
void ReplaceAll(std::string& text, const std::string& symbol, const std::string& value) {
    // An empty symbol is found at every position, which would keep the loop going without end.
    if (symbol.empty()) return;
    for (std::size_t at = text.find(symbol); at != std::string::npos;
         at = text.find(symbol, at + value.size()))
        text.replace(at, symbol.size(), value);
}
} // namespace

ConfirmPopUpData::Data ConfirmPopUpData::GetModified(const Data& data, const std::vector<Pair>& pairs) {
    Data modified = data;
    // Pairs run in order on the same text, so a later pair can change what an earlier one put in:
    // {a} to {b}, then {b} to x, turns {a} into x.
    for (const Pair& pair : pairs) {
        ReplaceAll(modified.title, pair.symbol, pair.actualValue);
        ReplaceAll(modified.message, pair.symbol, pair.actualValue);
    }
    return modified;
}

void ConfirmPopUpData::Register(platform::ComponentRegistry& registry) {
    registry.Register<ConfirmPopUpData>("ConfirmPopUpData",
                                        [](ConfirmPopUpData& asset, platform::FieldReader& fields) {
                                            fields.ReadRecord("_data", [&asset](platform::FieldReader& data) {
                                                data.Read("title", asset._data.title);
                                                data.Read("message", asset._data.message);
                                                data.Read("positiveBtnTitle", asset._data.positiveBtnTitle);
                                                data.Read("negativeBtnTitle", asset._data.negativeBtnTitle);
                                            });
                                        });
}
