/*
 * Asks a question on a panel and passes the answer to a callback. Show stores the question as the
 * model, fills the labels and starts the inherited animated show. The two click methods and the
 * back key all meet in Answer, which calls back and then hides the panel.
 */
#include "app/ConfirmationPopUp.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ui/UiText.h"

void ConfirmationPopUp::Show(std::string title, std::string message, std::function<void(bool)> callback) {
    _mViewModel = {std::move(title), std::move(message), std::move(callback)};
    // Either label may be absent; the model keeps the words all the same.
    if (_titleTxt) _titleTxt->SetText(_mViewModel.title);
    if (_messageTxt) _messageTxt->SetText(_mViewModel.message);
    Show(true, {});
}

void ConfirmationPopUp::Answer(bool result) {
    // Copied: the answer may ask the next question, replacing the model.
    const std::function<void(bool)> onResult = _mViewModel.onResult;
    if (onResult) onResult(result);
    Hide(true, {});
}

void ConfirmationPopUp::OnClickPositive() { Answer(true); }
void ConfirmationPopUp::OnClickNegative() { Answer(false); }

void ConfirmationPopUp::Update() {
    // A press while the panel animates out is ignored; otherwise it would run the callback a
    // second time.
    if (Engine().Input().BackPressed() && CurrentShowState() != ShowState::HideAnimation) OnClickNegative();
}

void ConfirmationPopUp::Register(platform::ComponentRegistry& registry) {
    registry.Register<ConfirmationPopUp>("ConfirmationPopUp",
                                         [](ConfirmationPopUp& popUp, platform::FieldReader& fields) {
                                             popUp.LoadFields(fields);
                                             fields.Read("_titleTxt", popUp._titleTxt);
                                             fields.Read("_messageTxt", popUp._messageTxt);
                                         });
}
