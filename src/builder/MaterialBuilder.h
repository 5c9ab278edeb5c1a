#pragma once

#include "builder/BuildInterfaces.h"
#include "builder/PaintGroups.h"
#include "builder/PartBuild.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ComponentRegistry;
class Material;
class Renderer;
} // namespace platform

class Gun;

// One colour choice on one tint property of a renderer's material.
class IColorBuild {
public:
    virtual ~IColorBuild() = default;
    virtual platform::Event<int>& OnSelectionChanged() = 0;
    virtual const std::string& propertyName() const = 0;
    virtual const std::vector<std::shared_ptr<IColorItem>>& colors() const = 0;
    virtual platform::Renderer* meshRenderer() const = 0;
    virtual int selected() const = 0;
    virtual void SetSelected(int index) = 0;
    virtual void RefreshSelection() = 0;
};

// One pattern choice on the texture property of a renderer's material.
class ITextureBuild {
public:
    virtual ~ITextureBuild() = default;
    virtual platform::Event<int>& SelectionChanged() = 0;
    virtual const std::string& PropertyName() const = 0;
    virtual platform::Renderer* MeshRenderer() const = 0;
    virtual const std::vector<std::shared_ptr<ITextureItem>>& Textures() const = 0;
    virtual int Selected() const = 0;
    virtual void SetSelected(int index) = 0;
    virtual void RefreshSelection() = 0;
};

// Paints one renderer of the gun: a colour choice per tint property (the four camouflage tints) and one
// pattern choice, each applied at once to the renderer's own material and kept as confirmed by Save or
// dropped by Revert. The renderer and the variant's material come from the material slot whose item
// carries this builder; the gun (its Extra) from the gun's builder, which must therefore list it. The
// choices are made on first use: the palette and pattern list it names, or the game's defaults.
// Content:
//   {"type": "MaterialBuilder", "buildName": "Paint", "colorPropertyGroup": "palettes/CamoTints.json",
//    "propertyAndTextureGroupScriptable": "palettes/CamoPatterns.json"}
class MaterialBuilder : public PartBuild, public IExtraPart {
public:
    // One tint property's choice; shared by the builder, the explorer and its tiles.
    class ColorBuild : public IColorBuild, public ISaveAndRevertable {
    public:
        platform::Event<ColorBuild&> OnSaved;

        ColorBuild(int selected, platform::Renderer* renderer, std::string propertyName,
                   std::vector<std::shared_ptr<IColorItem>> colors);

        platform::Event<int>& OnSelectionChanged() override { return _selectionChanged; }
        const std::string& propertyName() const override { return _propertyName; }
        const std::vector<std::shared_ptr<IColorItem>>& colors() const override { return _colors; }
        platform::Renderer* meshRenderer() const override { return _meshRenderer.Get(); }
        int selected() const override { return _selected; }
        // Applies the colour (again, even when it is the current one); reports a change of index.
        void SetSelected(int index) override;
        // Takes the index nearest the material's current colour; applies nothing.
        void RefreshSelection() override;
        int ConfirmedSelected() const { return _confirmedSelected; }

        bool Dirty() const override { return _confirmedSelected != _selected; }
        void Save() override;
        void Revert() override { SetSelected(_confirmedSelected); }
        std::shared_ptr<platform::Material> Material() const;

    private:
        platform::Event<int> _selectionChanged;
        platform::Ref<platform::Renderer> _meshRenderer;
        std::string _propertyName;
        std::vector<std::shared_ptr<IColorItem>> _colors;
        int _confirmedSelected;
        int _selected;
    };

    // The pattern choice.
    class MyTextureBuild : public ITextureBuild, public ISaveAndRevertable {
    public:
        MyTextureBuild(std::string propertyName, std::vector<std::shared_ptr<ITextureItem>> textures,
                       int selected, platform::Renderer* renderer);

        platform::Event<int>& SelectionChanged() override { return _selectionChanged; }
        const std::string& PropertyName() const override { return _propertyName; }
        platform::Renderer* MeshRenderer() const override { return _meshRenderer.Get(); }
        const std::vector<std::shared_ptr<ITextureItem>>& Textures() const override { return _textures; }
        int Selected() const override { return _selected; }
        // Puts the entry's pattern on (an entry without one leaves the current pattern); reports a change.
        void SetSelected(int index) override;
        // The entry whose texture the material carries now (by name), or -1 when none is listed.
        void RefreshSelection() override;
        int ConfirmedSelected() const { return _confirmedSelected; }

        bool Dirty() const override { return _confirmedSelected != _selected; }
        void Save() override { _confirmedSelected = _selected; }
        void Revert() override { SetSelected(_confirmedSelected); }
        std::shared_ptr<platform::Material> Material() const;

    private:
        platform::Event<int> _selectionChanged;
        std::string _propertyName;
        std::vector<std::shared_ptr<ITextureItem>> _textures;
        platform::Ref<platform::Renderer> _meshRenderer;
        int _confirmedSelected;
        int _selected;
    };

    std::shared_ptr<const ColorPropertyGroup> colorPropertyGroup;
    std::shared_ptr<const PropertyAndTextureGroupScriptable> propertyAndTextureGroupScriptable;
    // Given by the owning material slot when it initialises.
    platform::Ref<platform::Renderer> meshRenderer;
    std::shared_ptr<platform::Material> sampleMaterial;

    // Made on first use; none while the builder has no gun.
    const std::vector<std::shared_ptr<ColorBuild>>& ColorBuilds();
    MyTextureBuild* textureBuild();
    // The same, shared with a holder that may outlive this builder (the material explorer).
    std::shared_ptr<MyTextureBuild> SharedTextureBuild();

    bool Initialized() const { return _initialized; }
    void Init();
    // Reads every choice again from the renderer's current material.
    void Refresh();

    bool Dirty() const override;
    void Save() override;
    void Revert() override;

    // The palette index nearest the renderer's current colour on `propertyName`.
    int GetSelectedColorIndex(const std::string& propertyName,
                              const std::vector<std::shared_ptr<IColorItem>>& colors) const;
    // Nearest by red, green and blue (alpha ignored); the first of equals, 0 for an empty palette.
    static int NearestColorIndex(glm::vec4 color, const std::vector<std::shared_ptr<IColorItem>>& colors);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

private:
    Gun* TheGun() const;
    void CreateColorBuilds();
    void CreateTextureBuild();

    std::vector<std::shared_ptr<ColorBuild>> _colorBuilds;
    std::shared_ptr<MyTextureBuild> _textureBuild;
    bool _colorBuildsMade = false;
    bool _initialized = false;
};
