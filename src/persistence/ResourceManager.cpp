#include "persistence/ResourceManager.h"

#include "builder/PaintGroups.h"
#include "core/ClassWide.h"
#include "core/CommonExtension.h"
#include "persistence/PrefManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/Preferences.h"

#include <random>

namespace {

constexpr const char* CoinsKey = "Coins";
// A missing mark is read as 1, meaning new, until OnInit stores 0.
constexpr const char* NewUserKey = "NewUser3.0";
constexpr const char* BasicTutorialKey = "IsBasicTutorialCompleted";
constexpr const char* RatedKey = "Rated";
constexpr const char* RatingLeftKey = "RatingTotalLeftToShow";

ClassWide<platform::Event<int>> coinsChanged;
ClassWide<bool> initialized;

} // namespace

int ResourceManager::Coins() { return PrefManager::GetInt(CoinsKey, 0); }

bool ResourceManager::SetCoins(int coins) {
    // Setting the balance it already has writes nothing and raises no event.
    if (coins == Coins()) return true;
    const bool stored = PrefManager::SetInt(CoinsKey, coins);
    // A write that failed leaves the old balance, which is what listeners are told.
    if (stored || Coins() == coins) CoinsChanged().Raise(Coins());
    // Can be false although listeners were told the new balance: going from 100 to 150, a failed
    // write that still reads back 150 raises the event, and one that reads back 100 does not.
    return stored;
}

platform::Event<int>& ResourceManager::CoinsChanged() { return coinsChanged.Get(); }

bool ResourceManager::IsBasicTutorialCompleted() { return PrefManager::GetInt(BasicTutorialKey, 0) == 1; }
bool ResourceManager::SetIsBasicTutorialCompleted(bool completed) {
    return PrefManager::SetInt(BasicTutorialKey, completed ? 1 : 0);
}

bool ResourceManager::Rated() { return PrefManager::GetInt(RatedKey, 0) == 1; }
bool ResourceManager::SetRated(bool rated) { return PrefManager::SetInt(RatedKey, rated ? 1 : 0); }

int ResourceManager::RatingTotalLeftToShow() {
    return PrefManager::GetInt(RatingLeftKey, MIN_GAME_COUNT_AT_START);
}
bool ResourceManager::SetRatingTotalLeftToShow(int count) {
    return PrefManager::SetInt(RatingLeftKey, count);
}

// The countdown is due at 0 and stays due below it, until the player has rated.
bool ResourceManager::RatingAvailable() { return !Rated() && RatingTotalLeftToShow() <= 0; }

// There is no lower limit: 1 becomes 0, then -1, and RatingAvailable accepts both.
bool ResourceManager::PassRate() { return SetRatingTotalLeftToShow(RatingTotalLeftToShow() - 1); }

bool ResourceManager::OnClickLater() {
    // The distribution includes both ends, so the -1 keeps the upper constant itself out of the
    // draw. The upper bound must not fall below the lower one.
    std::uniform_int_distribution<int> count(MIN_GAME_COUNT_AT_START, MIN_GAME_COUNT_AFTER_LATER - 1);
    return SetRatingTotalLeftToShow(count(CommonExtension::Generator()));
}

bool ResourceManager::Initialized() { return initialized.Get(); }

std::shared_ptr<platform::Material> ResourceManager::GetMaterial(std::string_view materialName) {
    return platform::Engine::Current().Graphics().GetMaterial(materialName);
}

std::shared_ptr<platform::Texture> ResourceManager::GetTexture(std::string_view textureName) {
    return platform::Engine::Current().Graphics().GetTexture(textureName);
}

std::shared_ptr<const ColorPropertyGroup> ResourceManager::DefaultColorPropertyGroup() {
    // Null means either no instance or no configured group, and callers cannot tell which.
    const ResourceManager* manager = Instance();
    return manager ? manager->_defaultColorPropertyGroup : nullptr;
}

std::shared_ptr<const PropertyAndTextureGroupScriptable>
ResourceManager::DefaultPropertyAndTextureGroupScriptable() {
    const ResourceManager* manager = Instance();
    return manager ? manager->_defaultPropertyAndTextureGroupScriptable : nullptr;
}

std::shared_ptr<const ColorSwatchGroup> ResourceManager::DefaultColorSwatches() {
    const ResourceManager* manager = Instance();
    return manager ? manager->_colorSwatchGroup : nullptr;
}

std::shared_ptr<platform::Material> ResourceManager::DefaultPartBuildMaterial() {
    const ResourceManager* manager = Instance();
    // An empty name counts as not configured, so no lookup is made for it.
    return manager && !manager->_defaultPartBuildMaterial.empty()
               ? GetMaterial(manager->_defaultPartBuildMaterial)
               : nullptr;
}

platform::ObjectTemplate ResourceManager::DefaultPartBuildButton() {
    const ResourceManager* manager = Instance();
    return manager ? manager->_defaultPartBuildButton : platform::ObjectTemplate{};
}

// Matches the exact type only, not a base or derived one. The manager keeps ownership, so the
// pointer must not outlive it.
SavePartFactory* ResourceManager::GetFactory(std::type_index saveType) const {
    const auto found = _typeVsSavePartFactory.find(saveType);
    return found == _typeVsSavePartFactory.end() ? nullptr : found->second.get();
}

// Registering comes first because it throws on a null or duplicate factory, which leaves the list
// unchanged. Call this only after OnInit: a factory listed earlier would be registered again there
// and throw.
void ResourceManager::AddSavePartFactory(std::shared_ptr<SavePartFactory> factory) {
    RegisterFactory(factory);
    _savePartFactories.push_back(std::move(factory));
}

const SavePartFactoryList& ResourceManager::ConfiguredSavePartFactories() {
    // Lives as long as the program, so a reference can be returned even without an instance.
    static const SavePartFactoryList none;
    const ResourceManager* manager = Instance();
    return manager ? manager->SavePartFactories() : none;
}

void ResourceManager::RegisterFactory(const std::shared_ptr<SavePartFactory>& factory) {
    if (!factory) throw platform::Error("ResourceManager: a save-part factory is missing");
    // emplace does not replace an existing entry, so a second factory for the same save type is
    // reported and the first one stays.
    if (!_typeVsSavePartFactory.emplace(factory->SaveType(), factory).second)
        throw platform::Error("Already Added!");
}

void ResourceManager::OnInit() {
    Singleton<ResourceManager>::OnInit();
    _dailyRewadManager->Init();
    for (const auto& factory : _savePartFactories) RegisterFactory(factory);
    // On a first start the mark is missing, no balance is stored and the preferences are
    // undamaged, so SetCoins stores STARTUP_COINS and the mark becomes 0. With 40 coins stored the
    // grant is skipped by the short circuit, the 40 stay, and only the mark is written.
    if (PrefManager::GetInt(NewUserKey, 1) == 1) {
        // The mark reads "new" also when its line was lost. The grant goes only to a player with nothing
        // saved: a stored balance, or a preferences file that lost values, means someone played here.
        const bool somethingSaved =
            PrefManager::HasKey(CoinsKey) || platform::Engine::Current().Prefs().FoundDamage();
        // The grant is marked only once the coins are stored, so that a failed write grants again next time.
        if (somethingSaved || SetCoins(STARTUP_COINS)) PrefManager::SetInt(NewUserKey, 0);
    }
    // Set last, so an exception in any step above leaves Initialized() false.
    initialized.Get() = true;
}

void ResourceManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<ResourceManager>(
        "ResourceManager", [](ResourceManager& manager, platform::FieldReader& fields) {
            fields.Read("_watchVideoCoins", manager._watchVideoCoins);
            fields.ReadRecord("_dailyRewadManager", [&manager](platform::FieldReader& record) {
                DailyRewadManager::Read(record, *manager._dailyRewadManager);
            });
            SavePartFactory::ReadList(fields, "_savePartFactories", manager._savePartFactories);
            manager._defaultColorPropertyGroup = ReadColorPropertyGroup(fields, "_defaultColorPropertyGroup");
            manager._defaultPropertyAndTextureGroupScriptable =
                ReadPropertyAndTextureGroup(fields, "_defaultPropertyAndTextureGroupScriptable");
            manager._colorSwatchGroup = ReadColorSwatchGroup(fields, "_colorSwatchGroup");
            if (fields.Read("_defaultPartBuildMaterial", manager._defaultPartBuildMaterial) &&
                !GetMaterial(manager._defaultPartBuildMaterial))
                fields.Fail("_defaultPartBuildMaterial",
                            "no material \"" + manager._defaultPartBuildMaterial + "\"");
            fields.Read("_defaultPartBuildButton", manager._defaultPartBuildButton);
        });
}
