#pragma once

#include "builder/IColorItem.h"
#include "builder/ITextureItem.h"

#include <memory>

// Per-gun views of a texture and a colour (GlobalHandler::TextureItemDecorator, ColorItemDecorator):
// a pattern or swatch bought for one gun stays locked on the others, through the pair mark
// "locked_" + gun Id + "C" + item Id. Setting Locked writes the pair mark. Their Id, Name and terms are
// the wrapped item's, so the rewarded-video count of an item is shared by every gun.
//
// Neither view has a picture of its own: asking for its Icon is an error.

class TextureItemDecorator : public ITextureItem {
public:
    TextureItemDecorator(std::shared_ptr<const ITextureItem> textureItem, std::shared_ptr<const IItem> gun);

    std::string Id() const override;
    // Locked for this gun (pair mark) and locked by the texture's own flag.
    bool Locked() const override;
    void SetLocked(bool locked) override;
    std::string Name() const override;
    const ::LockDetails& LockDetails() const override;
    std::shared_ptr<platform::Texture> Texture() const override;
    [[noreturn]] std::shared_ptr<platform::Texture> Icon() const;

private:
    std::shared_ptr<const ITextureItem> _textureItem;
    std::shared_ptr<const IItem> _gun;
};

class ColorItemDecorator : public IColorItem {
public:
    ColorItemDecorator(std::shared_ptr<const IColorItem> colorItem, std::shared_ptr<const IItem> gunItem);

    std::string Id() const override;
    // Locked for this gun (pair mark); the colour's own flag is not consulted.
    bool Locked() const override;
    void SetLocked(bool locked) override;
    std::string Name() const override;
    const ::LockDetails& LockDetails() const override;
    glm::vec4 color() const override;
    [[noreturn]] std::shared_ptr<platform::Texture> Icon() const;

private:
    std::shared_ptr<const IColorItem> _colorItem;
    std::shared_ptr<const IItem> _gunItem;
};
