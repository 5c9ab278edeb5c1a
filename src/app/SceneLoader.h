#pragma once

#include "core/Singleton.h"
#include "platform/Routine.h"

#include <memory>
#include <string>

namespace platform {
class AsyncOperation;
class ComponentRegistry;
} // namespace platform

// Loads a scene behind the shared loading panel at a pace the player can follow: the bar stops at a random
// 15-50 % while the real load runs ahead of the clock, then fills over the rest of the load's nominal
// time; the new scene activates no earlier than 0.98 of that time after the start, and the bar never goes
// back. Lives across scene loads. Content:
//   {"type": "SceneLoader", "minTimeLoader": 1}
class SceneLoader : public Singleton<SceneLoader> {
public:
    // What shows a load to the player (the shared loading panel).
    class ISceneLoaderListner {
    public:
        virtual ~ISceneLoaderListner() = default;
        virtual void Init(bool withLoadingLoop, const std::string& loadingTxt, bool WithAds) = 0;
        virtual void UpdateProgress(float progress) = 0;
        virtual void OnFinished(bool withAds) = 0;
    };

    // The share of the nominal time after which the new scene may activate.
    static constexpr float ActivateAt = 0.98f;

    // Loads `name` in place of the current scene behind the panel, with `loadingStr` on it; `WithAds` lets
    // the panel show an app-open ad while it fills and an interstitial after Continue. `extraDelay` is the
    // load's nominal time in seconds (0: a random 0.1 to 0.3 s). Fails when there is no loader, or no
    // scene of that name.
    static void LoadScene(const std::string& name, const std::string& loadingStr, bool WithAds,
                          float extraDelay);

    float MinTimeLoader() const { return minTimeLoader; }
    float ElapsedTime() const { return elapsedTime; }
    bool IsInit() const { return isInit; }
    // A load behind the panel is under way.
    bool Loading() const { return static_cast<bool>(_operation); }
    // What the panel was last told, 0 to 1.
    float Shown() const { return _shown; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnInit() override;

private:
    void Begin(const std::string& name, const std::string& loadingStr, bool WithAds, float extraDelay);
    platform::Routine Progress(std::shared_ptr<platform::AsyncOperation> operation, bool WithAds,
                               float extraDelay);
    // The shared loading panel, when there is one.
    static ISceneLoaderListner* Listner();

    float minTimeLoader = 1;
    bool isInit = false;
    float elapsedTime = 0;
    float _shown = 0;
    std::shared_ptr<platform::AsyncOperation> _operation;
};
