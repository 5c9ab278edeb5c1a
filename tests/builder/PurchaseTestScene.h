#pragma once

#include "../services/AdsTestScene.h"
#include "persistence/IItem.h"
#include "persistence/ResourceManager.h"
#include "platform/Audio.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <string>

// A purchasable item with the terms a test gives it.
class TestItem : public IItem {
public:
    TestItem(std::string id, ::LockDetails terms) : _id(std::move(id)), _terms(terms) {
        _terms.preLocked = true;
    }
    std::string Id() const override { return _id; }
    bool Locked() const override { return _terms.preLocked; }
    void SetLocked(bool) override {}
    std::string Name() const override { return _id; }
    const ::LockDetails& LockDetails() const override { return _terms; }

private:
    std::string _id;
    ::LockDetails _terms;
};

inline ::LockDetails CoinTerms(int coins) { return {true, coins, false, 0}; }
inline ::LockDetails VideoTerms(int videos, int coins = 0) { return {true, coins, true, videos}; }

// The ad test's game with the shared purchase sound: a balance, items to buy and the shared pop-up to
// answer. Ads are ready 6 s after Ready().
class PurchaseTest : public AdsTest {
protected:
    void StartShop(nlohmann::json settings = nlohmann::json::object()) {
        StartGame(std::move(settings));
        auto node = std::make_shared<nlohmann::json>(nlohmann::json::parse(
            R"({"name": "Sounds", "components": [{"type": "AudioManager", "_buyClip": "synth:coin"}]})"));
        engine->Instantiate(platform::ObjectTemplate{node, "purchase test", ""});
        popUp = SharedUIManager::PopUpPanel();
        ads->Init();
        StepSeconds(6);
    }

    std::size_t BuySounds() { return Need(engine->Audio().Recorder()).CountOf("synth:coin"); }
    bool PopUpShown() const {
        return popUp->Showing() && popUp->CurrentShowState() != ShowState::HideAnimation;
    }
    // Taps the pop-up's button of that title, once the pop-up has finished showing.
    void Answer(const std::string& button) {
        StepSeconds(0.5f);
        for (std::size_t i = 0; i < popUp->ButtonCount(); ++i) {
            platform::SceneObject& object = Need(popUp->ButtonObject(i));
            if (object.ActiveSelf() && i < popUp->MViewModel().Buttons.size() &&
                popUp->MViewModel().Buttons[i].Title == button) {
                Need(object.GetComponent<platform::Button>()).Press();
                Step();
                return;
            }
        }
        ADD_FAILURE() << "the pop-up has no button " << button;
    }
    // The next videos fail to show, as a video that expired or could not play does.
    void VideosFail(bool fail) { Network().Settings().showFails = fail; }

    PopUpPanel* popUp = nullptr;
};
