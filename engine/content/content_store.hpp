#pragma once
// The game's content as data: templates (node trees with their components), scenes and config
// records, read from JSON files below one folder and checked once, when they are loaded.
//
// Files. Every .json file below the folder holds one item or several:
//   {"type": "Template", "root": NODE}                 a template
//   {"type": "Scene", "roots": [NODE, ...], "activate": ["path", ...]}
//   {"type": "<record type>", field: value, ...}       a config record (MergeConfig, Material, ...)
//   {"items": {"name": ITEM, ...}}                     several items in one file
// An item's id is its file's path below the folder without ".json" ("templates/cars/car"), with
// "#name" for an item of a file of several ("configs/cars#hp"). Files refer to items as "@" + id.
//
// A NODE: {"name": "Body", "position": [x, y, z], "rotation": [x, y, z] (degrees), "scale": [x, y, z]
// or s, "layer": "Cell", "active": false, "components": [COMPONENT, ...], "children": [NODE, ...]}
// (every key optional). With "template": "@templates/..." the node is that template's root, built in
// place; its own keys then override the root's name, pose, layer and flag, and its components and
// children come after the template's. Such a node may also carry "overrides": {"<node path in that
// template>": {name, pose, layer, active, "<ComponentType>" or "<ComponentType>[i]": {field: value,
// "enabled": b}, "components": [...], "children": [...]}}: values set anew inside what was built, and
// components and children added to its nodes. A template whose root is built so is a variant of the
// other one. A COMPONENT: {"type": "<component type>", "enabled": false, field: value, ...}. Node
// paths ("Body/Wheels", "." for the root) name nodes of the same template, the nodes of templates built
// in place included; a path written as a value, in an override too, starts at the root of the template
// the file describes. A reference of any kind written as null is none, on purpose (a required field
// written so counts as written). Keys starting with "$" are comments, among the named items of a file
// too.
//
// Any fault (a file that is not JSON, a key written twice in one object, a NUL byte, nesting deeper
// than kMaxContentDepth, a number beyond a double, an unknown type or field, a value of the wrong kind
// or outside its field's range, a reference that does not resolve, a required field left out, a
// template that contains itself, an override of what its template does not have, the name of a
// sprite, mesh or picture that neither this load nor the program gives) is reported once, with the
// file, the JSON pointer of the value and what was expected, and a misspelt name with the nearest
// valid ones; the load then fails as a whole. A .json file that is a symbolic link is read where it
// leads; one that leads nowhere or to something other than a file, a link to a folder, and a .json
// that is not a regular file (a pipe) are faults too.
// Once every file is read, every template made on its own at run time and every scene is checked
// against what its components need (engine/reflect/registry.hpp: Requires, RequiresBelow,
// RequiresAbove, MustBeSet, RootCarries); a template only ever built into others is checked as part
// of each of those. The format is described for designers in docs/content.md.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {
class Template;
class World;
}  // namespace engine

namespace engine::content {

// Arrays and objects nested deeper than this in a content file are a fault (the game's own files
// nest 14 deep).
inline constexpr int kMaxContentDepth = 64;

// "; did you mean 'X'?" (or 'X' or 'Y') with the valid names nearest to a misspelt one: a few edits
// away, the same but for case, or one holding the other; "" when none is near. For messages of the
// loader and of the checks made after it.
std::string DidYouMean(std::string_view wrong, const std::vector<std::string>& names);

struct LoadError {
    std::string file;     // below the content folder: "templates/cars/car.json"
    std::string pointer;  // the JSON pointer of the value at fault ("" for the whole file)
    std::string message;  // what was expected, and what was found
    // "templates/cars/car.json: /root/components/0/carConfig: ..."
    std::string ToString() const;
};

class ContentStore {
public:
    // Reads every .json file below root (in name order). Null, with every fault in errors, when any
    // file is at fault.
    static std::unique_ptr<ContentStore> Load(const std::filesystem::path& root, std::vector<LoadError>& errors);
    ~ContentStore();
    ContentStore(const ContentStore&) = delete;
    ContentStore& operator=(const ContentStore&) = delete;

    const std::filesystem::path& Root() const { return root_; }

    // By id, with or without the leading "@"; none when there is no such item of that kind.
    const Template* FindTemplate(std::string_view id) const;
    const void* FindRecord(std::string_view id, std::type_index type) const;
    template <class R>
    const R* Record(std::string_view id) const {
        return static_cast<const R*>(FindRecord(id, typeid(R)));
    }
    // A record to change before what uses it next reads it: for tools and tests that tune content
    // in place (whoever edits it restores it when others share the store).
    void* EditRecord(std::string_view id, std::type_index type);
    template <class R>
    R* Edit(std::string_view id) {
        return static_cast<R*>(EditRecord(id, typeid(R)));
    }
    bool HasScene(std::string_view id) const;
    // Builds the scene into the world: its roots go to the top of the scene one after the other (an
    // active root comes alive as it arrives), then the nodes of its "activate" list are switched on in
    // that order. beforeActivate, if given, runs in between. False, with an error logged, for an
    // unknown scene.
    bool BuildScene(std::string_view id, World& world, const std::function<void(World&)>& beforeActivate = {}) const;

    std::size_t ItemCount() const;
    std::vector<std::string> TemplateIds() const;

    // Where an item is written, for checks made after the load that need to name it: the file and the
    // item's JSON pointer ("" for a file of one item, "/items/NAME" else). None for an object that is no
    // item of this store (a record written inline in another one).
    struct Origin {
        std::string id, file, pointer;
    };
    std::optional<Origin> OriginOf(const void* record) const;
    std::optional<Origin> OriginOf(const Template* tmpl) const;
    // Every record of a type, in load order (files by name, items as written).
    std::vector<std::pair<Origin, const void*>> RecordsOf(std::type_index type) const;
    template <class R>
    std::vector<std::pair<Origin, const R*>> Records() const {
        std::vector<std::pair<Origin, const R*>> out;
        for (auto& [origin, object] : RecordsOf(typeid(R))) out.emplace_back(std::move(origin), static_cast<const R*>(object));
        return out;
    }
    // The nodes of a template or a scene that carry a component of the registered type name, as paths
    // of node names below the template's root (a scene's roots start the paths), in tree order. Empty
    // for an unknown item.
    std::vector<std::string> NodesWith(std::string_view id, std::string_view componentType) const;

    // A template or scene as the loader put it together, its variants' overrides and the templates built
    // in place with it included: one line per node (its path, pose, layer and flag) and per component
    // (its type and every field it was given, by name), in tree order. Empty for an unknown item.
    std::string Describe(std::string_view id) const;

    struct Impl;  // the loaded items (content_store.cpp)

private:
    explicit ContentStore(std::filesystem::path root);
    std::filesystem::path root_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::content
