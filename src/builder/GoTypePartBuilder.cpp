/*
 * Runs a slot whose alternatives are scene objects by switching those objects on and off. Init
 * gives the items their id prefix, GetInitialBuildItems wraps them in views whose lock comes from
 * GlobalHandler, and the selection hooks show or hide the items they are handed. A view keeps no
 * active flag of its own, so it and its item agree.
 */
#include "builder/GoTypePartBuilder.h"

#include "gun/Gun.h"
#include "menu/GunDetails.h"
#include "persistence/GlobalHandler.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

bool GoTypePartBuilder::BuildItemGOTypeDecorator::Locked() const {
    return GlobalHandler::IsItemLocked(*_item);
}

void GoTypePartBuilder::BuildItemGOTypeDecorator::SetLocked(bool locked) {
    if (locked == _item->LockDetails().preLocked) GlobalHandler::SetItemLocked(*_item, locked);
}

void GoTypePartBuilder::Init() {
    if (Initialized()) return;
    ItemablePartBuilder::Init();
    const auto* gun = dynamic_cast<const Gun*>(Extra());
    // Without a Gun, or without details on it, the prefix is empty and an unconfigured item's id
    // is just its object's path.
    const std::string rootId = gun && gun->GunDetails() ? gun->GunDetails()->Id() : std::string();
    for (const auto& item : _buildItemGoTypes) {
        // Must come before the item's Init, which builds an empty _id from RootId and does so only
        // once.
        item->RootId = rootId;
        item->Init();
    }
}

std::vector<std::shared_ptr<IUnLockableBuildItem>> GoTypePartBuilder::GetInitialBuildItems() {
    std::vector<std::shared_ptr<IUnLockableBuildItem>> items;
    for (const auto& item : _buildItemGoTypes)
        items.push_back(std::make_shared<BuildItemGOTypeDecorator>(*item));
    return items;
}

// Hands out the items themselves, not the views, so their Locked tells the configured preLocked
// even after the player has unlocked them.
std::vector<IBuildItem*> GoTypePartBuilder::GetBuildItemWithoutProgress() const {
    std::vector<IBuildItem*> items;
    for (const auto& item : _buildItemGoTypes) items.push_back(item.Get());
    return items;
}

// Switching off comes first, so an item passed as both previous and current ends up shown.
void GoTypePartBuilder::OnItemSelected(IBuildItem* previous, IBuildItem* current) {
    if (previous) previous->SetActive(false);
    if (current) current->SetActive(true);
}

// The roles are reversed from OnItemSelected: previous is the equipped part that comes back,
// current the previewed one that goes. Reverting a previewed Folding to an equipped Wood turns
// Wood on, then Folding off. If both were the same item, that order would leave it hidden, hence
// the early return.
void GoTypePartBuilder::OnItemReverted(IBuildItem* previous, IBuildItem* current) {
    // Nothing was pending: the equipped part stays on.
    if (previous == current) return;
    if (previous) previous->SetActive(true);
    if (current) current->SetActive(false);
}

void GoTypePartBuilder::OnRemovedSelection(IBuildItem* item) {
    if (item) item->SetActive(false);
}

void GoTypePartBuilder::Register(platform::ComponentRegistry& registry) {
    registry.Register<GoTypePartBuilder>("GoTypePartBuilder",
                                         [](GoTypePartBuilder& builder, platform::FieldReader& fields) {
                                             builder.LoadPartBuildFields(fields);
                                             fields.Read("_buildItemGoTypes", builder._buildItemGoTypes);
                                             fields.RequireEveryEntry("_buildItemGoTypes");
                                         });
}
