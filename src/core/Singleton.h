#pragma once

#include "core/ClassWide.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Scene.h"

// Base of the long-lived managers (T is the manager itself: class GameManager : public Singleton<GameManager>).
// The first copy created lives for the rest of the game and survives every scene load; a copy that
// arrives with a later scene destroys its whole object in the step it is created in, before its OnInit.
template <class T>
class Singleton : public platform::Component {
public:
    // The surviving manager; null before the first one exists and once it has been destroyed.
    static T* Instance() { return _instance.Get().Get(); }

protected:
    // Set by the base OnInit.
    bool isInitilized = false;

    // The when-created step. Overrides call the base first.
    void Awake() override {
        platform::Ref<T>& instance = _instance.Get();
        if (!instance) {
            instance = platform::Ref<T>(static_cast<T*>(this));
            Engine().DontDestroyOnLoad(Object());
            _sceneLoaded = platform::Subscription(
                Engine().Scenes().SceneLoaded,
                [this](platform::Scene& scene, platform::LoadSceneMode mode) { OnLevelFinishedLoading(scene, mode); });
            if (!isInitilized) OnInit();
        } else if (instance.Get() != this) {
            Engine().Destroy(Object());
        }
    }

    // The one-time set-up. Overrides call the base first.
    virtual void OnInit() { isInitilized = true; }

    // Called on the surviving manager after every scene load (the one it came with included).
    virtual void OnLevelFinishedLoading(platform::Scene& scene, platform::LoadSceneMode mode) {
        (void)scene;
        (void)mode;
    }

private:
    static inline ClassWide<platform::Ref<T>> _instance;
    platform::Subscription _sceneLoaded;
};
