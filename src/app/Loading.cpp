/*
 * Waits for the back key, then runs one coroutine that loads a scene asynchronously and reports
 * its progress frame by frame. Update starts the routine; the routine shows the widgets and
 * refreshes them until the operation is done. The widgets are optional, so their uses are guarded.
 */
#include "app/Loading.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"

#include <nlohmann/json.hpp>

void Loading::Show(bool shown) {
    if (background) background->SetActive(shown);
    if (text) text->Object().SetActive(shown);
    if (progressBar) progressBar->Object().SetActive(shown);
}

void Loading::Start() { Show(false); }

void Loading::Update() {
    if (_loading || !Engine().Input().BackPressed()) return;
    // Set before the routine starts and not cleared afterwards, so another back press cannot begin
    // a second load.
    _loading = true;
    StartRoutine(LoadLevel());
}

platform::Routine Loading::LoadLevel() {
    auto operation = Engine().Scenes().LoadSceneAsync(levelToLoad);
    Show(true);
    while (!operation->IsDone()) {
        // The cast truncates: a progress of 0.429 gives 42, not 43.
        loadProgress = static_cast<int>(operation->Progress() * 100);
        if (text) text->SetText("Loading " + std::to_string(loadProgress) + "%");
        if (progressBar) progressBar->SetSize({static_cast<float>(loadProgress), progressBar->Size().y});
        co_await platform::NextFrame{};
    }
}

void Loading::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["loadProgress"] = loadProgress;
}

void Loading::Register(platform::ComponentRegistry& registry) {
    registry.Register<Loading>("Loading", [](Loading& loading, platform::FieldReader& fields) {
        fields.Require("levelToLoad", loading.levelToLoad);
        fields.Read("background", loading.background);
        fields.Read("text", loading.text);
        fields.Read("progressBar", loading.progressBar);
    });
}
