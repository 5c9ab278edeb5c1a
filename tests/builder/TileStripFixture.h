#pragma once

#include "builder/IPageTile.h"
#include "builder/ITileUI.h"
#include "builder/ScrollTilePanelWithStepScroller.h"
#include "builder/StepScroller.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiTestScene.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A plain data item of a tile strip.
struct StripItem {
    std::string name;
    bool locked = false;
    bool Locked() const { return locked; }
};
using StripItemRef = std::shared_ptr<StripItem>;

// A tile that shows one item: a tap on the active tile acts on it, on any other asks to be centred.
class StripTile : public platform::Component, public IPageTile, public ITileUI<StripItemRef> {
public:
    bool IsActive() const override { return _active; }
    void SetIsActive(bool active) override { _active = active; }
    platform::Event<IPageTile&>& ClickedForNavigation() override { return _navigation; }
    platform::RectTransform& RectTransform() const override {
        return *GetComponent<platform::RectTransform>();
    }
    platform::Event<ITileUI<StripItemRef>&>& Clicked() override { return _clicked; }
    const StripItemRef& Tile() const override { return _item; }
    void SetTile(StripItemRef item) override { _item = std::move(item); }
    platform::SceneObject& Object() const override { return Component::Object(); }
    platform::Transform& Transform() const override { return Component::Transform(); }

protected:
    void Awake() override {
        _click = platform::Subscription(GetComponent<platform::Button>()->Click, [this] {
            if (_active)
                _clicked.Raise(*this);
            else
                _navigation.Raise(*this);
        });
    }

private:
    bool _active = false;
    StripItemRef _item;
    platform::Event<IPageTile&> _navigation;
    platform::Event<ITileUI<StripItemRef>&> _clicked;
    platform::Subscription _click;
};

// The panel keeps the committed index itself and counts what taps on the centred tile asked for.
class StripPanel : public ScrollTilePanelWithStepScroller<StripItemRef> {
public:
    std::vector<StripItemRef> items;
    std::optional<int> selection;
    int unlockTaps = 0;
    int selectTaps = 0;

    int CurrentIndex() override { return StepScroller().LastSelectedIndex(); }
    std::optional<int> SelectionIndex() override { return selection; }

protected:
    std::vector<StripItemRef> TilesForScroll() override { return items; }
    void TabToUnlock() override { ++unlockTaps; }
    void TabToSelectOrEquipped() override {
        ++selectTaps;
        selection = CurrentIndex();
        RefreshEquippedUI();
    }
};

// A 600 wide strip at x 340..940, y 300..420 of a 1280 x 720 screen, five 100 wide tiles 20 apart, padded so
// that the first and the last can come to the middle: tile i rests in the middle (screen x 640) when the
// content is at x -120 i, and its centre is at screen x 640 + content x + 120 i.
class TileStripTest : public UiTest {
protected:
    static constexpr float Middle = 640;
    static constexpr float Row = 360;
    static constexpr float Pitch = 120;

    TileStripTest() {
        engine->Registry().Register<StripTile>("StripTile");
        platform::RectTransform& view = Box("Strip", {340, 300}, {600, 120});
        view.Object().AddComponent<platform::UiImage>();
        scroll = &view.Object().AddComponent<platform::ScrollView>();
        scroll->SetVertical(false);
        scroller = &view.Object().AddComponent<StepScroller>();
        scroller->sensitiveStoppingSpeed = 300;
        scroller->sensitiveMinStoppingDistance = 10;
        scroller->sensitiveMaxStoppingDistance = 70;
        scroller->minSpeedRequireForDamping = 60;
        content = &Box("Content", {0, 0}, {100, 100}, &view.Object(), {0, 0.5f}, {0, 0.5f});
        auto& row = content->Object().AddComponent<platform::HorizontalLayoutGroup>();
        row.SetPadding({250, 250, 0, 0});
        row.SetSpacing(20);
        row.SetChildAlignment(platform::ChildAlignment::MiddleLeft);
        row.SetFitWidth(true);
        scroll->SetContent(content);

        panel = &view.Object().AddComponent<StripPanel>();
        panel->contentPanel = content;
        panel->tilePrefab = platform::ObjectTemplate{
            std::make_shared<const nlohmann::json>(nlohmann::json::parse(R"({"name": "Tile", "components": [
                {"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}, {"type": "Button"},
                {"type": "StripTile"}]})")),
            "strip tile", ""};
        for (const char* name : {"Wood", "Steel", "Polymer", "Carbon", "Skeleton"})
            panel->items.push_back(
                std::make_shared<StripItem>(StripItem{name, std::string(name) == "Carbon"}));
        selections = platform::Subscription(panel->OnSelectionChanged,
                                            [this](StripItemRef item) { selected.push_back(item->name); });
    }

    // Sets the panel up and, as a panel does once it has, commits the first tile without a glide.
    void SetUpStrip(bool commitFirst = true) {
        panel->SetUp();
        for (int i = 0; i < 10 && !panel->HasSetup(); ++i) Step();
        ASSERT_TRUE(panel->HasSetup());
        if (!commitFirst) return;
        scroller->SetPostion(0, false);
        selected.clear();
    }

    float ContentX() const { return content->AnchoredPosition().x; }
    float TileScreenX(int index) const { return Middle + ContentX() + Pitch * static_cast<float>(index); }
    StripTile& TileAt(int index) const { return *dynamic_cast<StripTile*>(scroller->Tile(index)); }
    // Steps until the strip has come to rest (or a while has passed).
    void Settle() {
        for (int i = 0; i < 200 && (scroller->IsAutoPositioning() || scroll->Velocity() != glm::vec2(0.f));
             ++i)
            Step();
    }

    platform::ScrollView* scroll = nullptr;
    StepScroller* scroller = nullptr;
    platform::RectTransform* content = nullptr;
    StripPanel* panel = nullptr;
    std::vector<std::string> selected;
    platform::Subscription selections;
};
