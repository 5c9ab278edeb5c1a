/*
 * Keeps a horizontal strip of tiles resting with one tile in the middle. Init must run first: it
 * collects the tiles and listens to the scroll view. While the strip moves freely, OnValueChanged
 * follows the nearest tile; a slow release, a slowing fling, a tap or an animated SetPostion
 * starts AutoPositioning, which glides the chosen tile to the middle. CommitTheSelected announces
 * a changed selection. _isFixedMoving mutes OnValueChanged during directed moves, and
 * _isAutoPositioning keeps Update and taps from interfering with a glide.
 */
#include "builder/StepScroller.h"

#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {
// How near its target the content must come for a glide to end, canvas units.
constexpr float ArriveDistance = 0.5f;
// A centred tile this near the middle needs no glide after a fling.
constexpr float SettledOffset = 5;
// The share of the remaining distance a glide covers per second of game time.
constexpr float GlideRate = 7;
} // namespace

platform::ScrollView* StepScroller::ScrollView() const {
    if (platform::ScrollView* view = _scoRect.Get()) return view;
    return GetComponent<platform::ScrollView>();
}

// Gives null for an index out of range, -1 included, so callers can pass "no tile" without
// checking first.
IPageTile* StepScroller::Tile(int index) const {
    if (index < 0 || index >= TileCount()) return nullptr;
    return _tiles[static_cast<std::size_t>(index)].Get();
}

void StepScroller::Init() {
    // A repeated call returns here, so it does not pick up tiles added since the first one.
    if (_initialized) return;
    platform::ScrollView* view = ScrollView();
    if (!view || !view->Content())
        throw platform::Error("The step scroller on '" + Object().Name() +
                              "' has no scroll view with a content");
    _scoRect = view;
    _tiles.clear();
    _tileClicks.clear();
    for (platform::SceneObject* child : view->Content()->Object().Children()) {
        auto* tile = child->GetComponent<IPageTile>();
        // Children without a page tile are passed over, so an index counts tiles and not children
        // of the content.
        if (!tile) continue;
        _tiles.emplace_back(tile);
        _tileClicks.emplace_back(tile->ClickedForNavigation(),
                                 [this](IPageTile& clicked) { OnTileClicked(clicked); });
    }
    view->StopMovement();
    // The scroller alone decides what a move of the content means.
    view->ValueChanged.Clear();
    // Subscribed after the Clear above, which would otherwise remove this handler too.
    _valueChanged = platform::Subscription(view->ValueChanged, [this](glm::vec2) { OnValueChanged(); });
    _dragStarted = platform::Subscription(view->DragStarted, [this] { OnBeginDrag(); });
    _dragEnded = platform::Subscription(view->DragEnded, [this] { OnEndDrag(); });
    const glm::vec2 position = view->Content()->AnchoredPosition();
    view->SetContentPosition({0, position.y});
    _selectedTile = NearestTile();
    // Set last, so that OnValueChanged ignores the content move made above. The nearest tile is
    // selected but not committed, and Init itself raises no OnSelectionChanged.
    _initialized = true;
}

float StepScroller::ViewWidth() const {
    platform::ScrollView* view = ScrollView();
    return view ? platform::PlaceUi(view->Viewport()).rect.Size().x : 0.f;
}

// Positive means right of the middle. With the content at -300, a tile at 500 and a view 400 wide,
// -300 + 500 - 200 = 0: the tile is centred. A missing tile also gives 0, so callers must check
// the index themselves.
float StepScroller::OffsetFromMiddle(int index) const {
    platform::ScrollView* view = ScrollView();
    IPageTile* tile = Tile(index);
    if (!view || !view->Content() || !tile) return 0;
    return view->Content()->AnchoredPosition().x + tile->RectTransform().AnchoredPosition().x -
           ViewWidth() * 0.5f;
}

// Solves OffsetFromMiddle for an offset of 0: a view 400 wide and a tile at 500 give 200 - 500 =
// -300.
float StepScroller::ContentTargetFor(int index) const {
    IPageTile* tile = Tile(index);
    return tile ? ViewWidth() * 0.5f - tile->RectTransform().AnchoredPosition().x : 0.f;
}

int StepScroller::NearestTile() const {
    int nearest = -1;
    float best = 0;
    for (int i = 0; i < TileCount(); ++i) {
        if (!Tile(i)) continue;
        const float offset = std::abs(OffsetFromMiddle(i));
        // The strict comparison lets the lower index win when two tiles are equally near. With no
        // tiles the result stays -1.
        if (nearest < 0 || offset < best) {
            nearest = i;
            best = offset;
        }
    }
    return nearest;
}

int StepScroller::IndexForTile(const IPageTile* tile) const {
    for (int i = 0; i < TileCount(); ++i)
        if (tile && Tile(i) == tile) return i;
    return -1;
}

void StepScroller::CommitTheSelected() {
    if (_selectedTile == _lastSelectedTile) return;
    const int previous = _lastSelectedTile;
    // Updated before the event is raised, so a listener that leads back here with the same
    // selection does not raise it again.
    _lastSelectedTile = _selectedTile;
    OnSelectionChanged.Raise(_selectedTile);
    if (IPageTile* tile = Tile(previous)) tile->SetIsActive(false);
    if (IPageTile* tile = Tile(_selectedTile)) tile->SetIsActive(true);
}

void StepScroller::OnValueChanged() {
    if (_isFixedMoving || !_initialized) return;
    // The tile in the middle is the current one while the strip moves, so the player sees what they pass.
    _selectedTile = NearestTile();
    CommitTheSelected();
}

void StepScroller::SetPostion(int index, bool animate) {
    // Checked before the range, so on an empty scroller any index is ignored instead of being an
    // error.
    if (_tiles.empty()) return;
    if (index < 0 || index >= TileCount())
        throw platform::Error("Tile index " + std::to_string(index) + " is outside the " +
                              std::to_string(TileCount()) + " tiles of '" + Object().Name() + "'");
    _selectedTile = index;
    if (animate) {
        // Commits before the glide starts; the commit inside AutoPositioning then finds nothing
        // changed and returns.
        CommitTheSelected();
        _isFixedMoving = true;
        StartAutoPositioning([this] { _isFixedMoving = false; });
        return;
    }
    platform::ScrollView* view = ScrollView();
    platform::RectTransform* content = view ? view->Content() : nullptr;
    if (!content) return;
    view->StopMovement();
    // Jumping there is no drag: nothing else may be picked up on the way.
    _isFixedMoving = true;
    view->SetContentPosition({ContentTargetFor(index), content->AnchoredPosition().y});
    _isFixedMoving = false;
    view->StopMovement();
    // OnValueChanged was muted during the jump, so the commit is made here. A jump does not raise
    // OnAnimatingFinished; a completed glide does.
    CommitTheSelected();
}

void StepScroller::StartAutoPositioning(std::function<void()> callback) {
    StartRoutine(AutoPositioning(std::move(callback)));
}

platform::Routine StepScroller::AutoPositioning(std::function<void()> callback) {
    // One glide at a time: a second request ends here and its callback is not called.
    if (_isAutoPositioning) {
        Engine().Log().Warning("Already Auto Positioning");
        co_return;
    }
    platform::ScrollView* view = ScrollView();
    if (!view || !view->Content() || !Tile(_selectedTile)) co_return;
    // Switched off so that the view's own dragging and inertia do not move the content against the
    // glide.
    view->SetEnabled(false);
    _isAutoPositioning = true;
    const glm::vec2 start = view->Content()->AnchoredPosition();
    // Worked out once, so a later change of _selectedTile does not redirect a glide under way.
    const glm::vec2 target{ContentTargetFor(_selectedTile), start.y};
    bool committed = false;
    while (std::abs(view->Content()->AnchoredPosition().x - target.x) > ArriveDistance) {
        // Covers a share of what remains, so the glide slows as it nears. A frame of 0.02 s gives
        // 0.14: 100 units left become 86, then about 74. The clamp makes a very long frame land on
        // the target instead of passing it.
        const float t = std::clamp(Engine().Clock().DeltaTime() * GlideRate, 0.f, 1.f);
        const glm::vec2 at = view->Content()->AnchoredPosition();
        view->SetContentPosition(at + (target - at) * t);
        co_await platform::NextFrame{};
        // The divisor cannot be 0, because the loop is entered only when start and target are more
        // than ArriveDistance apart. Gliding from 0 to -300, the selection is committed beyond
        // -210 and the view is switched on beyond -285.
        const float progress =
            std::abs((view->Content()->AnchoredPosition().x - start.x) / (target.x - start.x));
        if (progress > 0.7f && !committed) {
            CommitTheSelected();
            committed = true;
        }
        if (progress > 0.95f && !view->Enabled()) {
            // The player may take the strip again for the last few units; its edge spring must not pull
            // against the glide meanwhile.
            view->SetMovementType(platform::ScrollMovement::Unrestricted);
            view->SetEnabled(true);
        }
    }
    // Closes the last half unit that the loop leaves open.
    view->SetContentPosition(target);
    view->StopMovement();
    view->SetMovementType(platform::ScrollMovement::Unrestricted);
    // Runs before the event, so a glide that was given a callback has cleared _isFixedMoving by
    // the time listeners hear of the arrival.
    if (callback) callback();
    OnAnimatingFinished.Raise(_selectedTile);
    _isAutoPositioning = false;
    view->SetEnabled(true);
}

void StepScroller::StopAutoPositioning() {
    StopAllRoutines();
    FinishSnapEarly();
}

// A glide cut short leaves the scroll view working again.
void StepScroller::FinishSnapEarly() {
    // A stopped routine does not reach its closing lines, so the view is switched on here in its
    // place, and both flags are cleared below.
    if (_isAutoPositioning)
        if (platform::ScrollView* view = ScrollView()) view->SetEnabled(true);
    _isAutoPositioning = false;
    _isFixedMoving = false;
}

void StepScroller::OnBeginDrag() {
    StopAllRoutines();
    FinishSnapEarly();
    // A glide leaves the movement unrestricted; dragging by hand gets its elastic edges back here.
    if (platform::ScrollView* view = ScrollView()) view->SetMovementType(platform::ScrollMovement::Elastic);
    _isDragging = true;
}

void StepScroller::OnEndDrag() {
    _isDragging = false;
    platform::ScrollView* view = ScrollView();
    if (!view) return;
    const glm::vec2 velocity = view->Velocity();
    // A fast release glides on and is caught by the fling damping.
    if (glm::dot(velocity, velocity) <= minSpeedRequireForDamping * minSpeedRequireForDamping)
        StartAutoPositioning(nullptr);
}

void StepScroller::OnTileClicked(IPageTile& tile) {
    // A tap during a directed move is dropped, so it cannot change the selection halfway.
    if (_isFixedMoving || _isAutoPositioning) return;
    const int index = IndexForTile(&tile);
    if (index < 0) return;
    _selectedTile = index;
    // Mutes OnValueChanged, so tiles passed on the way are not announced. The tapped tile is
    // committed during the glide, not here.
    _isFixedMoving = true;
    StopAllRoutines();
    StartAutoPositioning([this] { _isFixedMoving = false; });
}

void StepScroller::Update() {
    if (!_initialized || _isAutoPositioning || _isDragging) return;
    platform::ScrollView* view = ScrollView();
    if (!view) return;
    const glm::vec2 velocity = view->Velocity();
    const float speedSquared = glm::dot(velocity, velocity);
    // A strip at rest has speed 0 and is left alone; one faster than sensitiveStoppingSpeed is
    // left to slow down first.
    if (!(speedSquared > 0 && speedSquared <= sensitiveStoppingSpeed * sensitiveStoppingSpeed)) return;
    const int centred = NearestTile();
    const float offset = OffsetFromMiddle(centred);
    if (centred < 0 || std::abs(offset) <= SettledOffset) return;
    // Below this speed the strip is caught wherever it stands. Above it, the offset must lie in a
    // window whose near edge shrinks with speed: at 200, with a stopping speed of 400 and a
    // minimum distance of 50, that edge is 25.
    if (speedSquared > minSpeedRequireForDamping * minSpeedRequireForDamping) {
        const float stopDistance =
            std::sqrt(speedSquared) * sensitiveMinStoppingDistance / sensitiveStoppingSpeed;
        const bool catches = velocity.x > 0
                                 ? stopDistance < offset && offset < sensitiveMaxStoppingDistance
                                 : -sensitiveMaxStoppingDistance < offset && offset < -stopDistance;
        if (!catches) return;
    }
    // Ends the remaining fling, so its velocity does not carry on into the glide.
    view->StopMovement();
    _selectedTile = centred;
    StartAutoPositioning(nullptr);
}

void StepScroller::OnDisable() {
    // Its routines end with it; the scroll view must not stay switched off.
    FinishSnapEarly();
    // Update returns while this is set, so a drag cut off by disabling must not leave it on.
    _isDragging = false;
}

void StepScroller::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Initialized"] = _initialized;
    state["selectedTile"] = _selectedTile;
    state["isAutoPositioning"] = _isAutoPositioning;
    state["isDragging"] = _isDragging;
    state["isFixedMoving"] = _isFixedMoving;
}

void StepScroller::Register(platform::ComponentRegistry& registry) {
    registry.Register<StepScroller>(
        "StepScroller", [](StepScroller& scroller, platform::FieldReader& fields) {
            fields.Require("sensitiveStoppingSpeed", scroller.sensitiveStoppingSpeed);
            fields.Require("sensitiveMinStoppingDistance", scroller.sensitiveMinStoppingDistance);
            fields.Require("sensitiveMaxStoppingDistance", scroller.sensitiveMaxStoppingDistance);
            fields.Require("minSpeedRequireForDamping", scroller.minSpeedRequireForDamping);
            fields.Read("outSideScale", scroller.outSideScale);
            fields.Read("normalScale", scroller.normalScale);
            fields.Read("scoRect", scroller._scoRect);
            // Update divides by this speed, so 0 is refused when the fields are loaded.
            if (scroller.sensitiveStoppingSpeed <= 0)
                fields.Fail("sensitiveStoppingSpeed", "must be above 0");
        });
}
