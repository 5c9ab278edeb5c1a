/*
 * Keeps a list of textures loaded with the component and puts one of them, chosen by index, on a
 * sprite renderer below a holder object. Content fixes the list's order, and the method is also
 * registered by name, so that callers which know only the name can reach it.
 */
#include "app/SetSprites.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/SpriteRenderer.h"

#include <string>

void SetSprites::SetSpriteToRendererDDDDDDDDDDDDDDDDD(int index) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. A bad index fails even when there is no holder.
    if (index < 0 || static_cast<std::size_t>(index) >= _sprites.size())
        throw platform::Error("SetSprites on '" + Object().Path() + "' has no sprite " +
                              std::to_string(index));
    platform::SceneObject* holder = _rocketHolder.Get();
    if (!holder) return;
    // Only the holder's children are searched, so a renderer on the holder itself is passed over.
    for (platform::SceneObject* child : holder->Children())
        if (auto* renderer = child->GetComponentInChildren<platform::SpriteRenderer>()) {
            renderer->SetSprite(_sprites[static_cast<std::size_t>(index)]);
            return;
        }
}

void SetSprites::Register(platform::ComponentRegistry& registry) {
    registry.Register<SetSprites>("SetSprites", [](SetSprites& setSprites, platform::FieldReader& fields) {
        std::vector<std::string> names;
        fields.Require("_sprites", names);
        for (const std::string& name : names) {
            // Textures are looked up while content is read, so a misspelt name fails at load and
            // not in play. Order gives the index: for RocketLoaded, RocketEmpty, 0 is the loaded
            // picture and 1 the empty one.
            auto texture = platform::Engine::Current().Graphics().GetTexture(name);
            if (!texture) fields.Fail("_sprites", "no texture '" + name + "'");
            setSprites._sprites.push_back(std::move(texture));
        }
        fields.Require("_rocketHolder", setSprites._rocketHolder);
    });
    registry.Methods().Add("SetSpriteToRendererDDDDDDDDDDDDDDDDD", &SetSprites::SetSpriteToRendererDDDDDDDDDDDDDDDDD);
}
