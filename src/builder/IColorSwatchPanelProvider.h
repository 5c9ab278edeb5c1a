#pragma once

namespace MaterialExplorer {
class ColorSwatchPanel;
}

// The pool of swatch strips the tint tiles borrow from.
class IColorSwatchPanelProvider {
public:
    virtual ~IColorSwatchPanelProvider() = default;
    // The first strip of the pool, taken out of it; null when the pool is empty.
    virtual MaterialExplorer::ColorSwatchPanel* GetColorSwatchPanel() = 0;
    // Puts a strip back at the end of the pool.
    virtual void ReturnColorSwatchPanel(MaterialExplorer::ColorSwatchPanel* strip) = 0;
};
