#pragma once

#include "builder/ScrollTilePanel.h"
#include "builder/StepScroller.h"

#include <optional>
#include <vector>

// A tile panel on a step scroller: the centred tile is the current item (CurrentIndex), the committed one
// the selection (SelectionIndex). A tap on the centred tile asks to unlock a locked item, or to select or
// equip an open one. With two markers in `equippedAndNonEquippedGos`, the first shows while the centred
// item is the committed one and the second otherwise.
template <class T>
class ScrollTilePanelWithStepScroller : public ScrollTilePanel<T> {
public:
    // The item now in the middle.
    platform::Event<T> OnSelectionChanged;

    std::vector<platform::Ref<platform::SceneObject>> equippedAndNonEquippedGos;

    // The scroller of this panel (the one on the panel's own object unless configured).
    ::StepScroller& StepScroller() {
        if (!_stepScroller) _stepScroller = this->template GetComponent<::StepScroller>();
        if (!_stepScroller)
            throw platform::Error("The tile panel '" + this->Object().Name() + "' has no step scroller");
        return *_stepScroller;
    }

    // The committed item, when there is one.
    std::optional<T> SelectedItem() {
        const std::optional<int> index = SelectionIndex();
        if (!index || *index < 0 || *index >= static_cast<int>(this->tiles.size())) return std::nullopt;
        return this->tiles[static_cast<std::size_t>(*index)];
    }
    T CurrentActiveItem() { return this->tiles.at(static_cast<std::size_t>(CurrentIndex())); }

    // Index of the item shown in the middle, and of the committed item.
    virtual int CurrentIndex() = 0;
    virtual std::optional<int> SelectionIndex() = 0;

    virtual void RefreshEquippedUI() {
        if (equippedAndNonEquippedGos.size() != 2) return;
        const std::optional<int> selection = SelectionIndex();
        const bool equipped = selection && *selection == CurrentIndex();
        if (platform::SceneObject* marker = equippedAndNonEquippedGos[0].Get()) marker->SetActive(equipped);
        if (platform::SceneObject* marker = equippedAndNonEquippedGos[1].Get()) marker->SetActive(!equipped);
    }

protected:
    virtual void OnStepScrollerSelectionChanged(int index) {
        OnSelectionChanged.Raise(this->tiles.at(static_cast<std::size_t>(index)));
    }
    virtual void TabToUnlock() = 0;
    virtual void TabToSelectOrEquipped() = 0;

    platform::Routine SetupEnumerator() override {
        co_await ScrollTilePanel<T>::SetupEnumerator();
        ::StepScroller& scroller = StepScroller();
        scroller.Init();
        co_await platform::Until{[&scroller] { return scroller.Initialized(); }};
    }

    void OnItemClicked(T item) override {
        if (IsLocked(item))
            TabToUnlock();
        else
            TabToSelectOrEquipped();
    }

    void OnEnable() override {
        ShowHidable::OnEnable();
        // A panel without its scroller says so when it is set up, not while it wakes.
        if (!_stepScroller) _stepScroller = this->template GetComponent<::StepScroller>();
        if (::StepScroller* scroller = _stepScroller.Get())
            _scrollerSelection = platform::Subscription(
                scroller->OnSelectionChanged, [this](int index) { OnStepScrollerSelectionChanged(index); });
    }
    void OnDisable() override {
        _scrollerSelection.Reset();
        ShowHidable::OnDisable();
    }

    // Reads the fields of the panel and of this layer; subclasses' loaders call it.
    void LoadScrollerPanelFields(platform::FieldReader& fields) {
        this->LoadPanelFields(fields);
        fields.Read("_stepScroller", _stepScroller);
        fields.Read("equippedAndNonEquippedGos", equippedAndNonEquippedGos);
    }

private:
    static bool IsLocked(const T& item) {
        if constexpr (requires { item->Locked(); })
            return item && item->Locked();
        else
            return item.Locked();
    }

    platform::Ref<::StepScroller> _stepScroller;
    platform::Subscription _scrollerSelection;
};
