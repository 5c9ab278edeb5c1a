/*
 * Passes named events with JSON parameters to the analytics service of the running engine. Each
 * load of the build scene raises a class-wide counter, and the surviving manager reports its total
 * when the engine is ending.
 */
#include "services/AnalyticManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/services/Analytics.h"
#include "platform/services/OutsideServices.h"

void AnalyticManager::CustomEvent(std::string_view eventName, const nlohmann::json& eventData) {
    platform::OutsideServices::Of(platform::Engine::Current()).Analytics().LogEvent(eventName, eventData);
}

void AnalyticManager::CustomEvent(std::string_view eventName) {
    // An empty object, so the service receives a JSON object rather than null.
    CustomEvent(eventName, nlohmann::json::object());
}

void AnalyticManager::OnLevelFinishedLoading(platform::Scene& scene, platform::LoadSceneMode mode) {
    Singleton<AnalyticManager>::OnLevelFinishedLoading(scene, mode);
    // Until the build scene's controller keeps its own count.
    if (scene.Name() == "Build") ++TotalGunPlayCount();
}

void AnalyticManager::OnInit() {
    Singleton<AnalyticManager>::OnInit();
    _survivor = true;
}

// The surviving manager goes only when the game quits.
void AnalyticManager::OnDestroy() {
    // Both tests are needed: a duplicate may be destroyed at any time, and a session must be
    // closed only while the engine is ending.
    if (!_survivor || !Engine().Ending()) return;
    CustomEvent(SessionClosed, {{"TotalGunPlayCount", TotalGunPlayCount()}});
}

void AnalyticManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<AnalyticManager>("AnalyticManager");
}
