#pragma once

#include "app/ShowHidable.h"

#include <functional>
#include <string>

namespace platform {
class UiText;
}

// A yes/no question on a panel of its own; the back key answers no. Content:
//   {"type": "ConfirmationPopUp", "anim": "@:Animator", "_titleTxt": "@Title:Text", "_messageTxt":
//   "@Message:Text"}
class ConfirmationPopUp : public ShowHidable {
public:
    struct ViewModel {
        std::string title;
        std::string message;
        std::function<void(bool)> onResult; // may be empty
    };

    using ShowHidable::Show;
    // Fills the labels and shows the panel animated.
    void Show(std::string title, std::string message, std::function<void(bool)> callback);
    // Answer, then hide animated.
    void OnClickPositive();
    void OnClickNegative();

    const ViewModel& MViewModel() const { return _mViewModel; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    void Answer(bool result);

    platform::Ref<platform::UiText> _titleTxt;
    platform::Ref<platform::UiText> _messageTxt;
    ViewModel _mViewModel;
};
