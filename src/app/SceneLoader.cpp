/*
 * Runs one scene load at a time and feeds the loading panel a smoothed progress value. The static
 * entry hands over to the instance, which prepares the panel, starts the asynchronous load and
 * leaves the rest to a routine that wakes once a frame. The shared operation pointer marks a load
 * as under way: it is set before the routine starts and cleared when the load is done or has
 * failed. The panel is optional throughout, and the load runs the same way without it.
 */
#include "app/SceneLoader.h"

#include "app/LoadingPanel.h"
#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "core/CommonExtension.h"
#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/SceneManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>

namespace {
// A held load reports this much until it may activate.
constexpr float HeldProgress = 0.9f;

float RandomBetween(float low, float high) {
    std::uniform_real_distribution<float> pick(low, high);
    return pick(CommonExtension::Generator());
}
} // namespace

void SceneLoader::OnInit() {
    Singleton::OnInit();
    isInit = true;
}

// Looked up afresh for each use and not kept, as the manager or its panel may be absent; callers
// must check for null.
SceneLoader::ISceneLoaderListner* SceneLoader::Listner() {
    SharedUIManager* ui = SharedUIManager::Instance();
    return ui ? ui->LoadingPanel() : nullptr;
}

void SceneLoader::LoadScene(const std::string& name, const std::string& loadingStr, bool WithAds,
                            float extraDelay) {
    SceneLoader* loader = Instance();
    if (!loader) throw platform::Error("There is no SceneLoader to load the scene '" + name + "' with");
    loader->Begin(name, loadingStr, WithAds, extraDelay);
}

void SceneLoader::Begin(const std::string& name, const std::string& loadingStr, bool WithAds,
                        float extraDelay) {
    if (_operation) {
        // Only one load can be held back at a time: a second one would wait behind it for ever.
        Engine().Log().Warning("The scene '" + name + "' was not loaded: '" + _operation->SceneName() +
                               "' is still loading");
        return;
    }
    // The routine paces itself by the game clock, so a load begun in slowed or paused play first
    // puts the time scale back to normal.
    Engine().Clock().SetTimeScale(1);
    if (ISceneLoaderListner* listner = Listner()) listner->Init(false, loadingStr, WithAds);
    auto operation = Engine().Scenes().LoadSceneAsync(name);
    _operation = operation;
    StartRoutine(Progress(std::move(operation), WithAds, extraDelay));
}

platform::Routine SceneLoader::Progress(std::shared_ptr<platform::AsyncOperation> operation, bool WithAds,
                                        float extraDelay) {
    // Activation is held back before the first wait, so that the new scene cannot take over before
    // the routine allows it.
    operation->SetAllowSceneActivation(false);
    _shown = 0;
    // -1 means the real load has not yet reached the held mark; afterwards this keeps the share of
    // nominal time at which it did.
    float t90 = -1;
    elapsedTime = 0;
    const float maxAtStart = RandomBetween(15, 50) / 100;
    // Each load overwrites the field, so a value read from content stands only until the first
    // load begins.
    minTimeLoader = extraDelay != 0 ? extraDelay : RandomBetween(0.1f, 0.3f);
    while (true) {
        if (operation->IsDone()) {
            // Cleared before the listener hears of the end, so that a new load begun from
            // OnFinished is not refused. The routine's own pointer keeps the operation alive for
            // the checks below.
            _operation.reset();
            // A scene that failed to load leaves the panel up over the current one; the log says why.
            if (operation->Failed()) co_return;
            if (ISceneLoaderListner* listner = Listner()) {
                listner->UpdateProgress(1);
                listner->OnFinished(WithAds);
            }
            co_return;
        }
        const float p = operation->Progress();
        const float t = elapsedTime / minTimeLoader;
        bool update = true;
        // The clock is ahead of the load, so the bar shows real progress: with p 0.3 and t 0.5 it
        // stands at 0.3.
        if (p < HeldProgress && t > p) {
            _shown = std::max(_shown, p);
        } else if (p < HeldProgress) {
            // The load is ahead of the clock, so the bar is capped: with p 0.6, t 0.2 and a cap of
            // 0.4 it waits at 0.4.
            _shown = std::max(_shown, std::min(p, maxAtStart));
        } else {
            if (t90 == -1) t90 = t;
            // Testing this before the division below keeps t90 under 0.98 there, so the divisor 1
            // - t90 cannot reach zero. Once activation is allowed the bar rests until the
            // operation is done, which sends the final 1.
            if (t >= ActivateAt) {
                operation->SetAllowSceneActivation(true);
                update = false;
            } else {
                // Spreads the rest of the bar over the time left since the load was ready: with a
                // cap of 0.4, t90 0.2 and t 0.6, u is 0.5 and the bar shows 0.7.
                const float u = std::clamp((t - t90) / (1 - t90), 0.f, 1.f);
                _shown = std::max(_shown, maxAtStart + (1 - maxAtStart) * u);
            }
        }
        if (update) {
            if (ISceneLoaderListner* listner = Listner())
                listner->UpdateProgress(std::clamp(_shown, 0.f, 1.f));
        }
        elapsedTime += Engine().Clock().DeltaTime();
        co_await platform::NextFrame{};
    }
}

void SceneLoader::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["minTimeLoader"] = minTimeLoader;
    state["elapsedTime"] = elapsedTime;
    state["Loading"] = Loading();
    state["Shown"] = _shown;
    // -1 tells "no load" apart from a load that is still at 0.
    state["Progress"] = _operation ? _operation->Progress() : -1.f;
}

void SceneLoader::Register(platform::ComponentRegistry& registry) {
    registry.Register<SceneLoader>("SceneLoader", [](SceneLoader& loader, platform::FieldReader& fields) {
        fields.Read("minTimeLoader", loader.minTimeLoader);
    });
}
