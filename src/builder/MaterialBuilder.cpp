#include "builder/MaterialBuilder.h"

#include "gun/Gun.h"
#include "menu/GunDetails.h"
#include "persistence/GlobalHandler.h"
#include "persistence/ResourceManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"

#include <nlohmann/json.hpp>

namespace {

// Callers pass indexes of the lists they show; anything else is a programming error.
void CheckIndex(int index, std::size_t count, const std::string& what) {
    // The negative test comes first because the cast would turn a negative index into a large
    // unsigned one.
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        throw platform::Error("Index " + std::to_string(index) + " is outside the " + std::to_string(count) +
                              " " + what);
}

// The gun the choices are locked for; a gun outside the catalogue counts as one without an id.
std::shared_ptr<const IItem> GunItem(const Gun& gun) {
    if (gun.GunDetails()) return gun.GunDetails();
    // Created once and shared by all guns without details, so they use the same item.
    static const std::shared_ptr<const IItem> unlisted = std::make_shared<const GunDetails>();
    return unlisted;
}

} // namespace

// --- ColorBuild ---

MaterialBuilder::ColorBuild::ColorBuild(int selected, platform::Renderer* renderer, std::string propertyName,
                                        std::vector<std::shared_ptr<IColorItem>> colors)
    : _meshRenderer(renderer),
      _propertyName(std::move(propertyName)),
      _colors(std::move(colors)),
      _confirmedSelected(selected),
      _selected(selected) {}

// Looked up on each call, so a renderer that has gone gives null and the callers skip the
// painting.
std::shared_ptr<platform::Material> MaterialBuilder::ColorBuild::Material() const {
    platform::Renderer* renderer = _meshRenderer.Get();
    return renderer ? renderer->Material() : nullptr;
}

void MaterialBuilder::ColorBuild::SetSelected(int index) {
    // Checked before anything changes, so a bad index leaves the selection and the material as
    // they were.
    CheckIndex(index, _colors.size(), "colours of " + _propertyName);
    const int previous = _selected;
    _selected = index;
    if (const auto material = Material())
        material->SetColor(_propertyName, _colors[static_cast<std::size_t>(index)]->color());
    // Raised last, when listeners already see the new index and the painted material. Choosing the
    // same index repaints without an event.
    if (index != previous) _selectionChanged.Raise(index);
}

void MaterialBuilder::ColorBuild::RefreshSelection() {
    const auto material = Material();
    // Raises no event and leaves the confirmed index alone, so the choice may turn dirty. Without
    // a material, the colour nearest to black is taken.
    _selected = NearestColorIndex(material ? material->GetColor(_propertyName) : glm::vec4(0.f), _colors);
}

void MaterialBuilder::ColorBuild::Save() {
    _confirmedSelected = _selected;
    // Raised after confirming, so listeners find the choice no longer dirty.
    OnSaved.Raise(*this);
}

// --- MyTextureBuild ---

MaterialBuilder::MyTextureBuild::MyTextureBuild(std::string propertyName,
                                                std::vector<std::shared_ptr<ITextureItem>> textures,
                                                int selected, platform::Renderer* renderer)
    : _propertyName(std::move(propertyName)),
      _textures(std::move(textures)),
      _meshRenderer(renderer),
      _confirmedSelected(selected),
      _selected(selected) {}

std::shared_ptr<platform::Material> MaterialBuilder::MyTextureBuild::Material() const {
    platform::Renderer* renderer = _meshRenderer.Get();
    return renderer ? renderer->Material() : nullptr;
}

void MaterialBuilder::MyTextureBuild::SetSelected(int index) {
    CheckIndex(index, _textures.size(), "patterns of " + _propertyName);
    const int previous = _selected;
    // The index moves even when the entry has no texture or the renderer is gone; only the
    // painting is skipped.
    _selected = index;
    if (auto texture = _textures[static_cast<std::size_t>(index)]->Texture())
        if (const auto material = Material()) material->SetTexture(_propertyName, std::move(texture));
    if (index != previous) _selectionChanged.Raise(index);
}

void MaterialBuilder::MyTextureBuild::RefreshSelection() {
    const auto material = Material();
    const std::shared_ptr<platform::Texture> current =
        material ? material->GetTexture(_propertyName) : nullptr;
    // Stays at -1 if no entry matches, so a reader of Selected() must not use it as an index
    // unchecked.
    _selected = -1;
    for (std::size_t i = 0; i < _textures.size(); ++i) {
        const auto texture = _textures[i]->Texture();
        // An entry without a texture matches only a material without one; otherwise both must
        // exist and have the same name.
        if (texture ? current && texture->Name() == current->Name() : !current) {
            _selected = static_cast<int>(i);
            return;
        }
    }
}

// --- MaterialBuilder ---

Gun* MaterialBuilder::TheGun() const { return dynamic_cast<Gun*>(Extra()); }

int MaterialBuilder::NearestColorIndex(glm::vec4 color,
                                       const std::vector<std::shared_ptr<IColorItem>>& colors) {
    // Larger than any result for colours with components from 0 to 1, whose squared distance is at
    // most 3.
    float best = 1000;
    int index = 0;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const glm::vec3 difference = glm::vec3(colors[i]->color()) - glm::vec3(color);
        // The squared distance ranks colours as the true distance would, without a square root.
        // For (1, 0, 0), the entry (0.9, 0, 0) gives 0.01 and (0.5, 0.5, 0) gives 0.5, so the
        // first wins.
        const float distance = glm::dot(difference, difference);
        if (distance < best) {
            best = distance;
            index = static_cast<int>(i);
        }
    }
    return index;
}

int MaterialBuilder::GetSelectedColorIndex(const std::string& propertyName,
                                           const std::vector<std::shared_ptr<IColorItem>>& colors) const {
    platform::Renderer* renderer = meshRenderer.Get();
    const auto& material = renderer ? renderer->Material() : nullptr;
    // Falls back to black without a material, as ColorBuild::RefreshSelection does.
    return NearestColorIndex(material ? material->GetColor(propertyName) : glm::vec4(0.f), colors);
}

void MaterialBuilder::CreateColorBuilds() {
    const Gun* gun = TheGun();
    // Without a gun the flag stays unset, so a later call can still make the choices.
    if (!gun || _colorBuildsMade) return;
    std::vector<PropertyAndColorGroup> groups;
    if (colorPropertyGroup) groups = colorPropertyGroup->Groups();
    // A palette that is present but has no groups falls back to the defaults just like a missing
    // one.
    if (groups.empty())
        if (const auto defaults = ResourceManager::DefaultColorPropertyGroup()) groups = defaults->Groups();
    for (const PropertyAndColorGroup& group : groups) {
        auto colors = GlobalHandler::GetColorItemWithProgressForGun(&group.colors, GunItem(*gun));
        std::vector<std::shared_ptr<IColorItem>> views;
        // A null result gives the property an empty colour list instead of dropping its choice.
        if (colors) views = std::move(*colors);
        // The starting index comes from the material's current colour and is also the confirmed
        // one, so a new choice is not dirty.
        const int selected = GetSelectedColorIndex(group.propertyName, views);
        // The renderer is handed over here, so `meshRenderer` must be set before the first use;
        // changing it later does not reach choices already made.
        _colorBuilds.push_back(
            std::make_shared<ColorBuild>(selected, meshRenderer.Get(), group.propertyName, std::move(views)));
    }
    // Set even when no groups were found, so the search is not repeated.
    _colorBuildsMade = true;
}

void MaterialBuilder::CreateTextureBuild() {
    const Gun* gun = TheGun();
    // The pointer itself marks the work as done. If no source is found below, it stays null and
    // the next call tries again.
    if (!gun || _textureBuild) return;
    auto source = propertyAndTextureGroupScriptable
                      ? propertyAndTextureGroupScriptable
                      : ResourceManager::DefaultPropertyAndTextureGroupScriptable();
    if (!source) return;
    // This refers into `source`, whose local shared pointer keeps the group alive for the rest of
    // the method.
    const PropertyAndTextureGroup& group = source->propertyAndTextureGroup();
    auto textures = GlobalHandler::GetTextureItemWithProgressForGun(&group.textures, GunItem(*gun));
    std::vector<std::shared_ptr<ITextureItem>> views;
    if (textures) views = std::move(*textures);
    // The variant's own material says which pattern it comes with.
    const std::shared_ptr<platform::Texture> sample =
        sampleMaterial ? sampleMaterial->GetTexture(group.propertyName) : nullptr;
    // The first entry is the starting choice when the sample has no texture or none of the entries
    // uses it.
    int selected = 0;
    // Compares texture objects, not names as RefreshSelection does. If the second of three entries
    // holds the sample's texture, the selection starts at 1.
    for (std::size_t i = 0; i < views.size(); ++i)
        if (sample && views[i]->Texture() == sample) {
            selected = static_cast<int>(i);
            break;
        }
    _textureBuild =
        std::make_shared<MyTextureBuild>(group.propertyName, std::move(views), selected, meshRenderer.Get());
}

// The reference is to the builder's own list, which is empty until a gun is there and fills on a
// later call.
const std::vector<std::shared_ptr<MaterialBuilder::ColorBuild>>& MaterialBuilder::ColorBuilds() {
    CreateColorBuilds();
    return _colorBuilds;
}

// The builder keeps ownership; the result is null while there is no gun or no pattern source.
MaterialBuilder::MyTextureBuild* MaterialBuilder::textureBuild() {
    CreateTextureBuild();
    return _textureBuild.get();
}

std::shared_ptr<MaterialBuilder::MyTextureBuild> MaterialBuilder::SharedTextureBuild() {
    CreateTextureBuild();
    return _textureBuild;
}

void MaterialBuilder::Init() {
    if (_initialized) return;
    CreateColorBuilds();
    CreateTextureBuild();
    // Set even if no gun was there to make choices for; the accessors above can still make them
    // later.
    _initialized = true;
}

void MaterialBuilder::Refresh() {
    // Goes through the accessors, so choices not made yet are created before they are read again.
    for (const auto& build : ColorBuilds()) build->RefreshSelection();
    if (MyTextureBuild* build = textureBuild()) build->RefreshSelection();
}

// Choices not made yet count as unchanged, since this const method cannot create them.
bool MaterialBuilder::Dirty() const {
    for (const auto& build : _colorBuilds)
        if (build->Dirty()) return true;
    return _textureBuild && _textureBuild->Dirty();
}

void MaterialBuilder::Save() {
    // Skipping unchanged choices means OnSaved is raised only for colours whose selection differs
    // from the confirmed one.
    for (const auto& build : _colorBuilds)
        if (build->Dirty()) build->Save();
    if (_textureBuild && _textureBuild->Dirty()) _textureBuild->Save();
}

void MaterialBuilder::Revert() {
    // Each revert goes through SetSelected, so it repaints the material and notifies the selection
    // listeners.
    for (const auto& build : _colorBuilds)
        if (build->Dirty()) build->Revert();
    if (_textureBuild && _textureBuild->Dirty()) _textureBuild->Revert();
}

void MaterialBuilder::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["buildName"] = buildName;
    state["Dirty"] = Dirty();
    nlohmann::json colors = nlohmann::json::object();
    // Keyed by property name, so two choices on the same property would leave only the later one
    // in the output.
    for (const auto& build : _colorBuilds) colors[build->propertyName()] = build->selected();
    state["colors"] = colors;
    // The key is left out when there is no pattern choice; a value of -1 means that no entry
    // matched at the last refresh.
    if (_textureBuild) state["pattern"] = _textureBuild->Selected();
}

void MaterialBuilder::Register(platform::ComponentRegistry& registry) {
    registry.Register<MaterialBuilder>(
        "MaterialBuilder", [](MaterialBuilder& builder, platform::FieldReader& fields) {
            // Content supplies the common part fields and the two groups. `meshRenderer` and
            // `sampleMaterial` are not read here and have to be set from code before the choices
            // are made.
            builder.LoadPartBuildFields(fields);
            builder.colorPropertyGroup = ReadColorPropertyGroup(fields, "colorPropertyGroup");
            builder.propertyAndTextureGroupScriptable =
                ReadPropertyAndTextureGroup(fields, "propertyAndTextureGroupScriptable");
        });
}
