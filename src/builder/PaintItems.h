#pragma once

#include "builder/IColorItem.h"
#include "builder/ITextureItem.h"
#include "persistence/LockDetails.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>

// A colour swatch as configured in a palette. Its terms are fixed (the per-gun lock lives in the
// ColorItemDecorator a builder wraps it in).
class ColorItem : public IColorItem {
public:
    std::string _id;
    std::string _name;
    glm::vec4 _color{0, 0, 0, 1};
    ::LockDetails _lockDetails;

    // The configured id, or one made of the colour: "R:1G:0.5B:0" (alpha left out). The numbers are the
    // shortest decimals that read back as the same float, so the id (part of stored lock keys) is stable.
    std::string Id() const override;
    bool Locked() const override { return _lockDetails.preLocked; }
    void SetLocked(bool) override {}
    std::string Name() const override { return _name; }
    const ::LockDetails& LockDetails() const override { return _lockDetails; }
    glm::vec4 color() const override { return _color; }
};

// A pattern as configured in a pattern list; an entry may carry no texture (a plain finish).
class TextureItem : public ITextureItem {
public:
    std::string _id;
    std::string _name;
    std::shared_ptr<platform::Texture> _texture;
    ::LockDetails _lockDetails;

    // The configured id, or the texture's name ("" without one).
    std::string Id() const override;
    bool Locked() const override { return _lockDetails.preLocked; }
    void SetLocked(bool) override {}
    std::string Name() const override { return _name; }
    const ::LockDetails& LockDetails() const override { return _lockDetails; }
    std::shared_ptr<platform::Texture> Texture() const override { return _texture; }
};
