#pragma once

#include "builder/IPageTile.h"
#include "core/IInitializable.h"
#include "core/InterfaceRef.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <functional>
#include <vector>

namespace platform {
class ComponentRegistry;
class ScrollView;
} // namespace platform

// Makes a horizontal scroll view of tiles come to rest with one tile in the middle. The tile nearest the
// middle is the selected one and follows the content as it moves; letting go slowly, or a fling that has
// nearly died out near a tile, glides that tile into the middle; tapping a tile off the middle brings it
// there. Content (on the scroll view's object):
//   {"type": "StepScroller", "sensitiveStoppingSpeed": 600, "sensitiveMinStoppingDistance": 20,
//    "sensitiveMaxStoppingDistance": 120, "minSpeedRequireForDamping": 60, "scoRect": "@:ScrollView"}
class StepScroller : public platform::Component, public IInitializable<> {
public:
    // Index of the tile that became the selected one.
    platform::Event<int> OnSelectionChanged;
    // Index of the selected tile when a glide into the middle ends.
    platform::Event<int> OnAnimatingFinished;

    // Fling damping: below this speed a fling may be caught by a tile, when the tile lies between the
    // stopping distance (scaled from the min by the speed) and the max distance ahead of the middle.
    float sensitiveStoppingSpeed = 0;
    float sensitiveMinStoppingDistance = 0;
    float sensitiveMaxStoppingDistance = 0;
    // Releases at or below this speed glide to the nearest tile at once.
    float minSpeedRequireForDamping = 0;
    // Kept for content that sets them; the tiles do not scale.
    float outSideScale = 1;
    float normalScale = 1;

    bool Initialized() const override { return _initialized; }
    // Once: takes the tiles (one per child of the content, in order) and the scroll view's position.
    void Init() override;

    // Makes tile `index` the selected one, gliding there (animate) or jumping.
    void SetPostion(int index, bool animate);
    void StopAutoPositioning();
    int IndexForTile(const IPageTile* tile) const;

    int TileCount() const { return static_cast<int>(_tiles.size()); }
    IPageTile* Tile(int index) const;
    // The tile the scroller is heading for or resting on, and the one last committed (-1: none).
    int SelectedIndex() const { return _selectedTile; }
    int LastSelectedIndex() const { return _lastSelectedTile; }
    bool IsAutoPositioning() const { return _isAutoPositioning; }
    bool IsDragging() const { return _isDragging; }
    bool IsFixedMoving() const { return _isFixedMoving; }

    platform::ScrollView* ScrollView() const;
    // The offset of a tile's centre from the middle of the viewport, canvas units.
    float OffsetFromMiddle(int index) const;
    // The nearest tile to the middle (the first of equals), -1 without tiles.
    int NearestTile() const;

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnDisable() override;
    void Update() override;

private:
    void OnValueChanged();
    void OnBeginDrag();
    void OnEndDrag();
    void OnTileClicked(IPageTile& tile);
    void CommitTheSelected();
    float ViewWidth() const;
    float ContentTargetFor(int index) const;
    platform::Routine AutoPositioning(std::function<void()> callback);
    void StartAutoPositioning(std::function<void()> callback);
    void FinishSnapEarly();

    platform::Ref<platform::ScrollView> _scoRect;
    std::vector<InterfaceRef<IPageTile>> _tiles;
    std::vector<platform::Subscription> _tileClicks;
    platform::Subscription _valueChanged;
    platform::Subscription _dragStarted;
    platform::Subscription _dragEnded;
    int _selectedTile = -1;
    int _lastSelectedTile = -1;
    bool _initialized = false;
    bool _isAutoPositioning = false;
    bool _isDragging = false;
    bool _isFixedMoving = false;
};
