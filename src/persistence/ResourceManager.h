#pragma once

#include "core/Singleton.h"
#include "menu/DailyRewadManager.h"
#include "persistence/SavePartFactory.h"
#include "persistence/UpdatedGunDetailsDecorator.h"
#include "platform/Event.h"
#include "platform/ObjectTemplate.h"

#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace platform {
class ComponentRegistry;
class Material;
class Texture;
} // namespace platform
class ColorPropertyGroup;
class ColorSwatchGroup;
class PropertyAndTextureGroupScriptable;

// The long-lived owner of the coin balance and its change event, the first-start coin grant, the
// rating-prompt countdown and the tutorial-completed flag. The values live in the preferences store and
// are read on demand; the Set operations return true when the value is on the disk.
class ResourceManager : public Singleton<ResourceManager> {
public:
    static constexpr int STARTUP_COINS = 1000;
    static constexpr int MIN_GAME_COUNT_AT_START = 8;
    static constexpr int MIN_GAME_COUNT_AFTER_LATER = 16;

    // The balance ("Coins", absent 0). Setting the current balance does nothing; any other value is
    // stored and then raises CoinsChanged with the stored balance.
    static int Coins();
    static bool SetCoins(int coins);
    // Class-wide; its subscribers are dropped when the engine ends.
    static platform::Event<int>& CoinsChanged();

    static bool IsBasicTutorialCompleted();
    static bool SetIsBasicTutorialCompleted(bool completed);
    static bool Rated();
    static bool SetRated(bool rated);
    static int RatingTotalLeftToShow();
    static bool SetRatingTotalLeftToShow(int count);
    // Not rated yet and the countdown has run out.
    static bool RatingAvailable();
    // One more showing of the build panel: the countdown goes down by one.
    static bool PassRate();
    // The player asked to be reminded later: the countdown starts again at 8 to 15.
    static bool OnClickLater();

    // True once the manager's start-up has run in this run of the game.
    static bool Initialized();

    // The weekly reward calendar, initialised at start.
    DailyRewadManager& DailyRewardManager() const { return *_dailyRewadManager; }

    // Coins granted for one add-more-coins rewarded video.
    int WatchVideoCoins() const { return _watchVideoCoins; }

    // A gun seen with the player's progress: locked while its terms say so and no unlock mark is stored.
    using UpdatedGunDetailsDecorator = ::UpdatedGunDetailsDecorator;

    // The built-in material or texture of that name; null when the game has none.
    static std::shared_ptr<platform::Material> GetMaterial(std::string_view materialName);
    static std::shared_ptr<platform::Texture> GetTexture(std::string_view textureName);

    // The paint offered where a paint builder names none, and the material of a build item that asks for
    // the default one. Null while there is no manager or the content sets none.
    static std::shared_ptr<const ColorPropertyGroup> DefaultColorPropertyGroup();
    static std::shared_ptr<const PropertyAndTextureGroupScriptable>
    DefaultPropertyAndTextureGroupScriptable();
    static std::shared_ptr<const ColorSwatchGroup> DefaultColorSwatches();
    static std::shared_ptr<platform::Material> DefaultPartBuildMaterial();
    // The button every slot of the build panel is offered through; empty when the content sets none.
    static platform::ObjectTemplate DefaultPartBuildButton();

    // The save-part factories of the game's saved builds, in their configured order.
    const SavePartFactoryList& SavePartFactories() const { return _savePartFactories; }
    // The factory registered for a kind of save part; null when there is none.
    SavePartFactory* GetFactory(std::type_index saveType) const;
    // Adds a factory after the configured ones; a second factory for the same save type is an error.
    void AddSavePartFactory(std::shared_ptr<SavePartFactory> factory);
    // The surviving manager's factories; none while there is no manager.
    static const SavePartFactoryList& ConfiguredSavePartFactories();

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnInit() override;

private:
    void RegisterFactory(const std::shared_ptr<SavePartFactory>& factory);

    int _watchVideoCoins = 0;
    std::shared_ptr<const ColorPropertyGroup> _defaultColorPropertyGroup;
    std::shared_ptr<const PropertyAndTextureGroupScriptable> _defaultPropertyAndTextureGroupScriptable;
    std::shared_ptr<const ColorSwatchGroup> _colorSwatchGroup;
    std::string _defaultPartBuildMaterial;
    platform::ObjectTemplate _defaultPartBuildButton;
    std::shared_ptr<DailyRewadManager> _dailyRewadManager = std::make_shared<DailyRewadManager>();
    SavePartFactoryList _savePartFactories;
    std::unordered_map<std::type_index, std::shared_ptr<SavePartFactory>> _typeVsSavePartFactory;
};
