#pragma once

#include "platform/ImageServices.h"

#include <map>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace platform {

// PNG through SDL_image and text through SDL_ttf, in DejaVu Sans (fonts-dejavu-core).
class SdlImageServices : public ImageServices {
public:
    static constexpr const char* DefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    explicit SdlImageServices(std::string fontFile = DefaultFont);
    ~SdlImageServices() override;
    SdlImageServices(const SdlImageServices&) = delete;
    SdlImageServices& operator=(const SdlImageServices&) = delete;

    Image DecodePng(std::string_view bytes) override;
    std::string EncodePng(const Image& image) override;
    // Fails with an Error when the font cannot be opened.
    Image RenderText(std::string_view utf8, int pixelSize, TextAlignment alignment) override;

private:
    TTF_Font* FontOfSize(int pixelSize);

    std::string _fontFile;
    std::map<int, TTF_Font*> _fonts;
};

} // namespace platform
