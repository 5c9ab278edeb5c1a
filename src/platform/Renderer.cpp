/*
 * Keeps a renderer's material either shared or owned, and reads and writes the fields common to
 * drawn components. A material loaded by name goes in as shared, one written inline as owned.
 * Material() swaps a shared one for a clone when first called. The ownership flag tells whether
 * that copy is still due, so it must change together with the pointer.
 */
#include "platform/Renderer.h"

#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/Material.h"

#include <nlohmann/json.hpp>

namespace platform {

void Renderer::SetSharedMaterial(std::shared_ptr<platform::Material> material) {
    _material = std::move(material);
    _ownMaterial = false;
}

const std::shared_ptr<platform::Material>& Renderer::Material() {
    // With a shared material "steel" the first call stores a clone named "steel (Instance)", and
    // the flag makes later calls return that same object.
    if (_material && !_ownMaterial) {
        _material = _material->Clone(_material->Name() + " (Instance)");
        _ownMaterial = true;
    }
    return _material;
}

void Renderer::SetMaterial(std::shared_ptr<platform::Material> material) {
    _material = std::move(material);
    // Null does not count as owned, so HasOwnMaterial() is false for it.
    _ownMaterial = _material != nullptr;
}

void Renderer::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["material"] = _material ? nlohmann::json(_material->Name()) : nlohmann::json(nullptr);
    state["sortingOrder"] = _sortingOrder;
    state["front"] = _front;
    if (_glow > 0) state["glow"] = _glow;
}

void Renderer::ReadCommonFields(Renderer& renderer, FieldReader& fields) {
    if (const nlohmann::json* material = fields.Raw("material")) {
        Graphics& graphics = Engine::Current().Graphics();
        if (material->is_string()) {
            const std::string name = material->get<std::string>();
            std::shared_ptr<platform::Material> found;
            try {
                found = graphics.GetMaterial(name);
            } catch (const ContentError& error) {
                // An error inside the material's own content is reported again at this field,
                // keeping its pointer and problem in the text.
                fields.Fail("material",
                            "material '" + name + "': " + error.Pointer() + ": " + error.Problem());
            }
            if (!found)
                fields.Fail("material",
                            "no material '" + name + "' in " + MaterialLibrary::MaterialFile(name));
            renderer.SetSharedMaterial(std::move(found));
        } else if (material->is_object()) {
            // Written in place: the renderer's own.
            auto findTexture = [&graphics](std::string_view name) { return graphics.GetTexture(name); };
            renderer.SetMaterial(
                Material::FromJson(*material, fields.File(), fields.PointerOf("material"), findTexture));
        } else if (!material->is_null()) {
            fields.Fail("material", "expected a material name or an inline material");
        }
    }
    fields.Read("sortingOrder", renderer._sortingOrder);
    fields.Read("front", renderer._front);
}

} // namespace platform
