#include "builder/IconCreator.h"

#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/FileSystem.h"
#include "platform/Graphics.h"
#include "platform/ImageServices.h"
#include "platform/Material.h"
#include "platform/ObjectSnapshot.h"
#include "platform/Renderer.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == '\\' || c == '\0' || c == ':'; });
}

} // namespace

std::shared_ptr<platform::Material> IconCreator::Material() const {
    const platform::Renderer* renderer = _renderer.Get();
    return renderer ? renderer->SharedMaterial() : nullptr;
}

void IconCreator::SetMaterial(std::shared_ptr<platform::Material> material) {
    if (platform::Renderer* renderer = _renderer.Get()) renderer->SetSharedMaterial(std::move(material));
}

std::filesystem::path IconCreator::Capture() {
    if (!IsPlainFileName(IconName))
        throw platform::Error("The icon name '" + IconName + "' is not a plain file name");
    const std::filesystem::path folder = Engine().Data().Root() / Folder;
    if (auto made = Engine().Files().CreateFolders(folder); !made)
        throw platform::Error("Could not make the folder " + folder.string() + ": " + made.Error().message);
    const std::filesystem::path file = folder / (IconName + ".png");
    CaptureTo(file);
    return file;
}

void IconCreator::CaptureTo(const std::filesystem::path& file, int side) {
    platform::Renderer* renderer = _renderer.Get();
    if (!renderer) throw platform::Error("The icon creator has no sample to draw");
    const platform::Camera* camera = GetComponent<platform::Camera>();
    if (!camera) throw platform::Error("The icon creator needs a camera on its own object");
    if (side <= 0) side = static_cast<int>(camera->PixelSize().y);
    if (side <= 0 || side > 4096)
        throw platform::Error("An icon is 1 to 4096 pixels across, not " + std::to_string(side));
    platform::ImageServices* services = Engine().Graphics().Services();
    if (!services) throw platform::Error("Icons need the engine's image services to encode PNG");
    const platform::Image pixels =
        platform::SnapshotObject(renderer->Object(), *camera, Engine().Graphics(), {side, side}, 0.f);
    const std::string png = services->EncodePng(pixels);
    if (auto written = Engine().Files().WriteFileAtomic(file, png); !written)
        throw platform::Error("Could not write the icon " + file.string() + ": " + written.Error().message);
}

void IconCreator::Register(platform::ComponentRegistry& registry) {
    registry.Register<IconCreator>("IconCreator", [](IconCreator& creator, platform::FieldReader& fields) {
        fields.Require("_renderer", creator._renderer);
        fields.Read("IconName", creator.IconName);
    });
}

IconCreator& IconCreate::Prepare() {
    IconCreator* creator = _screenShotTest.Get();
    if (!creator) throw platform::Error("The icon tool has no icon creator");
    if (!_material && !_materialName.empty()) _material = Engine().Graphics().GetMaterial(_materialName);
    if (!_material)
        throw platform::Error(_materialName.empty() ? "The icon tool has no material to draw"
                                                    : "There is no material named '" + _materialName + "'");
    if (!(_textureScale.x > 0) || !std::isfinite(_textureScale.x))
        throw platform::Error("The icon's texture scale must be above 0");
    // A copy: the library's material is shared by every part that wears it.
    auto material = _material->Clone(_material->Name());
    // The sample is a unit square: a scale of s repeats the pattern s times across it.
    material->SetFloat("_DetailScale", 1.f / _textureScale.x);
    material->SetFloat("_MainTexScale", 1.f / _textureScale.x);
    creator->SetMaterial(std::move(material));
    creator->IconName = _iconName;
    return *creator;
}

std::filesystem::path IconCreate::Capture() { return Prepare().Capture(); }

void IconCreate::CaptureTo(const std::filesystem::path& file, int side) { Prepare().CaptureTo(file, side); }

void IconCreate::Register(platform::ComponentRegistry& registry) {
    registry.Register<IconCreate>("IconCreate", [](IconCreate& tool, platform::FieldReader& fields) {
        fields.Require("_screenShotTest", tool._screenShotTest);
        fields.Read("_material", tool._materialName);
        fields.Read("_textureScale", tool._textureScale);
        fields.Read("_iconName", tool._iconName);
    });
}
