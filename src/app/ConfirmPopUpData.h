#pragma once

#include "platform/Component.h"

#include <string>
#include <vector>

namespace platform {
class ComponentRegistry;
}

// The words of one confirmation question, kept with the content; placeholders in the title and the message
// are filled in when it is asked. Content:
//   {"type": "ConfirmPopUpData", "_data": {"title": "Buy {gun}?", "message": "...", "positiveBtnTitle":
//   "Yes",
//    "negativeBtnTitle": "No"}}
class ConfirmPopUpData : public platform::Component {
public:
    struct Data {
        std::string title;
        std::string message;
        std::string positiveBtnTitle;
        std::string negativeBtnTitle;
    };
    struct Pair {
        std::string symbol;
        std::string actualValue;
    };

    const Data& GetData() const { return _data; }
    void SetData(Data data) { _data = std::move(data); }

    // A copy with every occurrence of each pair's symbol replaced in the title and the message, pair by pair;
    // the button titles stay as they are.
    static Data GetModified(const Data& data, const std::vector<Pair>& pairs);

    static void Register(platform::ComponentRegistry& registry);

private:
    Data _data;
};
