#pragma once

#include "app/ShowHidable.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class Button;
class UiText;
} // namespace platform

// The shared pop-up: a title, a message and up to as many buttons as its content has, filled from a view
// model. A button hides the pop-up and then answers; the back key hides it without an answer. Content:
//   {"type": "PopUpPanel", "anim": "@:Animator", "_titleTxt": "@Title:Text", "_messageTxt": "@Message:Text",
//    "_buttons": ["@Buttons/First", "@Buttons/Second"]}
class PopUpPanel : public ShowHidable {
public:
    struct ViewModel {
        struct Button {
            std::string Title;
            std::function<void()> Callback; // may be empty
        };
        std::string Title;
        std::string Message;
        std::vector<Button> Buttons;
    };

    const ViewModel& MViewModel() const { return _mViewModel; }
    // Fails with "Too Many Buttons" when the model has more buttons than the pop-up.
    void SetMViewModel(ViewModel model);

    void ShowAsConfirmation(std::string title, std::string message, std::function<void(bool)> callback);
    void ShowAsNotEnoughCoins(std::string title, std::string message, std::function<void(bool)> callback);
    void ShowAsInfo(std::string title, std::string message, std::function<void()> onClose);
    void ShowForRateOnStore(std::function<void(bool)> callback);

    std::size_t ButtonCount() const { return _buttons.size(); }
    platform::SceneObject* ButtonObject(std::size_t index) const { return _buttons.at(index).Get(); }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    void ShowModel(ViewModel model);
    static std::function<void()> Answer(const std::function<void(bool)>& callback, bool answer);

    platform::Ref<platform::UiText> _titleTxt;
    platform::Ref<platform::UiText> _messageTxt;
    std::vector<platform::Ref<platform::SceneObject>> _buttons;
    ViewModel _mViewModel;
};
