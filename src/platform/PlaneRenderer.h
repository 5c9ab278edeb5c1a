#pragma once

#include "platform/Renderer.h"

#include <glm/glm.hpp>
#include <memory>

namespace platform {

class ComponentRegistry;
class Texture;

// A large flat rectangle of the world, such as the range's ground or a wall: a grid of cells in the local
// x-y plane, each showing the texture once (when it has one), tinted by a colour that runs from `color` at
// the bottom edge (local -y) to `farColor` at the top, times the material's "_Color". Turn the object to lay
// it down; place its origin (the pivot) at its far end for a ground, so that it is drawn before what stands
// on it. Small cells keep a texture true in perspective. Content:
//   {"type": "PlaneRenderer", "size": [40, 200], "pivot": [0.5, 1], "cells": [4, 20],
//    "color": "#6a8a4aff", "farColor": "#9fb08aff", "texture": "Grass"}
// plus the fields every renderer takes; "texture" names content/textures/<name>.png and is optional.
class PlaneRenderer : public Renderer {
public:
    glm::vec2 Size() const { return _size; }
    void SetSize(glm::vec2 size) { _size = size; }
    glm::vec2 Pivot() const { return _pivot; }
    void SetPivot(glm::vec2 pivot) { _pivot = pivot; }
    // Cells across and up; at least one each way.
    glm::ivec2 Cells() const { return _cells; }
    void SetCells(glm::ivec2 cells) { _cells = glm::max(cells, glm::ivec2(1)); }
    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    glm::vec4 FarColor() const { return _farColor; }
    void SetFarColor(glm::vec4 color) { _farColor = color; }
    const std::shared_ptr<platform::Texture>& Texture() const { return _texture; }
    void SetTexture(std::shared_ptr<platform::Texture> texture) { _texture = std::move(texture); }

    void Draw(Painter& painter, DrawContext& context) override;
    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

private:
    glm::vec2 _size{10.f, 10.f};
    glm::vec2 _pivot{0.5f};
    glm::ivec2 _cells{1, 1};
    glm::vec4 _color{1.f};
    glm::vec4 _farColor{1.f};
    std::shared_ptr<platform::Texture> _texture;
};

} // namespace platform
