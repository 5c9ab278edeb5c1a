#pragma once

#include "builder/BuildInterfaces.h"
#include "builder/MaterialBuilder.h"

#include <memory>

// The material explorer's own marks over a paint builder's choices: the selection at wrapping time is the
// panel's baseline, so that the panel can apply and revert its changes without touching what the builder
// itself holds as confirmed (only the whole gun's save confirms that).

// Forwards every colour-build operation to the wrapped build.
class ColorBuildDecorator : public IColorBuild, public ISaveAndRevertable {
public:
    explicit ColorBuildDecorator(std::shared_ptr<IColorBuild> wrapped);

    platform::Event<int>& OnSelectionChanged() override { return _wrapped->OnSelectionChanged(); }
    const std::string& propertyName() const override { return _wrapped->propertyName(); }
    const std::vector<std::shared_ptr<IColorItem>>& colors() const override { return _wrapped->colors(); }
    platform::Renderer* meshRenderer() const override { return _wrapped->meshRenderer(); }
    int selected() const override { return _wrapped->selected(); }
    void SetSelected(int index) override { _wrapped->SetSelected(index); }
    void RefreshSelection() override { _wrapped->RefreshSelection(); }

    bool Dirty() const override { return _wrapped->selected() != _committed; }
    void Save() override { _committed = _wrapped->selected(); }
    void Revert() override { _wrapped->SetSelected(_committed); }

    const IColorBuild& Wrapped() const { return *_wrapped; }

private:
    std::shared_ptr<IColorBuild> _wrapped;
    int _committed;
};

// The same for the pattern choice.
class TextureBuildDecorator : public ITextureBuild, public ISaveAndRevertable {
public:
    explicit TextureBuildDecorator(std::shared_ptr<ITextureBuild> wrapped);

    platform::Event<int>& SelectionChanged() override { return _wrapped->SelectionChanged(); }
    const std::string& PropertyName() const override { return _wrapped->PropertyName(); }
    platform::Renderer* MeshRenderer() const override { return _wrapped->MeshRenderer(); }
    const std::vector<std::shared_ptr<ITextureItem>>& Textures() const override {
        return _wrapped->Textures();
    }
    int Selected() const override { return _wrapped->Selected(); }
    void SetSelected(int index) override { _wrapped->SetSelected(index); }
    void RefreshSelection() override { _wrapped->RefreshSelection(); }

    bool Dirty() const override { return _wrapped->Selected() != _committed; }
    void Save() override;
    // A baseline that is not in the list (-1: the part wore a pattern the list lacks) cannot be selected
    // again: its texture is put back on the part instead.
    void Revert() override;

    const ITextureBuild& Wrapped() const { return *_wrapped; }

private:
    std::shared_ptr<platform::Texture> CurrentTexture() const;

    std::shared_ptr<ITextureBuild> _wrapped;
    int _committed;
    std::shared_ptr<platform::Texture> _committedTexture;
};
