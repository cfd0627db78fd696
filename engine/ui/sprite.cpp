#include "engine/ui/sprite.hpp"

#include <map>

namespace engine {
namespace {
struct Library {
    std::map<std::string, std::unique_ptr<SpriteStyle>, std::less<>> styles;
    std::uint64_t revision = 0;
};
Library& Get() {
    static Library library;
    return library;
}
}  // namespace

void SpriteLibrary::Register(std::string name, SpriteStyle style) {
    Library& lib = Get();
    auto& slot = lib.styles[std::move(name)];
    if (slot) *slot = std::move(style);  // the same address: a renderer's cache keyed by it stays valid
    else slot = std::make_unique<SpriteStyle>(std::move(style));
    ++lib.revision;
}

const SpriteStyle* SpriteLibrary::Find(std::string_view name) {
    const Library& lib = Get();
    auto it = lib.styles.find(name);
    return it == lib.styles.end() ? nullptr : it->second.get();
}

std::uint64_t SpriteLibrary::Revision() { return Get().revision; }

}  // namespace engine
