/*
 * Decodes and encodes PNG through SDL_image and renders text through SDL_ttf, taking and returning
 * RGBA images. Decoded pictures and rendered text both pass through ToImage, which evens out pixel
 * format and row padding. Encoding goes the other way: SDL reads the image's own memory and writes
 * through StringWriter into a string. The constructor starts the libraries and the destructor
 * stops them; a font is opened when its size is first asked for and stays open until the end.
 */
#include "platform/backend/sdl/SdlImageServices.h"

#include "platform/Error.h"
#include "platform/PngHeader.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <cstring>
#include <memory>

namespace platform {

namespace {
// SDL_image keeps no count of its users, so this does.
int imageUsers = 0;

// Frees a surface on every way out of a function, a throw included.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The surface's pixels as RGBA bytes, whatever its own format.
Image ToImage(SDL_Surface* source) {
    Surface converted(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) throw Error(std::string("Could not convert pixels: ") + SDL_GetError());
    Image image(converted->w, converted->h);
    SDL_LockSurface(converted.get());
    const auto* rows = static_cast<const std::uint8_t*>(converted->pixels);
    // Copied row by row because SDL may pad its rows, while the image's lie end to end. With a
    // width of 3 and a pitch of 16, row 1 is read from byte 16 and written to byte 12.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.rgba.data() +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4,
                    rows + static_cast<std::ptrdiff_t>(y) * converted->pitch,
                    static_cast<std::size_t>(image.width) * 4);
    SDL_UnlockSurface(converted.get());
    return image;
}

// An SDL_RWops that appends whatever is written to a string.
struct StringWriter {
    // The string is held by pointer and must outlive the returned SDL_RWops. Null when SDL cannot
    // allocate one.
    static SDL_RWops* Open(std::string& out) {
        SDL_RWops* ops = SDL_AllocRW();
        if (!ops) return nullptr;
        ops->type = SDL_RWOPS_UNKNOWN;
        ops->hidden.unknown.data1 = &out;
        ops->hidden.unknown.data2 = nullptr; // the write position, as an offset
        ops->size = [](SDL_RWops* self) -> Sint64 { return static_cast<Sint64>(Text(self).size()); };
        ops->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
            const Sint64 size = static_cast<Sint64>(Text(self).size());
            // Anything but SET and CUR counts from the end: with 100 bytes written, an offset of
            // -8 gives 92.
            Sint64 at = whence == RW_SEEK_SET   ? offset
                        : whence == RW_SEEK_CUR ? Position(self) + offset
                                                : size + offset;
            if (at < 0) return SDL_SetError("seek before the start");
            // A position past the end is allowed; the next write then fills the gap with zero
            // bytes.
            SetPosition(self, at);
            return at;
        };
        ops->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        ops->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
            std::string& text = Text(self);
            const auto at = static_cast<std::size_t>(Position(self));
            const std::size_t bytes = size * count;
            // After a seek back a write may overlap what is there, so the string grows only by the
            // part that sticks out: 4 bytes at position 8 of 10 make it 12 long.
            if (text.size() < at + bytes) text.resize(at + bytes);
            std::memcpy(text.data() + at, data, bytes);
            SetPosition(self, static_cast<Sint64>(at + bytes));
            // SDL expects the number of objects written, not of bytes.
            return count;
        };
        ops->close = [](SDL_RWops* self) -> int {
            SDL_FreeRW(self);
            return 0;
        };
        return ops;
    }
    static std::string& Text(SDL_RWops* self) {
        return *static_cast<std::string*>(self->hidden.unknown.data1);
    }
    static Sint64 Position(SDL_RWops* self) {
        // The pointer field holds a plain number and is never dereferenced, which saves a separate
        // allocation for the position.
        return static_cast<Sint64>(reinterpret_cast<std::intptr_t>(self->hidden.unknown.data2));
    }
    static void SetPosition(SDL_RWops* self, Sint64 at) {
        self->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::intptr_t>(at));
    }
};
} // namespace

SdlImageServices::SdlImageServices(std::string fontFile) : _fontFile(std::move(fontFile)) {
    if (imageUsers++ == 0) IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0) {
        // The destructor does not run when a constructor throws, so the count is taken back here.
        if (--imageUsers == 0) IMG_Quit();
        throw Error(std::string("Could not start the font library: ") + TTF_GetError());
    }
}

SdlImageServices::~SdlImageServices() {
    // Fonts have to be closed before TTF_Quit ends the library they belong to.
    for (auto& [size, font] : _fonts) TTF_CloseFont(font);
    TTF_Quit();
    if (--imageUsers == 0) IMG_Quit();
}

Image SdlImageServices::DecodePng(std::string_view bytes) {
    // SDL_image would decode any format it knows whatever the type named, and allocate whatever size the file
    // claims: both are settled from the header first.
    CheckPngBeforeDecoding(bytes);
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) throw Error(std::string("Could not read the picture: ") + SDL_GetError());
    // The 1 hands `source` over to SDL_image, which closes it on failure too.
    Surface surface(IMG_LoadTyped_RW(source, 1, "PNG"));
    if (!surface) throw Error(std::string("Not a PNG picture: ") + IMG_GetError());
    return ToImage(surface.get());
}

std::string SdlImageServices::EncodePng(const Image& image) {
    if (image.Empty()) throw Error("An empty picture cannot be written as PNG");
    // Wraps the image's memory without copying it, so the surface must not outlive `image`. The
    // const_cast is there because SDL takes a writable pointer; saving only reads the pixels.
    Surface surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()),
                                                       image.width, image.height, 32, image.width * 4,
                                                       SDL_PIXELFORMAT_RGBA32));
    if (!surface) throw Error(std::string("Could not wrap the picture: ") + SDL_GetError());
    std::string png;
    SDL_RWops* target = StringWriter::Open(png);
    if (!target || IMG_SavePNG_RW(surface.get(), target, 1) != 0)
        throw Error(std::string("Could not encode the picture as PNG: ") + IMG_GetError());
    return png;
}

// The font stays this object's, so callers must not close it. A size that fails to open is not
// stored, and the next call tries again.
TTF_Font* SdlImageServices::FontOfSize(int pixelSize) {
    if (auto found = _fonts.find(pixelSize); found != _fonts.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(_fontFile.c_str(), pixelSize);
    if (!font) throw Error("Could not open the font " + _fontFile + ": " + TTF_GetError());
    _fonts.emplace(pixelSize, font);
    return font;
}

// The glyphs are white with their shape in the alpha, so a caller can tint them when drawing.
// Empty text returns before a font is opened.
Image SdlImageServices::RenderText(std::string_view utf8, int pixelSize, TextAlignment alignment) {
    if (utf8.empty()) return Image();
    TTF_Font* font = FontOfSize(pixelSize);
    // The alignment sticks to the font, which calls of the same size share, so it is set each
    // time.
    TTF_SetFontWrappedAlign(font, alignment == TextAlignment::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : alignment == TextAlignment::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                       : TTF_WRAPPED_ALIGN_RIGHT);
    // SDL_ttf needs a closing zero byte, which a string_view does not promise.
    const std::string text(utf8);
    // A wrap length of 0 breaks lines at '\n' only.
    Surface surface(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0));
    if (!surface) throw Error(std::string("Could not render text: ") + TTF_GetError());
    return ToImage(surface.get());
}

} // namespace platform
