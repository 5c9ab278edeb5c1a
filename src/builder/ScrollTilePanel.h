#pragma once

#include "app/ShowHidable.h"
#include "builder/ISetUpAble.h"
#include "builder/ITileUI.h"
#include "core/InterfaceRef.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/ObjectTemplate.h"
#include "platform/Routine.h"
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A panel that shows one tile per data item: the tiles are made from `tilePrefab` (a template whose root
// carries an ITileUI<T>) under `contentPanel`, in the order of TilesForScroll. It builds itself over a few
// frames (SetUp, then HasSetup), so that the layout has settled before the panel is shown.
//
// T is the data item as the panel hands it around (a shared pointer or a plain value); a tile's item is
// compared by value, which for pointers means the very same item.
template <class T>
class ScrollTilePanel : public ShowHidable, public ISetUpAble {
public:
    // Raised with every tile just made.
    platform::Event<const std::vector<ITileUI<T>*>&> OnTileCreated;

    platform::Ref<platform::RectTransform> contentPanel;
    platform::ObjectTemplate tilePrefab;

    bool HasSetup() const override { return _hasSetup; }
    void SetUp() override {
        _hasSetup = false;
        StartRoutine(RunSetup());
    }

    const std::vector<T>& Tiles() const { return tiles; }
    std::vector<ITileUI<T>*> UiTiles() const {
        std::vector<ITileUI<T>*> live;
        for (const InterfaceRef<ITileUI<T>>& tile : uiTilesList)
            if (ITileUI<T>* ui = tile.Get()) live.push_back(ui);
        return live;
    }
    // The first tile showing that very item, or null.
    ITileUI<T>* GetUITileForTile(const T& item) const {
        for (ITileUI<T>* ui : UiTiles())
            if (ui->Tile() == item) return ui;
        return nullptr;
    }

protected:
    // The data items to show, in order.
    virtual std::vector<T> TilesForScroll() = 0;
    // The player acted on the tile of `item`.
    virtual void OnItemClicked(T item) { (void)item; }

    virtual platform::Routine SetupEnumerator() {
        CreateOrUpdateItems(TilesForScroll());
        co_await platform::EndOfFrame{};
        co_await platform::NextFrame{};
    }

    // Tiles made earlier stay where they are: a panel is set up once.
    virtual void CreateOrUpdateItems(std::vector<T> items) {
        if (!tilePrefab) throw platform::Error("The tile panel '" + Object().Name() + "' has no tilePrefab");
        if (!contentPanel)
            throw platform::Error("The tile panel '" + Object().Name() + "' has no contentPanel");
        tiles = std::move(items);
        uiTilesList.clear();
        _tileClicks.clear();
        std::vector<ITileUI<T>*> created;
        for (const T& item : tiles) {
            platform::SceneObject& object = Engine().Instantiate(tilePrefab, &contentPanel->Object());
            auto* ui = object.GetComponent<ITileUI<T>>();
            if (!ui)
                throw platform::ContentError(tilePrefab.file, tilePrefab.pointer,
                                             "the tile has no tile component");
            // Flat in the strip at full size, whatever the template says.
            object.Transform().SetLocalScale({1, 1, 1});
            const glm::vec3 local = object.Transform().LocalPosition();
            object.Transform().SetLocalPosition({local.x, local.y, 0});
            _tileClicks.emplace_back(ui->Clicked(),
                                     [this](ITileUI<T>& clicked) { OnItemClicked(clicked.Tile()); });
            ui->SetTile(item);
            uiTilesList.emplace_back(ui);
            created.push_back(ui);
        }
        OnTileCreated.Raise(created);
    }

    // Reads the panel's own fields and those of ShowHidable; subclasses' loaders call it.
    void LoadPanelFields(platform::FieldReader& fields) {
        LoadFields(fields);
        fields.Require("contentPanel", contentPanel);
        fields.Require("tilePrefab", tilePrefab);
    }

    std::vector<InterfaceRef<ITileUI<T>>> uiTilesList;
    std::vector<T> tiles;

private:
    platform::Routine RunSetup() {
        co_await SetupEnumerator();
        _hasSetup = true;
    }

    bool _hasSetup = false;
    std::vector<platform::Subscription> _tileClicks;
};
