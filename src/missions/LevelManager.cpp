#include "missions/LevelManager.h"

#include "app/GameManager.h"
#include "missions/IMissionRifle.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Scene.h"

void LevelManager::Awake() { _instance.Get() = platform::Ref<LevelManager>(this); }

void LevelManager::OnEnable() {
    _gameOverSubscription = platform::Subscription(OnGameOver(), [this] { isGameOver = true; });
}

void LevelManager::OnDisable() { _gameOverSubscription.Reset(); }

void LevelManager::Start() {
    isGameOver = false;
    if (GameManager* manager = GameManager::Instance()) level = manager->CurrentLevel();
}

void LevelManager::Update() {}

void LevelManager::RequetToFinishLevel() { OnGameOver().Raise(); }

void LevelManager::RequestToStartLevel(bool isTMode) { OnLevelStart().Raise(isTMode); }

void LevelManager::RequestToNextLevel() {}

void LevelManager::GoToMain() {}

void LevelManager::ChangeWepon() {}

void LevelManager::ChangeInputTypeFun() { ChangeInputMethod().Raise(); }

IMissionRifle* LevelManager::Rifle() const {
    if (!_rifle) return nullptr;
    for (const auto& component : _rifle->Components())
        if (auto* rifle = dynamic_cast<IMissionRifle*>(component.get())) return rifle;
    return nullptr;
}

glm::vec3 LevelManager::GunPoint() const {
    return _rifle ? _rifle->Transform().Position() : Transform().Position();
}

void LevelManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<LevelManager>("LevelManager");
}
