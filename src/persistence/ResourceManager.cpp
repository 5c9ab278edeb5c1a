#include "persistence/ResourceManager.h"

#include "core/ClassWide.h"
#include "core/CommonExtension.h"
#include "persistence/PrefManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

#include <random>

namespace {

constexpr const char* CoinsKey = "Coins";
constexpr const char* NewUserKey = "NewUser3.0";
constexpr const char* BasicTutorialKey = "IsBasicTutorialCompleted";
constexpr const char* RatedKey = "Rated";
constexpr const char* RatingLeftKey = "RatingTotalLeftToShow";

ClassWide<platform::Event<int>> coinsChanged;
ClassWide<bool> initialized;

} // namespace

int ResourceManager::Coins() { return PrefManager::GetInt(CoinsKey, 0); }

bool ResourceManager::SetCoins(int coins) {
    if (coins == Coins()) return true;
    const bool stored = PrefManager::SetInt(CoinsKey, coins);
    // A write that failed leaves the old balance, which is what listeners are told.
    if (stored || Coins() == coins) CoinsChanged().Raise(Coins());
    return stored;
}

platform::Event<int>& ResourceManager::CoinsChanged() { return coinsChanged.Get(); }

bool ResourceManager::IsBasicTutorialCompleted() { return PrefManager::GetInt(BasicTutorialKey, 0) == 1; }
bool ResourceManager::SetIsBasicTutorialCompleted(bool completed) {
    return PrefManager::SetInt(BasicTutorialKey, completed ? 1 : 0);
}

bool ResourceManager::Rated() { return PrefManager::GetInt(RatedKey, 0) == 1; }
bool ResourceManager::SetRated(bool rated) { return PrefManager::SetInt(RatedKey, rated ? 1 : 0); }

int ResourceManager::RatingTotalLeftToShow() { return PrefManager::GetInt(RatingLeftKey, MIN_GAME_COUNT_AT_START); }
bool ResourceManager::SetRatingTotalLeftToShow(int count) { return PrefManager::SetInt(RatingLeftKey, count); }

bool ResourceManager::RatingAvailable() { return !Rated() && RatingTotalLeftToShow() <= 0; }

bool ResourceManager::PassRate() { return SetRatingTotalLeftToShow(RatingTotalLeftToShow() - 1); }

bool ResourceManager::OnClickLater() {
    std::uniform_int_distribution<int> count(MIN_GAME_COUNT_AT_START, MIN_GAME_COUNT_AFTER_LATER - 1);
    return SetRatingTotalLeftToShow(count(CommonExtension::Generator()));
}

bool ResourceManager::Initialized() { return initialized.Get(); }

void ResourceManager::OnInit() {
    Singleton<ResourceManager>::OnInit();
    if (PrefManager::GetInt(NewUserKey, 1) == 1) {
        // The grant is marked only once the coins are stored, so that a failed write grants again next time.
        if (SetCoins(STARTUP_COINS)) PrefManager::SetInt(NewUserKey, 0);
    }
    initialized.Get() = true;
}

void ResourceManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<ResourceManager>("ResourceManager", [](ResourceManager& manager, platform::FieldReader& fields) {
        fields.Read("_watchVideoCoins", manager._watchVideoCoins);
    });
}
