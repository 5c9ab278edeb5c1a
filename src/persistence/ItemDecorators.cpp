/*
 * Pairs a shared texture or colour with one gun, so that its lock is read and written per gun
 * while Id, name, terms and paint come from the wrapped item. The two GlobalHandler functions at
 * the end build such views for a whole list, and the views call back into GlobalHandler for the
 * pair mark. A view holds no lock state itself. Both constructor arguments must be present, as a
 * null one throws before the view exists.
 */
#include "persistence/ItemDecorators.h"

#include "persistence/GlobalHandler.h"
#include "platform/Error.h"

namespace {

// Hands the caller's pointer back by reference, so the check fits inside a member initialiser and
// the member is copied from the result.
template <class Item>
const std::shared_ptr<const Item>& Required(const std::shared_ptr<const Item>& item, const char* what) {
    if (!item) throw platform::Error(std::string("A per-gun view needs ") + what);
    return item;
}

} // namespace

TextureItemDecorator::TextureItemDecorator(std::shared_ptr<const ITextureItem> textureItem,
                                           std::shared_ptr<const IItem> gun)
    : _textureItem(Required(textureItem, "a texture")),
      _gun(Required(gun, "a gun")) {}

std::string TextureItemDecorator::Id() const { return _textureItem->Id(); }
bool TextureItemDecorator::Locked() const {
    // A texture whose own flag is false is open on every gun, whatever the pair mark says.
    return GlobalHandler::IsCombineItemLocked(*_gun, *_textureItem) && _textureItem->Locked();
}
void TextureItemDecorator::SetLocked(bool locked) {
    // Only the pair mark changes, so locking a texture whose own flag is false still leaves
    // Locked() false.
    GlobalHandler::SetCombineItemLocked(*_gun, *_textureItem, locked);
}
std::string TextureItemDecorator::Name() const { return _textureItem->Name(); }
const ::LockDetails& TextureItemDecorator::LockDetails() const { return _textureItem->LockDetails(); }
std::shared_ptr<platform::Texture> TextureItemDecorator::Texture() const { return _textureItem->Texture(); }
std::shared_ptr<platform::Texture> TextureItemDecorator::Icon() const {
    throw platform::Error("Specified method is not supported: a texture seen for one gun has no icon");
}

ColorItemDecorator::ColorItemDecorator(std::shared_ptr<const IColorItem> colorItem,
                                       std::shared_ptr<const IItem> gunItem)
    : _colorItem(Required(colorItem, "a colour")),
      _gunItem(Required(gunItem, "a gun")) {}

std::string ColorItemDecorator::Id() const { return _colorItem->Id(); }
bool ColorItemDecorator::Locked() const { return GlobalHandler::IsCombineItemLocked(*_gunItem, *_colorItem); }
void ColorItemDecorator::SetLocked(bool locked) {
    GlobalHandler::SetCombineItemLocked(*_gunItem, *_colorItem, locked);
}
std::string ColorItemDecorator::Name() const { return _colorItem->Name(); }
const ::LockDetails& ColorItemDecorator::LockDetails() const { return _colorItem->LockDetails(); }
glm::vec4 ColorItemDecorator::color() const { return _colorItem->color(); }
std::shared_ptr<platform::Texture> ColorItemDecorator::Icon() const {
    throw platform::Error("Specified method is not supported: a colour seen for one gun has no icon");
}

std::optional<std::vector<std::shared_ptr<ITextureItem>>> GlobalHandler::GetTextureItemWithProgressForGun(
    const std::vector<std::shared_ptr<const ITextureItem>>* textureItems,
    const std::shared_ptr<const IItem>& gun) {
    // A missing list or gun gives nullopt, while an empty list gives an empty vector.
    if (!textureItems || !gun) return std::nullopt;
    std::vector<std::shared_ptr<ITextureItem>> views;
    views.reserve(textureItems->size());
    // Views keep the order of the list. A null entry makes the constructor throw, so no partial
    // list is returned.
    for (const auto& texture : *textureItems)
        views.push_back(std::make_shared<TextureItemDecorator>(texture, gun));
    return views;
}

std::optional<std::vector<std::shared_ptr<IColorItem>>> GlobalHandler::GetColorItemWithProgressForGun(
    const std::vector<std::shared_ptr<const IColorItem>>* colorItems,
    const std::shared_ptr<const IItem>& gun) {
    if (!colorItems || !gun) return std::nullopt;
    std::vector<std::shared_ptr<IColorItem>> views;
    views.reserve(colorItems->size());
    for (const auto& color : *colorItems) views.push_back(std::make_shared<ColorItemDecorator>(color, gun));
    return views;
}
