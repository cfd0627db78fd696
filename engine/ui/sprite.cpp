/*
 * Holds sprite styles and picture painters in two maps keyed by name, kept in one function-local
 * static that the library's functions share. Lookups hand out pointers into those maps, or null
 * for an unknown name. The static objects at the end run at start-up: they add two name kinds to
 * the type registry and describe the "Sprite" record, whose load hook copies a checked style into
 * the library. Styles and painters raise the same revision, so a change to either makes a
 * renderer's remembered number stale.
 */
#include "engine/ui/sprite.hpp"

#include <map>

#include "engine/reflect/registry.hpp"

namespace engine {
namespace {
struct Library {
    std::map<std::string, std::unique_ptr<SpriteStyle>, std::less<>> styles;
    std::map<std::string, SpritePainter, std::less<>> painters;
    std::uint64_t revision = 0;
};
// Built on the first call, so code that registers from another static initialiser finds the maps
// ready whatever the start-up order.
Library& Get() {
    static Library library;
    return library;
}
}  // namespace

void SpriteLibrary::Register(std::string name, SpriteStyle style) {
    Library& lib = Get();
    // A new name gets a null slot here, which is how the next line tells a first registration from
    // a replacement.
    auto& slot = lib.styles[std::move(name)];
    if (slot) *slot = std::move(style);  // the same address: a renderer's cache keyed by it stays valid
    else slot = std::make_unique<SpriteStyle>(std::move(style));
    // Registering one name twice leaves one style but adds 2 to the revision.
    ++lib.revision;
}

const SpriteStyle* SpriteLibrary::Find(std::string_view name) {
    const Library& lib = Get();
    auto it = lib.styles.find(name);
    return it == lib.styles.end() ? nullptr : it->second.get();
}

std::uint64_t SpriteLibrary::Revision() { return Get().revision; }

void SpriteLibrary::RegisterPainter(std::string name, SpritePainter painter) {
    // Assigning into an existing map entry keeps its address, so a pointer got earlier from
    // FindPainter then calls the newer painter.
    Get().painters[std::move(name)] = std::move(painter);
    ++Get().revision;
}

const SpritePainter* SpriteLibrary::FindPainter(std::string_view name) {
    const Library& lib = Get();
    auto it = lib.painters.find(name);
    return it == lib.painters.end() ? nullptr : &it->second;
}

namespace {
// Sprites are the content's own; pictures are painted by the program's code.
const bool kSpriteNames = [] {
    reflect::TypeRegistry::Get().AddNameKind({"sprite", "the name of a \"Sprite\" record", nullptr});
    reflect::TypeRegistry::Get().AddNameKind(
        {"picture", "one the program paints", [](std::string_view name) { return SpriteLibrary::FindPainter(name) != nullptr; }});
    return true;
}();
const reflect::EnumType<SpriteShape> kSpriteShape{"SpriteShape",
                                                  {{"RoundedRect", SpriteShape::RoundedRect}, {"Circle", SpriteShape::Circle}, {"Picture", SpriteShape::Picture}}};
const reflect::RecordType<SpriteStyle> kSprite{"Sprite", [](auto& f) {
    f.Field("name", &SpriteStyle::name)
            .Required()
            .Defines("sprite")
            .Field("shape", &SpriteStyle::shape)
            .Field("cornerRadius", &SpriteStyle::cornerRadius)
            .Field("topColor", &SpriteStyle::topColor)
            .Field("bottomColor", &SpriteStyle::bottomColor)
            .Field("borderColor", &SpriteStyle::borderColor)
            .Field("borderWidth", &SpriteStyle::borderWidth)
            .Field("depth", &SpriteStyle::depth)
            .Field("depthColor", &SpriteStyle::depthColor)
            .Field("shadowColor", &SpriteStyle::shadowColor)
            .Field("shadowSize", &SpriteStyle::shadowSize)
            .Field("shadowOffset", &SpriteStyle::shadowOffset)
            .Field("trackColor", &SpriteStyle::trackColor)
            .Field("shine", &SpriteStyle::shine)
            .Field("picture", &SpriteStyle::picture)
            .Names("picture")
            .Field("pictureWidth", &SpriteStyle::pictureWidth).Range(1, 2048)
            .Field("pictureHeight", &SpriteStyle::pictureHeight).Range(1, 2048);
    // Loading the record is what puts the style in the library.
    f.OnLoaded([](SpriteStyle& s) {
        // Both checks return before Register, so a rejected record neither replaces a style nor
        // moves the revision.
        if (s.name.empty()) return std::string("name: a sprite needs a name");
        if (s.shape == SpriteShape::Picture && s.picture.empty()) return std::string("picture: a picture sprite names the painter of its picture");
        SpriteLibrary::Register(s.name, s);
        return std::string();
    });
}};
}  // namespace

}  // namespace engine
