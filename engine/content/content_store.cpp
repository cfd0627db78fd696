/*
 * Loads the .json files under a folder into templates, scenes and records, and returns a store
 * only when the load added no fault. StrictReader turns each file into a document and
 * Loader::AddFile registers its items by id; once all files are in, Loader::Compile reads the
 * items, so a reference may point into any file. A template or scene becomes a Plan, a flat list
 * of nodes that BuildPlan replays into live nodes. Faults go into one list with file and JSON
 * pointer, so one load can tell many. Items point into the parsed documents during the load, and
 * those pointers are cleared at its end.
 */
#include "engine/content/content_store.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/layers.hpp"
#include "engine/reflect/registry.hpp"

namespace engine::content {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using reflect::Kind;

// ------------------------------------------------------------------------------------------------
// A template (or a scene) as a flat list of nodes in depth-first order, each with its components
// and their field values, ready to be copied into fresh nodes.

struct PlanComponent {
    // Borrowed from the type registry. Besides naming the type it gives make(), which BuildPlan
    // calls for a fresh component each time the plan is built.
    const reflect::ComponentInfo* info = nullptr;
    bool enabled = true;
    // Holds just the fields that were written, one entry for each. A field left out is not
    // assigned at all, so it keeps what make() gave it.
    std::vector<std::pair<const reflect::FieldInfo*, reflect::Value>> fields;
    // Where it is written, while the content loads (an index into the loader's list), and whether it
    // came into this plan with a template built in place.
    int origin = -1;
    // Used for messages alone: a fault in a copied component also says in which item and at which
    // node it showed up.
    bool copied = false;
    // Fields an override set, with where (an index into the same list): a fault of the value is told there.
    std::vector<std::pair<const reflect::FieldInfo*, int>> overridden;
};

struct PlanNode {
    int parent = -1;
    std::string name;
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 scale{1.f};
    int layer = 0;
    bool active = true;
    std::vector<PlanComponent> components;
};

// Nodes refer to each other by index, not by pointer, so a plan can be copied into another by
// adding an offset (CopyPlan) and built many times over.
struct Plan {
    std::vector<PlanNode> nodes;
    bool sceneRoot = false;    // node 0 stands for the scene and is not built
    std::vector<int> activate;  // scenes: switched on in this order once the roots are in
};

// Runs for the root handed to a template as well, so the pose, layer and flag written for node 0
// are set on that node. The name is not set here: a node gets it when it is created.
void ApplyNode(const PlanNode& p, Node& n) {
    n.SetLocalPosition(p.position);
    n.SetLocalRotation(p.rotation);
    n.SetLocalScale(p.scale);
    if (p.layer != n.Layer()) n.SetLayer(p.layer);
    n.SetActive(p.active);
}

// Every node of the plan but those already in context.nodes (the root a template is built into),
// then every component, then every field: references to nodes and components of the same tree can
// point anywhere in it.
void BuildPlan(const Plan& plan, reflect::BuildContext& context, World& world, std::vector<std::unique_ptr<Node>>* sceneRoots) {
    const std::size_t n = plan.nodes.size();
    // Entries already there are kept. A template comes with its root in slot 0, so just the others
    // are made; a scene comes with no entries, so all slots start as null.
    context.nodes.resize(n, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        const PlanNode& p = plan.nodes[i];
        if (!context.nodes[i]) {
            if (p.parent < 0) continue;  // a scene's stand-in root
            Node* parent = context.nodes[static_cast<std::size_t>(p.parent)];
            if (parent) {
                context.nodes[i] = world.CreateNode(p.name, parent);
            } else {
                // sceneRoots may be null for a template: its node 0 is given, so none of its nodes
                // finds a null parent and this branch is not reached.
                sceneRoots->push_back(world.CreateDetached(p.name));
                // The slot keeps a plain pointer while sceneRoots owns the node. The vector may
                // move its unique_ptrs as it grows, but the nodes stay where they are.
                context.nodes[i] = sceneRoots->back().get();
            }
        }
        ApplyNode(p, *context.nodes[i]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        Node* node = context.nodes[i];
        if (!node) continue;
        for (const PlanComponent& c : plan.nodes[i].components) {
            Component* made = node->AddComponent(c.info->make());
            if (!c.enabled) made->SetEnabled(false);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        Node* node = context.nodes[i];
        if (!node) continue;
        // Component k of the plan is taken to be component k of the node. That holds as long as
        // they were added above in the plan's order to a node that carried none before.
        for (std::size_t k = 0; k < plan.nodes[i].components.size(); ++k)
            for (const auto& [field, value] : plan.nodes[i].components[k].fields) field->assign(node->ComponentAt(k), value, &context);
    }
}

// The demangler returns memory from malloc, hence the free, which does nothing for null. When the
// name cannot be demangled the raw one is used, so a message still has something to show.
std::string Pretty(const std::type_index& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

// Keeps a quoted value to 60 bytes: a longer one is cut to 57 and gets three dots. Without it a
// wrong value such as a whole object would fill the message.
std::string Short(const Json& j) {
    std::string s = j.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

// The escaping of JSON Pointer, where '/' parts the steps: the key "a/b~c" becomes "a~1b~0c". A
// key put into a pointer without this could be read as two steps.
std::string Escape(std::string_view token) {
    std::string out;
    for (char c : token) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// An empty list gives "none", so sentences such as "it carries none" read well without a case of
// their own.
std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

// "line 3, column 14" of the byte at `offset`.
std::string LineAndColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Builds a file's document as nlohmann's own reader would, but refuses what that reader lets through
// or cannot survive: a key written twice in one object (the last would win unseen), a NUL character
// in a text or key (names are compared and printed as C strings), and nesting deeper than
// kMaxContentDepth (whatever walks a document recursively, its printing included, would overflow the
// stack). Every refusal, and every fault of the JSON itself (a number beyond a double included), is
// one message with the JSON pointer of the value it is in.
class StrictReader final : public nlohmann::json_sax<Json> {
public:
    // Keeps a view of the text and a reference to the root, so both must outlive the reader. In
    // each callback false stops the parse; the fault is then in Pointer() and Message().
    StrictReader(std::string_view text, Json& root) : text_(text), root_(root) {}

    bool null() override { return Add(Json(nullptr)); }
    bool boolean(bool value) override { return Add(Json(value)); }
    bool number_integer(number_integer_t value) override { return Add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Add(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return Add(Json(value)); }
    bool string(string_t& value) override {
        if (value.find('\0') != std::string::npos) return Refuse(Here(), "a text holds a NUL character (\\u0000)");
        return Add(Json(std::move(value)));
    }
    bool binary(binary_t&) override { return Refuse(Here(), "binary values are not JSON text"); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool key(string_t& name) override {
        if (const std::size_t nul = name.find('\0'); nul != std::string::npos) {
            std::string shown = name;
            // Each NUL is spelt out in the pointer, so the key can be read in the message. The
            // search goes on from the place just replaced, where no NUL is left.
            for (std::size_t at = nul; at != std::string::npos; at = shown.find('\0', at)) shown.replace(at, 1, "\\u0000");
            return Refuse(pointers_.back() + "/" + Escape(shown), "a key holds a NUL character (\\u0000)");
        }
        // A key can only come inside an object, so open_ is not empty here. A member is stored as
        // soon as its value starts, so an earlier one of the same name is found even if its value
        // was a container.
        if (open_.back()->contains(name))
            return Refuse(pointers_.back() + "/" + Escape(name), "the key '" + name + "' is written twice in this object; write it once");
        // One string is enough for all depths: Place uses the key before a nested object can bring
        // its own, and after that object closes the next thing its parent gets is a new key.
        key_ = std::move(name);
        awaitingValue_ = true;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
        // A number too large for a double reads as one only by turning infinite.
        if (e.id == 406) return Refuse(Here(), "the number " + token + " is too large (numbers go up to about 1.8e308)");
        // The reader tells how many bytes it has read, so the byte at fault is one before that; 0
        // stays 0, as the subtraction would wrap around.
        return Refuse(Here(), std::string("is not JSON: ") + e.what() + " (" + LineAndColumn(text_, position > 0 ? position - 1 : 0) + ")");
    }

    const std::string& Pointer() const { return errorPointer_; }
    const std::string& Message() const { return message_; }

private:
    // The pointer of the value being read: the member after the last key, or the next element; between
    // the members of an object, the object's.
    std::string Here() const {
        // The document itself has the empty pointer. For {"a": [1, 2]} at the 2, the innermost
        // container is the array with one element so far, so the result is "/a" plus "/1".
        if (open_.empty()) return "";
        const Json& container = *open_.back();
        if (container.is_object()) return awaitingValue_ ? pointers_.back() + "/" + Escape(key_) : pointers_.back();
        return pointers_.back() + "/" + std::to_string(container.size());
    }
    // Stores the value where the reading stands and returns its final address, which Open keeps so
    // that later values go into the stored container and not into a copy.
    Json* Place(Json value) {
        awaitingValue_ = false;
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        return &(container[key_] = std::move(value));
    }
    bool Add(Json value) {
        Place(std::move(value));
        return true;
    }
    bool Open(Json container) {
        const std::string at = Here();
        // Checked before the container is stored. With a limit of 2, [[1]] would pass, and the
        // third bracket of [[[1]]] would be refused at "/0/0". Plain values do not count towards
        // the depth.
        if (open_.size() >= static_cast<std::size_t>(kMaxContentDepth))
            return Refuse(at, "the value nests deeper than " + std::to_string(kMaxContentDepth) + " arrays and objects");
        // Arrays and objects move their elements as they grow, yet the pointers in open_ stay
        // good: a container gets no new member while one inside it is still open, so an open one
        // does not move.
        open_.push_back(Place(std::move(container)));
        pointers_.push_back(at);
        return true;
    }
    bool Close() {
        open_.pop_back();
        pointers_.pop_back();
        return true;
    }
    // Returns false so that a callback can record the fault and stop the parse in one statement.
    // There is room for one fault, which is enough as the parse ends with it.
    bool Refuse(std::string pointer, std::string message) {
        errorPointer_ = std::move(pointer);
        message_ = std::move(message);
        return false;
    }

    std::string_view text_;
    Json& root_;
    std::vector<Json*> open_;            // the containers being read, outermost first
    std::vector<std::string> pointers_;  // their pointers
    std::string key_;
    bool awaitingValue_ = false;  // a key has been read, its value not yet
    std::string errorPointer_;
    std::string message_;
};

// "a Cell", "an EnemySpawnStruct".
std::string A(const std::string& name) {
    // Looks for capital vowels, as type names start with a capital. An empty name is treated as a
    // consonant and gives "a " alone.
    const char c = name.empty() ? 'x' : name.front();
    const bool acronym = name.size() > 1 && name[1] >= 'A' && name[1] <= 'Z';  // "a UIRect"
    return (c == 'A' || c == 'E' || c == 'I' || c == 'O' || (c == 'U' && !acronym) ? "an " : "a ") + name;
}

// Changes just the letters A to Z and leaves other bytes as they are, so it does not depend on the
// locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits (a letter added, dropped, changed, or two neighbours swapped) from one name to the other,
// ignoring case.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // Three rows of the usual table are enough: previous is the row for one letter less of a,
    // before for two letters less, which a swap of neighbours needs. For "naem" and "name" the
    // last cell finds the swap and takes before[2] + 1 = 1, where two changed letters would cost
    // 2.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    // Row 0: making the first j letters of b out of nothing takes j additions.
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // Two swaps move the rows up without copying: previous becomes before, current becomes
        // previous, and the oldest row is written over in the next turn.
        before.swap(previous);
        previous.swap(current);
    }
    // After the last swap the finished row is in previous. With an empty a the loop does not run
    // and row 0 answers: the length of b.
    return previous[b.size()];
}

// A search that ignores case. An empty needle is found in anything, so DidYouMean asks for at
// least 4 letters before it uses this.
bool Holds(std::string_view haystack, std::string_view needle) {
    if (needle.size() > haystack.size()) return false;
    for (std::size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && Lower(haystack[i + k]) == Lower(needle[k])) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

}  // namespace

// "; did you mean 'X'?" with the valid names nearest to a misspelt one (a few edits away, the same
// but for case, or one holding the other), or "" when none is near.
std::string DidYouMean(std::string_view wrong, const std::vector<std::string>& names) {
    if (wrong.empty()) return "";
    // Short names allow fewer edits, or nearly all short names would look alike: up to 3 letters
    // one edit, up to 7 two, longer ones three.
    const std::size_t limit = wrong.size() <= 3 ? 1 : wrong.size() <= 7 ? 2 : 3;
    std::vector<std::pair<std::size_t, const std::string*>> near;
    for (const std::string& name : names) {
        // A name equal to the wrong one is no help. It can occur, as when a component type is
        // already in the list but the fault lies elsewhere.
        if (name == wrong) continue;
        std::size_t d = EditDistance(wrong, name);
        // A name that holds the other is kept however far apart they are, but at limit + 1, behind
        // all that are a few edits away. "Renderer" is 4 edits from "MeshRenderer", over its limit
        // of 3, and is still suggested with a distance of 4.
        if (d > limit && ((wrong.size() >= 4 && Holds(name, wrong)) || (name.size() >= 4 && Holds(wrong, name)))) d = limit + 1;
        else if (d > limit) continue;
        near.emplace_back(d, &name);
    }
    if (near.empty()) return "";
    // Stable, so names equally near stay in the caller's order and the message is the same each
    // time.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out = "; did you mean ";
    const std::size_t shown = std::min<std::size_t>(near.size(), 3);
    // Three names read "'A', 'B' or 'C'", two read "'A' or 'B'". No more than three are shown, the
    // nearest first.
    for (std::size_t i = 0; i < shown; ++i) out += (i == 0 ? "" : i + 1 == shown ? " or " : ", ") + ("'" + *near[i].second + "'");
    return out + "?";
}

// The pointer is left out when empty, which is the case for a fault of the file as a whole or of
// its outermost value.
std::string LoadError::ToString() const {
    std::string s = file;
    if (!pointer.empty()) s += ": " + pointer;
    return s + ": " + message;
}

// ------------------------------------------------------------------------------------------------

struct Item {
    enum class Kind { Template, Scene, Record };
    Kind kind = Kind::Record;
    // The file's path without ".json", and for a file of several items "#" and the item's name
    // after it. References give it with an '@' in front.
    std::string id;
    std::string file;
    std::string pointer;  // of the item in its file ("" or "/items/<name>")
    // Points into the parsed document, which lives only as long as the load. Load sets it back to
    // null before it returns.
    const Json* source = nullptr;

    // Templates and scenes.
    std::shared_ptr<Plan> plan;
    // Its build function holds a plain pointer to this Item and reads plan when it runs. Items are
    // owned through unique_ptr, so that address stays the same while the list grows.
    std::unique_ptr<Template> tmpl;
    int state = 0;  // 0 not compiled, 1 compiling (a second visit is a cycle), 2 compiled
    // Set when compiling the item added a fault. Later checks pass over such an item, so that one
    // mistake does not bring a trail of others.
    bool failed = false;
    // Built in place in another template, and named by a template reference (so made at run time on
    // its own). A template only ever built into others need not be whole: those it is built into are
    // checked against what its components need.
    bool nested = false;
    bool referenced = false;

    // Records.
    const reflect::RecordInfo* record = nullptr;
    // Made as soon as the item is registered and filled in place later. A reference can so take
    // the address before the fields are read, whatever the order of the files.
    std::shared_ptr<void> object;
};

struct ContentStore::Impl {
    // In the order of loading, which follows the sorted file names. This list owns the items, and
    // byId points to them.
    std::vector<std::unique_ptr<Item>> items;
    std::unordered_map<std::string, Item*> byId;
    // Records written in place inside a field have no id, so this list keeps them alive. During a
    // load entry i belongs to inlineWhere_[i] of the Loader; the two must grow together.
    std::vector<std::pair<const reflect::RecordInfo*, std::shared_ptr<void>>> inlineRecords;

    Item* Find(std::string_view id) const {
        // The '@' may be there or not, so both a reference out of a file and a bare id from code
        // find the item.
        if (!id.empty() && id.front() == '@') id.remove_prefix(1);
        auto it = byId.find(std::string(id));
        return it == byId.end() ? nullptr : it->second;
    }
};

namespace {

struct Where {
    // A reference, so the string must outlive the Where. Those kept in inlineWhere_ refer to
    // Item::file, which lives as long as the store.
    const std::string& file;
    std::string pointer;
    // Keys are escaped here, and an index needs no escaping. Each call makes a longer copy, so a
    // caller can hand out places below its own without changing it.
    Where At(std::string_view key) const { return Where{file, pointer + "/" + Escape(key)}; }
    Where At(std::size_t index) const { return Where{file, pointer + "/" + std::to_string(index)}; }
};

class Loader {
public:
    // AddFile is called for all files first and Compile once after them: Compile looks references
    // up among the registered items, and one added later would be reported as missing.
    Loader(ContentStore::Impl& impl, std::vector<LoadError>& errors) : impl_(impl), errors_(errors) {}

    // Just notes the fault. It does not stop anything, so the caller itself must skip or return.
    void Fail(const Where& w, std::string message) { errors_.push_back(LoadError{w.file, w.pointer, std::move(message)}); }

    // The document must stay where it is until Compile is done, as the items keep pointers to
    // their part of it.
    void AddFile(const std::string& file, const Json& doc) {
        const Where w{file, ""};
        if (!doc.is_object()) {
            Fail(w, "a content file holds an object (an item with \"type\", or \"items\"), not " + Short(doc));
            return;
        }
        // Cutting five characters is right because Load passes on only files whose extension is
        // ".json": "configs/a.json" gives "configs/a".
        const std::string stem = file.substr(0, file.size() - 5);  // without ".json"
        if (doc.contains("items")) {
            for (const auto& [key, value] : doc.items())
                if (key != "items" && !IsComment(key)) Fail(w.At(key), "a file of several items has only \"items\"; move '" + key + "' into an item");
            const Json& items = doc["items"];
            if (!items.is_object()) {
                Fail(w.At("items"), "\"items\" is an object of named items, not " + Short(items));
                return;
            }
            // In "ui/hud.json" an item "bar" gets the id "ui/hud#bar" and the name "bar". Names
            // that start with '$' are comments and make no item.
            for (const auto& [name, item] : items.items())
                if (!IsComment(name)) AddItem(w.At("items").At(name), stem + "#" + name, name, item);
        } else {
            // A file with a single item uses its path as the id and the last part of it as the
            // name: "units/tank" is named "tank".
            const std::size_t slash = stem.find_last_of('/');
            AddItem(w, stem, slash == std::string::npos ? stem : stem.substr(slash + 1), doc);
        }
    }

    // Three stages. First each item is read, where a template may compile others on the way. Then
    // records run their own hooks on finished fields. Last come the checks that need the results
    // of the whole load. A fault in one stage does not keep the next from running.
    void Compile() {
        for (auto& item : impl_.items) {
            switch (item->kind) {
                case Item::Kind::Template: CompileTemplate(*item); break;
                case Item::Kind::Scene: CompileScene(*item); break;
                case Item::Kind::Record: CompileRecord(*item); break;
            }
        }
        // Every record has its fields now, so a check may look at the records it refers to.
        // A record whose fields did not all read is at fault already: its checks would only see the gaps.
        for (auto& item : impl_.items)
            if (item->kind == Item::Kind::Record && !item->failed && item->record->loaded)
                if (std::string problem = item->record->loaded(item->object.get()); !problem.empty())
                    Fail(Where{item->file, item->pointer}, item->record->name + ": " + problem);
        // A loop of its own, so that the loaded hooks of all sound named records have run before
        // the first checked hook looks at any of them.
        for (auto& item : impl_.items)
            if (item->kind == Item::Kind::Record && !item->failed && item->record->checked) {
                const Where w{item->file, item->pointer};
                // The hook may report several faults. Its pointers start at the record, so the
                // place of the record in its file is put in front of each.
                item->record->checked(item->object.get(), [&](const std::string& pointer, const std::string& message) {
                    Fail(Where{w.file, w.pointer + pointer}, item->record->name + ": " + message);
                });
            }
        // Records written in place have their turn after the named ones, so a named record's hooks
        // run before those of the records inside it. Within this list the inner ones stand before
        // the outer, as they are finished first.
        for (std::size_t i = 0; i < impl_.inlineRecords.size(); ++i) {
            const auto& [info, object] = impl_.inlineRecords[i];
            if (info->loaded)
                if (std::string problem = info->loaded(object.get()); !problem.empty())
                    Fail(inlineWhere_[i], info->name + ": " + problem);
            if (info->checked)
                info->checked(object.get(), [&, i = i, info = info](const std::string& pointer, const std::string& message) {
                    Fail(Where{inlineWhere_[i].file, inlineWhere_[i].pointer + pointer}, info->name + ": " + message);
                });
        }
        // These wait until here because names may be given in any item, and a template's root or
        // needs can be judged only when its plan is complete.
        CheckNames();
        CheckTemplateRoots();
        CheckNeeds();
    }

private:
    // A key that starts with '$' is a note for people, such as "$why". Each loop over keys skips
    // it, so it may stand in an item, a node, a component or a struct.
    static bool IsComment(std::string_view key) { return !key.empty() && key.front() == '$'; }

    // A sprite, a mesh or a picture named where nothing gives that name would be drawn as a blank
    // rectangle, or not at all, and nothing else would tell: every name is checked once the whole load
    // has given its own (in any file, in any order).
    void CheckNames() {
        for (const NameUse& use : nameUses_) {
            // What the content gives itself comes first, then the names the program has built in.
            // Only when both fail is the use a fault, told at the place where the name was
            // written.
            const auto given = namesGiven_.find(use.kind);
            if (given != namesGiven_.end() && given->second.count(use.name)) continue;
            const reflect::NameKind* kind = reflect::TypeRegistry::Get().FindNameKind(use.kind);
            if (kind && kind->builtIn && kind->builtIn(use.name)) continue;
            const Where w{use.file, use.pointer};
            if (!kind) Fail(w, "names a " + std::string(use.kind) + ", a kind of name the program does not know (it is not registered)");
            else Fail(w, "no " + kind->kind + " is named '" + use.name + "' (a " + kind->kind + "'s name is " + kind->givenBy + ")");
        }
    }

    // Registers the item without reading its contents, since those may refer to items that are not
    // registered yet. What others need to point at, the Template or the record object, is already
    // made here.
    void AddItem(const Where& w, const std::string& id, const std::string& name, const Json& j) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            Fail(w, "an item is an object with a \"type\" (\"Template\", \"Scene\" or a record type), not " + Short(j));
            return;
        }
        const std::string type = j["type"].get<std::string>();
        auto item = std::make_unique<Item>();
        item->id = id;
        item->file = w.file;
        item->pointer = w.pointer;
        item->source = &j;
        if (type == "Template") {
            item->kind = Item::Kind::Template;
            item->plan = std::make_shared<Plan>();
            // The template needs its root's name now, long before the root is laid out. A "root"
            // or "name" of the wrong kind is passed over here; it is reported when the template is
            // compiled.
            std::string rootName = name;
            if (j.contains("root") && j["root"].is_object() && j["root"].contains("name") && j["root"]["name"].is_string())
                rootName = j["root"]["name"].get<std::string>();
            // The function may run long after the load, so it captures the Item and not the plan's
            // contents, which are still empty now. The unique_ptr is moved into the list below,
            // but the Item it owns does not move.
            Item* self = item.get();
            item->tmpl = std::make_unique<Template>(rootName, [self](Node& root) {
                reflect::BuildContext context;
                context.nodes.push_back(&root);
                BuildPlan(*self->plan, context, root.GetWorld(), nullptr);
            });
        } else if (type == "Scene") {
            item->kind = Item::Kind::Scene;
            item->plan = std::make_shared<Plan>();
        } else if (const reflect::RecordInfo* info = reflect::TypeRegistry::Get().Record(type)) {
            item->kind = Item::Kind::Record;
            item->record = info;
            // An object with its default values for now. CompileRecord fills this same object, so
            // addresses taken before that stay right.
            item->object = info->make();
        } else {
            std::vector<std::string> types{"Template", "Scene"};
            for (const auto& r : reflect::TypeRegistry::Get().Records()) types.push_back(r->name);
            Fail(w.At("type"), "no record type is named '" + type + "'" + DidYouMean(type, types) + "; an item is a \"Template\", a \"Scene\" or one of: " + RecordNames());
            return;
        }
        // Ids are built from paths, yet two can meet: the file "a#b.json" and the item "b" in
        // "a.json" both give "a#b". The first one stays and this one is dropped.
        if (impl_.byId.count(id)) {
            Fail(w, "the id '" + id + "' is taken by another item");
            return;
        }
        // The plain pointer is taken before the item is moved away on the next line; the other way
        // round it would be null.
        impl_.byId[id] = item.get();
        impl_.items.push_back(std::move(item));
    }

    static std::string RecordNames() {
        std::vector<std::string> names;
        for (const auto& r : reflect::TypeRegistry::Get().Records()) names.push_back(r->name);
        std::sort(names.begin(), names.end());
        return Join(names);
    }

    // --- records -----------------------------------------------------------------------------------

    void CompileRecord(Item& item) {
        const std::size_t errorsBefore = errors_.size();
        ReadRecordFields(*item.record, item.object.get(), *item.source, Where{item.file, item.pointer});
        // Any fault added since the count was taken came from this record or from one written
        // inside it, so comparing the counts is enough.
        item.failed = errors_.size() != errorsBefore;
    }

    void ReadRecordFields(const reflect::RecordInfo& info, void* object, const Json& j, const Where& w) {
        std::string missing;
        const std::vector<const reflect::FieldInfo*> fields = reflect::TypeRegistry::Get().AllFields(info, &missing);
        std::vector<bool> seen(fields.size(), false);
        for (const auto& [key, value] : j.items()) {
            if (key == "type" || IsComment(key)) continue;
            const int index = FieldIndex(fields, key);
            if (index < 0) {
                Fail(w.At(key), A(info.name) + " has no field '" + key + "'; its fields are: " + FieldNames(fields) + DidYouMean(key, NamesOf(fields)));
                continue;
            }
            // Marked before the value is read: a field with a wrong value is reported for that and
            // not also as missing.
            seen[static_cast<std::size_t>(index)] = true;
            reflect::Value v;
            const reflect::FieldInfo& field = *fields[static_cast<std::size_t>(index)];
            // The steps go from left to right and each reports its own fault, so a value is told
            // about once. It is assigned only when all agree. There is no plan and no build
            // context, as a record has no nodes to refer to.
            if (Parse(value, field.shape, v, w.At(key), nullptr) && InBounds(field, v, w.At(key)) && CheckSet(field, &v, info.name, w.At(key)))
                field.assign(object, v, nullptr);
        }
        CheckRequired(fields, seen, info.name, w);
    }

    // --- templates and scenes ---------------------------------------------------------------------

    struct Pending {
        // Indexes and not pointers: the node and component vectors keep growing while the tree is
        // laid out, which would leave pointers into them dangling. The JSON does not change, so
        // pointing at it is fine.
        int node;
        int component;
        const Json* source;
        std::string pointer;
    };
    // One field of a component built in place, set anew by an override.
    struct PendingField {
        // Kept apart from the components, as these must be applied after them. The field is
        // already looked up and known to exist on that component's type.
        int node;
        int component;
        const reflect::FieldInfo* field;
        const Json* source;
        std::string pointer;
    };
    // What is read once a whole tree is laid out, when every node a value names is known.
    struct Pendings {
        std::vector<Pending> components;
        std::vector<PendingField> fields;
    };

    // Compiles a template once, whether Compile gets to it first or another template asks for it.
    // Returns true when its plan can be copied. The faults have then been told, so a caller that
    // gets false has nothing to add.
    bool CompileTemplate(Item& item) {
        if (item.state == 2) return !item.failed;
        const Where w{item.file, item.pointer};
        if (item.state == 1) return false;  // a loop: reported where it closes (Layout)
        item.state = 1;
        // The chain of templates now being compiled. Layout uses it to spell out a loop, so each
        // push needs its pop below.
        compiling_.push_back(&item);
        const std::size_t errorsBefore = errors_.size();
        const Json& j = *item.source;
        for (const auto& [key, value] : j.items())
            if (key != "type" && key != "root" && !IsComment(key))
                Fail(w.At(key), "a template has only \"root\"; '" + key + "' is not known" + DidYouMean(key, {"root"}));
        if (!j.contains("root")) {
            Fail(w, "a template needs a \"root\" node");
        } else {
            Pendings pending;
            Layout(j["root"], w.At("root"), -1, *item.plan, pending);
            // Without a name of its own the root takes that of the Template, so plan and Template
            // agree, even where the root is itself built from another template. The list is empty
            // if "root" was not an object.
            if (!item.plan->nodes.empty() && !j["root"].contains("name")) item.plan->nodes[0].name = item.tmpl->Name();
            // Must follow Layout: a field may name a node that stands later in the file, and paths
            // are looked up in the finished tree.
            ReadComponentFields(*item.plan, pending, item.file);
        }
        compiling_.pop_back();
        // Set after a failure too, so a second use does not compile it again and repeat its
        // faults.
        item.state = 2;
        // Faults of templates compiled on the way count as well, as they were added between the
        // two counts.
        item.failed = errors_.size() != errorsBefore;
        return !item.failed;
    }

    void CompileScene(Item& item) {
        const Where w{item.file, item.pointer};
        const std::size_t errorsBefore = errors_.size();
        const Json& j = *item.source;
        Plan& plan = *item.plan;
        plan.sceneRoot = true;
        plan.nodes.push_back(PlanNode{});
        Pendings pending;
        for (const auto& [key, value] : j.items()) {
            if (key == "type" || IsComment(key)) continue;
            if (key == "roots") {
                if (!value.is_array()) {
                    Fail(w.At(key), "\"roots\" is an array of nodes, not " + Short(value));
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i) Layout(value[i], w.At(key).At(i), 0, plan, pending);
            } else if (key != "activate") {
                Fail(w.At(key), "a scene has \"roots\" and \"activate\"; '" + key + "' is not known" + DidYouMean(key, {"roots", "activate"}));
            }
        }
        ReadComponentFields(plan, pending, item.file);
        // Read after the loop and not within it, since "activate" may stand before "roots" in the
        // file and needs the whole tree.
        if (j.contains("activate")) {
            const Json& list = j["activate"];
            if (!list.is_array()) {
                Fail(w.At("activate"), "\"activate\" is an array of node paths, not " + Short(list));
            } else {
                for (std::size_t i = 0; i < list.size(); ++i) {
                    std::string why;
                    const int node = list[i].is_string() ? FindNode(plan, 0, list[i].get<std::string>(), &why) : -1;
                    if (node <= 0) Fail(w.At("activate").At(i), "expected the path of a node of this scene, got " + Short(list[i]) + (why.empty() ? "" : ": " + why));
                    else plan.activate.push_back(node);
                }
            }
        }
        item.state = 2;
        item.failed = errors_.size() != errorsBefore;
    }

    // Serves the messages and suggestions; the keys themselves are handled in NodeKey, Layout and
    // Override. A new key has to be added in both places, and to the sentence in OverrideComponent
    // that lists them.
    static const std::vector<std::string>& NodeKeys() {
        static const std::vector<std::string> keys{"name", "position", "rotation", "scale", "layer", "active", "template", "overrides", "components", "children"};
        return keys;
    }

    // The keys of a node that set its own name, pose, layer and flag; false for any other key.
    bool NodeKey(const std::string& key, const Json& value, const Where& at, PlanNode& node) {
        // A known key gives true even when its value is wrong: the fault has been told, and false
        // would make the caller report the key as unknown too.
        if (key == "name") {
            if (value.is_string()) node.name = value.get<std::string>();
            else Fail(at, "expected the node's name, a text, got " + Short(value));
        } else if (key == "position") {
            reflect::Value v;
            if (Parse(value, reflect::ShapeOf(Kind::Vec3), v, at, nullptr)) node.position = Vec3(v.v);
        } else if (key == "rotation") {
            reflect::Value v;
            // Written as three angles and kept as a quaternion. Describe turns it back for
            // printing.
            if (Parse(value, reflect::ShapeOf(Kind::Rotation), v, at, nullptr)) node.rotation = QuatFromEuler(Vec3(v.v));
        } else if (key == "scale") {
            reflect::Value v;
            // A single number scales all axes alike: 2 stands for [2, 2, 2].
            if (value.is_number()) {
                if (Parse(value, reflect::ShapeOf(Kind::Float), v, at, nullptr)) node.scale = Vec3(v.f);
            } else if (Parse(value, reflect::ShapeOf(Kind::Vec3), v, at, nullptr)) {
                node.scale = Vec3(v.v);
            }
        } else if (key == "layer") {
            const int layer = value.is_string() ? LayerFromName(value.get<std::string>()) : -1;
            if (layer < 0) Fail(at, "expected the name of a physics layer, got " + Short(value));
            else node.layer = layer;
        } else if (key == "active") {
            if (value.is_boolean()) node.active = value.get<bool>();
            else Fail(at, "expected true or false, got " + Short(value));
        } else {
            return false;
        }
        return true;
    }

    // Lays the node out at the end of plan.nodes (templates built in place with it), and queues its
    // components' fields, which are read once the whole tree is known.
    void Layout(const Json& j, const Where& w, int parent, Plan& plan, Pendings& pending) {
        if (!j.is_object()) {
            Fail(w, "a node is an object, not " + Short(j));
            return;
        }
        // Taken before anything is added. A template copied in puts its root first, so this index
        // is the node's in either case, and the keys below apply to it.
        const int index = static_cast<int>(plan.nodes.size());
        bool built = false;
        if (j.contains("template")) {
            const Json& ref = j["template"];
            Item* nested = ref.is_string() ? impl_.Find(ref.get<std::string>()) : nullptr;
            // The tests go from the form of the reference to what it finds, so each mistake gets
            // its own message. A text without '@' is refused even when it is a valid id.
            if (!ref.is_string() || ref.get<std::string>().rfind('@', 0) != 0) {
                Fail(w.At("template"), "expected a template reference (\"@templates/...\"), got " + Short(ref));
            } else if (!nested || nested->kind != Item::Kind::Template) {
                Fail(w.At("template"), "no template has the id '" + ref.get<std::string>().substr(1) + "'" + DidYouMean(ref.get<std::string>().substr(1), TemplateIds()));
            } else if (nested->state == 1) {
                std::string loop;
                // Starts at the repeated template, leaving out those that merely led to it. If a
                // holds b and b holds a, compiling a first gives "a -> b -> a".
                for (auto it = std::find(compiling_.begin(), compiling_.end(), nested); it != compiling_.end(); ++it) loop += (*it)->id + " -> ";
                Fail(w.At("template"), "the template '" + nested->id + "' contains itself: " + loop + nested->id);
            } else if (CompileTemplate(*nested)) {
                // Compiled on the spot if need be, since a copy must be of a complete plan. The
                // flag tells CheckNeeds that this template is built into others.
                nested->nested = true;
                CopyPlan(*nested->plan, parent, plan);
                built = true;
            }
        }
        // Nothing was copied, either because no template is asked for or because the reference
        // failed. A bare node takes the index, so the keys and children can still be read and
        // their faults told.
        if (static_cast<int>(plan.nodes.size()) == index) {
            plan.nodes.push_back(PlanNode{});
            plan.nodes.back().parent = parent;
            plan.nodes.back().name = "Node";
        }
        if (j.contains("overrides")) {
            // Overrides are left alone when the template could not be built, as each path would
            // then fail for the same reason. They come before the node's own keys, so a "position"
            // beside "template" wins over one given for ".". The size passed as end is taken now,
            // so nodes added from here on are not found by path.
            if (!j.contains("template")) Fail(w.At("overrides"), "only a node built from a template (with \"template\") has overrides");
            else if (built) Override(j["overrides"], w.At("overrides"), index, static_cast<int>(plan.nodes.size()), plan, pending);
        }
        for (const auto& [key, value] : j.items()) {
            const Where at = w.At(key);
            if (key == "template" || key == "overrides" || key == "children" || IsComment(key)) continue;
            // The node is looked up by index for each key, and no reference to it is held over the
            // loop. Building children adds nodes, which can move the whole vector.
            if (NodeKey(key, value, at, plan.nodes[static_cast<std::size_t>(index)])) continue;
            if (key == "components") {
                if (!value.is_array()) {
                    Fail(at, "\"components\" is an array, not " + Short(value));
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i) AddComponent(value[i], at.At(i), index, plan, pending);
            } else {
                Fail(at, "a node has no key '" + key + "' (it has " + Join(NodeKeys()) + ")" + DidYouMean(key, NodeKeys()));
            }
        }
        // After the loop, wherever the key stands: the node's own keys are done before nodes are
        // added below it.
        if (j.contains("children")) {
            const Json& children = j["children"];
            if (!children.is_array()) Fail(w.At("children"), "\"children\" is an array of nodes, not " + Short(children));
            else
                for (std::size_t i = 0; i < children.size(); ++i) Layout(children[i], w.At("children").At(i), index, plan, pending);
        }
    }

    // A node built from a template changes what it was built with: "overrides" holds, by the path of a
    // node of the template ("." for its root), what that node gets instead: its name, pose, layer or
    // flag; for a component type on it ("MeshRenderer", or "BoxCollider[1]" for the second of two) the
    // fields to set anew; "components" and "children" to add to it. The nodes are those of the
    // template (begin to end in the plan), not those added here.
    void Override(const Json& o, const Where& w, int begin, int end, Plan& plan, Pendings& pending) {
        if (!o.is_object()) {
            Fail(w, "\"overrides\" is an object of node paths (\".\" for the template's root), not " + Short(o));
            return;
        }
        for (const auto& [path, entry] : o.items()) {
            if (IsComment(path)) continue;
            const Where at = w.At(path);
            std::string why;
            // The search is kept to the nodes from begin to end, the ones copied from the
            // template. Children added by an earlier entry lie beyond end.
            const int node = FindNode(plan, begin, path, &why, end);
            if (node < 0) {
                Fail(at, "the template built here has no node at '" + path + "': " + why);
                continue;
            }
            if (!entry.is_object()) {
                Fail(at, "an override is an object of what the node gets instead, not " + Short(entry));
                continue;
            }
            // Counted before this entry adds any. If the node carries one BoxCollider and the
            // entry adds another, "BoxCollider" still means the first and is not ambiguous.
            const int added = static_cast<int>(plan.nodes[static_cast<std::size_t>(node)].components.size());
            for (const auto& [key, value] : entry.items()) {
                const Where keyAt = at.At(key);
                // The node's own keys are tried first; what is neither one of them nor
                // "components" or "children" must be the name of a component type.
                if (IsComment(key) || NodeKey(key, value, keyAt, plan.nodes[static_cast<std::size_t>(node)])) continue;
                if (key == "components") {
                    if (!value.is_array()) Fail(keyAt, "\"components\" is an array, not " + Short(value));
                    else
                        for (std::size_t i = 0; i < value.size(); ++i) AddComponent(value[i], keyAt.At(i), node, plan, pending);
                } else if (key == "children") {
                    if (!value.is_array()) Fail(keyAt, "\"children\" is an array of nodes, not " + Short(value));
                    else
                        for (std::size_t i = 0; i < value.size(); ++i) Layout(value[i], keyAt.At(i), node, plan, pending);
                } else {
                    OverrideComponent(key, value, keyAt, node, added, plan, pending);
                }
            }
        }
    }

    void OverrideComponent(const std::string& key, const Json& value, const Where& at, int node, int count, Plan& plan, Pendings& pending) {
        const PlanNode& n = plan.nodes[static_cast<std::size_t>(node)];
        // "Type" or "Type[i]": the i-th of that type on the node.
        std::string type = key;
        // -1: no index given. -2: brackets with something other than a small whole number in them.
        // Otherwise the index itself.
        int wanted = -1;
        if (const std::size_t open = key.find('['); open != std::string::npos && key.back() == ']') {
            type = key.substr(0, open);
            const std::string digits = key.substr(open + 1, key.size() - open - 2);
            // In "BoxCollider[1]" the bracket is at 11 and the size is 14, so one character is
            // taken: "1". At most five digits are allowed, which keeps stoi from throwing on a
            // number too large.
            wanted = !digits.empty() && digits.size() < 6 && digits.find_first_not_of("0123456789") == std::string::npos ? std::stoi(digits) : -2;
        }
        std::vector<int> matches;
        std::vector<std::string> carried;
        for (int k = 0; k < count; ++k) {
            carried.push_back(n.components[static_cast<std::size_t>(k)].info->name);
            if (carried.back() == type) matches.push_back(k);
        }
        if (matches.empty()) {
            // A misspelt key of the node, such as "postion", ends up here as well, so the
            // suggestions cover the node's keys and the types it carries.
            std::vector<std::string> keys = NodeKeys();
            keys.insert(keys.end(), carried.begin(), carried.end());
            Fail(at, "the node '" + n.name + "' carries no " + type + " (it carries " + Join(carried) + "; a node's own keys are name, position, rotation, scale, layer, active, components, children)" +
                         DidYouMean(type, keys));
            return;
        }
        // Leaving the index out is fine with a single match. With two or more it would be a guess,
        // so it is refused, and the message gives the range that can be used.
        if (wanted == -2 || wanted >= static_cast<int>(matches.size()) || (wanted < 0 && matches.size() > 1)) {
            Fail(at, "the node '" + n.name + "' carries " + std::to_string(matches.size()) + " " + type + (matches.size() > 1 ? "s" : "") + "; name one as " + type + "[0]" +
                         (matches.size() > 1 ? " to " + type + "[" + std::to_string(matches.size() - 1) + "]" : ""));
            return;
        }
        // Turns the missing index (-1) into 0, the only match there is at this point. The result
        // is a place in the node's whole component list, not among the matches.
        const int component = matches[static_cast<std::size_t>(std::max(wanted, 0))];
        if (!value.is_object()) {
            Fail(at, "an override of a " + type + " is an object of the fields it sets anew, not " + Short(value));
            return;
        }
        PlanComponent& c = plan.nodes[static_cast<std::size_t>(node)].components[static_cast<std::size_t>(component)];
        const TypeFields& info = Fields(*c.info);
        const std::vector<const reflect::FieldInfo*>& fields = info.fields;
        for (const auto& [name, v] : value.items()) {
            if (IsComment(name)) continue;
            // Not a field of the type but a flag of the component, so it is set at once. Fields
            // wait in pending, as their values may name nodes not laid out yet.
            if (name == "enabled") {
                if (v.is_boolean()) c.enabled = v.get<bool>();
                else Fail(at.At(name), "expected true or false, got " + Short(v));
                continue;
            }
            const int index = FieldIndex(fields, name);
            if (index < 0) {
                Fail(at.At(name), A(c.info->name) + " has no field '" + name + "'; its fields are: " + Join(info.names) + DidYouMean(name, info.names));
                continue;
            }
            pending.fields.push_back(PendingField{node, component, fields[static_cast<std::size_t>(index)], &v, at.At(name).pointer});
        }
    }

    void AddComponent(const Json& j, const Where& w, int node, Plan& plan, Pendings& pending) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            Fail(w, "a component is an object with a \"type\", not " + Short(j));
            return;
        }
        const std::string type = j["type"].get<std::string>();
        const reflect::ComponentInfo* info = reflect::TypeRegistry::Get().Component(type);
        if (!info) {
            Fail(w.At("type"), "no component type is named '" + type + "'" + DidYouMean(type, ComponentNames()));
            return;
        }
        // A type without make cannot be built. Stopping it here means that BuildPlan and Probe can
        // call make without a test.
        if (!info->make) {
            Fail(w.At("type"), type + " is only the base of other components; name one of them");
            return;
        }
        PlanComponent c;
        c.info = info;
        // The index is that of the entry added on the next line. It travels with each copy of the
        // component, so a fault found in a far tree still points to where it was written.
        c.origin = static_cast<int>(origins_.size());
        origins_.emplace_back(w.file, w.pointer);
        if (j.contains("enabled")) {
            if (j["enabled"].is_boolean()) c.enabled = j["enabled"].get<bool>();
            else Fail(w.At("enabled"), "expected true or false, got " + Short(j["enabled"]));
        }
        auto& list = plan.nodes[static_cast<std::size_t>(node)].components;
        list.push_back(std::move(c));
        // After the push the component is the last of its list. It is queued by its indexes, and
        // its fields are read by ReadComponentFields.
        pending.components.push_back(Pending{node, static_cast<int>(list.size()) - 1, &j, w.pointer});
    }

    // Runs once for each template or scene, after its whole tree is laid out. Components copied in
    // from other templates are not in pending: their values were read when those were compiled,
    // and only overrides touch them here.
    void ReadComponentFields(Plan& plan, const Pendings& pending, const std::string& file) {
        for (const Pending& p : pending.components) {
            PlanComponent& c = plan.nodes[static_cast<std::size_t>(p.node)].components[static_cast<std::size_t>(p.component)];
            const Where w{file, p.pointer};
            const TypeFields& type = Fields(*c.info);
            if (!type.missing.empty()) {
                Fail(w, c.info->name + " inherits the fields of " + type.missing + ", which is not registered");
                continue;
            }
            const std::vector<const reflect::FieldInfo*>& fields = type.fields;
            std::vector<bool> seen(fields.size(), false);
            for (const auto& [key, value] : p.source->items()) {
                if (key == "type" || key == "enabled" || IsComment(key)) continue;
                const int index = FieldIndex(fields, key);
                if (index < 0) {
                    Fail(w.At(key), A(c.info->name) + " has no field '" + key + "'; its fields are: " + Join(type.names) + DidYouMean(key, type.names));
                    continue;
                }
                // Set before the value is parsed, so a field with a wrong value is not reported as
                // missing too.
                seen[static_cast<std::size_t>(index)] = true;
                reflect::Value v;
                const reflect::FieldInfo* field = fields[static_cast<std::size_t>(index)];
                if (Parse(value, field->shape, v, w.At(key), &plan) && InBounds(*field, v, w.At(key))) c.fields.emplace_back(field, std::move(v));
            }
            // Required fields must be written with the component itself. Fields that must name
            // something are left for CheckNeeds, as an outer template may still set them by an
            // override.
            CheckRequired(fields, seen, c.info->name, w, true);
        }
        // Overrides come after: the template's own values are in place, and are replaced.
        for (const PendingField& p : pending.fields) {
            PlanComponent& c = plan.nodes[static_cast<std::size_t>(p.node)].components[static_cast<std::size_t>(p.component)];
            const Where w{file, p.pointer};
            reflect::Value v;
            // A node path in an override is looked up from the root of the tree it is written in,
            // not from the root of the template it changes. On a fault the old value stays.
            if (!Parse(*p.source, p.field->shape, v, w, &plan) || !InBounds(*p.field, v, w)) continue;
            // Replaces the entry if there is one, which keeps a single value for each field. If
            // several overrides set the same field the last one stays.
            auto it = std::find_if(c.fields.begin(), c.fields.end(), [&](const auto& f) { return f.first == p.field; });
            if (it == c.fields.end()) c.fields.emplace_back(p.field, std::move(v));
            else it->second = std::move(v);
            // The place of the override gets an entry of its own in origins_, so that CheckNeeds
            // can blame it and not the template that wrote the component.
            c.overridden.emplace_back(p.field, static_cast<int>(origins_.size()));
            origins_.emplace_back(file, p.pointer);
        }
    }

    // Appends a copy of a compiled template's nodes, its root under parent; node references inside
    // it are moved along with the nodes.
    static void CopyPlan(const Plan& from, int parent, Plan& to) {
        // With 5 nodes already in the target, a copied node 3 whose parent was 0 becomes node 8
        // with parent 5, and the copied root goes under parent. The two plans must not be the same
        // one, as the target grows while the other is read; a template that contains itself is
        // refused before this.
        const int base = static_cast<int>(to.nodes.size());
        for (const PlanNode& n : from.nodes) {
            PlanNode copy = n;
            copy.parent = n.parent < 0 ? parent : n.parent + base;
            for (PlanComponent& c : copy.components) {
                c.copied = true;
                for (auto& [field, value] : c.fields) Shift(value, base);
            }
            to.nodes.push_back(std::move(copy));
        }
    }
    static void Shift(reflect::Value& v, int base) {
        // Moves the index of a referred node by the same offset as the nodes. None (below 0) stays
        // none. The component's number needs no change, as the components keep their order on the
        // node. References can sit inside lists and structs, so those are gone through too.
        if ((v.kind == Kind::NodeRef || v.kind == Kind::ComponentRef) && v.node >= 0) v.node += base;
        for (reflect::Value& e : v.list) Shift(e, base);
        for (auto& [i, e] : v.fields) Shift(e, base);
    }

    // The node at path below from ("." or "" for from itself; a scene's stand-in root is no node), among
    // the nodes before end; -1, with why, when there is none.
    static int FindNode(const Plan& plan, int from, std::string_view path, std::string* why = nullptr, int end = -1) {
        const int last = end < 0 ? static_cast<int>(plan.nodes.size()) : end;
        // An empty plan or a start outside the range has no node to give. It happens when a
        // template's "root" was not an object.
        if (from < 0 || from >= last) return -1;
        int current = from;
        if (path.empty() || path == ".") {
            if (plan.sceneRoot && from == 0) {
                if (why) *why = "a scene's nodes are named from one of its roots";
                return -1;
            }
            return current;
        }
        std::string walked;
        // One step down for each part of the path: "Arm/Hand" finds "Arm" below the start, then
        // "Hand" below that. A slash at the end changes nothing, as no part is left after it.
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view segment = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            int found = -1;
            std::vector<std::string> children;
            // Children come after their parent, so the search can start right behind it. Among
            // children of the same name the first in the plan is taken.
            for (int i = current + 1; i < last; ++i) {
                if (plan.nodes[static_cast<std::size_t>(i)].parent != current) continue;
                if (plan.nodes[static_cast<std::size_t>(i)].name == segment) {
                    found = i;
                    break;
                }
                children.push_back(plan.nodes[static_cast<std::size_t>(i)].name);
            }
            if (found < 0) {
                if (why) {
                    // The names are sorted and doubles taken out for the message alone; the search
                    // has already failed.
                    std::sort(children.begin(), children.end());
                    children.erase(std::unique(children.begin(), children.end()), children.end());
                    const std::string above = walked.empty() ? (plan.sceneRoot && current == 0 ? "the scene" : "the root") : "'" + walked + "'";
                    *why = above + " has no child '" + std::string(segment) + "' (its children: " + Join(children) + ")" + DidYouMean(segment, children);
                }
                return -1;
            }
            walked += (walked.empty() ? "" : "/") + std::string(segment);
            current = found;
        }
        return current;
    }

    // --- values -----------------------------------------------------------------------------------

    bool Parse(const Json& j, const reflect::Shape& shape, reflect::Value& out, const Where& w, const Plan* plan) {
        // Set before anything else, as later checks such as IsSet and Shift go by the kind. When
        // Parse returns false the fault has already been reported.
        out.kind = shape.kind;
        auto wrong = [&](const std::string& expected) {
            Fail(w, "expected " + expected + ", got " + Short(j));
            return false;
        };
        switch (shape.kind) {
            case Kind::Bool:
                if (!j.is_boolean()) return wrong(reflect::Describe(shape.kind));
                out.b = j.get<bool>();
                return true;
            case Kind::Int: {
                if (!j.is_number_integer()) return wrong(reflect::Describe(shape.kind));
                // Unsigned values are taken out as such, as one above the signed range would turn
                // negative. Both kinds are compared in a wider type, so 3000000000 is refused and
                // not wrapped around.
                const auto v = j.is_number_unsigned() ? static_cast<long double>(j.get<std::uint64_t>()) : static_cast<long double>(j.get<std::int64_t>());
                if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                    return wrong("a whole number from -2147483648 to 2147483647");
                out.i = static_cast<std::int32_t>(j.get<std::int64_t>());
                return true;
            }
            case Kind::Float:
                if (!ReadFloat(j, out.f)) return wrong("a finite number");
                return true;
            case Kind::String:
                if (!j.is_string()) return wrong(reflect::Describe(shape.kind));
                out.s = j.get<std::string>();
                // A name can be given in a file that is read later, so it is only noted here and
                // judged by CheckNames. An empty text names nothing and is not noted.
                if (shape.names && !out.s.empty()) nameUses_.push_back({shape.names, out.s, w.file, w.pointer});
                if (shape.defines && !out.s.empty()) namesGiven_[shape.defines].insert(out.s);
                return true;
            case Kind::Vec2:
            case Kind::Vec3:
            case Kind::Vec4:
            case Kind::Rotation: {
                const std::size_t n = shape.kind == Kind::Vec2 ? 2 : shape.kind == Kind::Vec4 ? 4 : 3;
                if (!j.is_array() || j.size() != n) return wrong(reflect::Describe(shape.kind));
                for (std::size_t i = 0; i < n; ++i)
                    if (!ReadFloat(j[i], out.v[static_cast<int>(i)])) return wrong(reflect::Describe(shape.kind));
                return true;
            }
            case Kind::Enum: {
                const reflect::EnumInfo* e = reflect::TypeRegistry::Get().Enum(shape.type);
                if (!e) return wrong("a value of " + Pretty(shape.type) + ", which no file may name (it is not registered)");
                std::vector<std::string> names;
                for (const auto& [name, value] : e->values) names.push_back(name);
                if (!j.is_string()) return wrong("one of " + Join(names));
                const auto* found = e->Find(j.get<std::string>());
                if (!found) return wrong("one of " + Join(names));
                // The enumerator's number is stored, not its name, so Describe prints the number.
                out.i = found->second;
                return true;
            }
            case Kind::NodeRef:
            case Kind::ComponentRef: return ParseNodeRef(j, shape, out, w, plan);
            case Kind::TemplateRef: {
                // Null is a valid value and means none. Whether the field may be none is decided
                // by CheckSet or CheckNeeds.
                if (j.is_null()) return true;
                Item* item = j.is_string() && j.get<std::string>().rfind('@', 0) == 0 ? impl_.Find(j.get<std::string>()) : nullptr;
                if (!j.is_string() || j.get<std::string>().rfind('@', 0) != 0) return wrong(reflect::Describe(shape.kind));
                if (!item || item->kind != Item::Kind::Template) {
                    const std::string id = j.get<std::string>().substr(1);
                    return wrong("a template reference, but no template has the id '" + id + "'" + DidYouMean(id, TemplateIds()));
                }
                // A template that something refers to is made on its own at run time, so
                // CheckNeeds must look at it even if it is also built into others.
                item->referenced = true;
                // That template may not be compiled yet, so what its root carries is looked at
                // after the whole load. The place is copied, as the Where ends with the call.
                if (!shape.rootCarries.empty()) rootChecks_.push_back(RootCheck{item, &shape, w.file, w.pointer});
                out.pointer = item->tmpl.get();
                return true;
            }
            case Kind::RecordRef: return ParseRecordRef(j, shape, out, w);
            case Kind::List: {
                if (!j.is_array()) return wrong("an array");
                bool ok = true;
                out.list.resize(j.size());
                // Parse stands before && so that it runs for each element even after one has
                // failed, and a list with three wrong entries gives three faults.
                for (std::size_t i = 0; i < j.size(); ++i) ok = Parse(j[i], *shape.element, out.list[i], w.At(i), plan) && ok;
                return ok;
            }
            case Kind::Struct: {
                const reflect::StructInfo* info = reflect::TypeRegistry::Get().Struct(shape.type);
                if (!info) return wrong("a value of " + Pretty(shape.type) + ", which no file may write (it is not registered)");
                if (!j.is_object()) return wrong(A(info->name) + " (an object of its fields)");
                const std::vector<const reflect::FieldInfo*> fields = reflect::TypeRegistry::Get().AllFields(*info);
                std::vector<bool> seen(fields.size(), false);
                bool ok = true;
                for (const auto& [key, value] : j.items()) {
                    if (IsComment(key)) continue;
                    const int index = FieldIndex(fields, key);
                    if (index < 0) {
                        Fail(w.At(key), A(info->name) + " has no field '" + key + "'; its fields are: " + FieldNames(fields) + DidYouMean(key, NamesOf(fields)));
                        ok = false;
                        continue;
                    }
                    seen[static_cast<std::size_t>(index)] = true;
                    reflect::Value v;
                    const reflect::FieldInfo& field = *fields[static_cast<std::size_t>(index)];
                    if (Parse(value, field.shape, v, w.At(key), plan) && InBounds(field, v, w.At(key)) && CheckSet(field, &v, info->name, w.At(key)))
                        out.fields.emplace_back(index, std::move(v));
                    else
                        ok = false;
                }
                // CheckRequired goes first for the same reason: missing fields are told along with
                // the wrong ones.
                return CheckRequired(fields, seen, info->name, w) && ok;
            }
        }
        return false;
    }

    // A number outside the field's bounds (or a list holding one) is a fault where it is written.
    bool InBounds(const reflect::FieldInfo& field, const reflect::Value& v, const Where& w) {
        // Bounds apply to numbers, to each number of a vector, and to the elements of a list. A
        // rotation or a struct passes here; a struct's fields have bounds of their own, tested
        // while the struct is parsed.
        if (!field.min && !field.max) return true;
        if (v.kind == Kind::List) {
            bool ok = true;
            for (std::size_t i = 0; i < v.list.size(); ++i) ok = InBounds(field, v.list[i], w.At(i)) && ok;
            return ok;
        }
        if (v.kind == Kind::Vec2 || v.kind == Kind::Vec3 || v.kind == Kind::Vec4) {
            const int n = v.kind == Kind::Vec2 ? 2 : v.kind == Kind::Vec3 ? 3 : 4;
            bool ok = true;
            for (int i = 0; i < n; ++i) ok = InBounds(field, static_cast<double>(v.v[i]), true, w.At(static_cast<std::size_t>(i))) && ok;
            return ok;
        }
        if (v.kind != Kind::Int && v.kind != Kind::Float) return true;
        return InBounds(field, v.kind == Kind::Int ? static_cast<double>(v.i) : static_cast<double>(v.f), v.kind == Kind::Float, w);
    }
    bool InBounds(const reflect::FieldInfo& field, double x, bool isFloat, const Where& w) {
        // A float holds the bound as it holds the authored value: 0.01 written is 0.01 allowed.
        const auto held = [isFloat](double bound) { return isFloat ? static_cast<double>(static_cast<float>(bound)) : bound; };
        // A float is compared with the bound rounded in the same way. 0.01 as a float is about
        // 0.0099999998, so against a minimum of 0.01 kept as a double it would be refused.
        if ((field.min && x < held(*field.min)) || (field.max && x > held(*field.max))) {
            std::ostringstream bounds;
            if (field.min && field.max) bounds << "from " << *field.min << " to " << *field.max;
            else if (field.min) bounds << *field.min << " or more";
            else bounds << *field.max << " or less";
            std::ostringstream got;
            got << x;
            Fail(w, "'" + field.name + "' must be " + bounds.str() + ", got " + got.str());
            return false;
        }
        return true;
    }

    static bool ReadFloat(const Json& j, float& out) {
        if (!j.is_number()) return false;
        const double d = j.get<double>();
        // A double beyond the range of float has no defined conversion, so 1e39 is refused while
        // 3e38 passes. out is left alone on failure.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
        out = static_cast<float>(d);
        return true;
    }

    bool ParseNodeRef(const Json& j, const reflect::Shape& shape, reflect::Value& out, const Where& w, const Plan* plan) {
        if (j.is_null()) return true;
        // No plan means that a record is being read.
        if (!plan) {
            Fail(w, "a record cannot refer to nodes; only the components of a template can");
            return false;
        }
        if (!j.is_string()) {
            Fail(w, std::string("expected ") + reflect::Describe(shape.kind) + ", got " + Short(j));
            return false;
        }
        const std::string path = j.get<std::string>();
        std::string why;
        // Paths start at node 0 of the plan, wherever the component sits. In a template "." is its
        // root; in a scene the first part is the name of a root.
        const int node = FindNode(*plan, 0, path, &why);
        if (node < 0) {
            Fail(w, "no node of this template is at the path '" + path + "'" + (why.empty() ? "" : ": " + why));
            return false;
        }
        out.node = node;
        if (shape.kind == Kind::NodeRef) return true;
        const auto& components = plan->nodes[static_cast<std::size_t>(node)].components;
        for (std::size_t k = 0; k < components.size(); ++k) {
            // Whether a component fits is asked of a sample object, so a derived type can be
            // accepted where its base is wanted. The first that fits is taken, in the order they
            // stand on the node.
            if (shape.accepts(Probe(*components[k].info))) {
                out.component = static_cast<int>(k);
                return true;
            }
        }
        const reflect::ComponentInfo* wanted = reflect::TypeRegistry::Get().Component(shape.type);
        Fail(w, "the node at '" + path + "' carries no " + (wanted ? wanted->name : Pretty(shape.type)));
        return false;
    }

    bool ParseRecordRef(const Json& j, const reflect::Shape& shape, reflect::Value& out, const Where& w) {
        if (j.is_null()) return true;
        const reflect::RecordInfo* wanted = reflect::TypeRegistry::Get().Record(shape.type);
        const std::string wantedName = wanted ? wanted->name : Pretty(shape.type);
        if (!wanted) {
            Fail(w, "expected " + A(wantedName) + ", which no file may make (it is not registered as a record)");
            return false;
        }
        if (j.is_object()) {
            // The type must be written even though the field already tells it, and must be exactly
            // the one wanted.
            if (!j.contains("type") || !j["type"].is_string() || j["type"].get<std::string>() != wanted->name) {
                Fail(w, "a record written in place says its type: expected {\"type\": \"" + wanted->name + "\", ...}, got " + Short(j));
                return false;
            }
            std::shared_ptr<void> object = wanted->make();
            // Records nested deeper are read within this call and put in the lists first. Faults
            // in the fields are told there, so the value still counts as read.
            ReadRecordFields(*wanted, object.get(), j, w);
            impl_.inlineRecords.emplace_back(wanted, object);
            // Goes with the line before: both lists get their entry together, or the faults of
            // later records would be told in the wrong place.
            inlineWhere_.push_back(w);
            out.pointer = object.get();
            out.holder = std::move(object);
            return true;
        }
        if (!j.is_string() || j.get<std::string>().rfind('@', 0) != 0) {
            Fail(w, "expected a reference to " + A(wantedName) + " (\"@configs/...\") or one written in place, got " + Short(j));
            return false;
        }
        const Item* item = impl_.Find(j.get<std::string>());
        if (!item) {
            const std::string id = j.get<std::string>().substr(1);
            Fail(w, "expected a reference to " + A(wantedName) + ", but nothing has the id '" + id + "'" + DidYouMean(id, RecordIds(wanted)));
            return false;
        }
        // The registry entries are compared by address, so the record must be of just this type.
        if (item->kind != Item::Kind::Record || item->record != wanted) {
            const std::string is = item->kind == Item::Kind::Record ? A(item->record->name) : item->kind == Item::Kind::Template ? "a template" : "a scene";
            Fail(w, "expected a reference to " + A(wantedName) + ", but '" + item->id + "' is " + is);
            return false;
        }
        // The record may still have its default values here if it is compiled later. The address
        // is what counts, and holder keeps the object alive for whoever takes the value.
        out.pointer = item->object.get();
        out.holder = item->object;
        return true;
    }

    // Gives one sample of each component type, made at first need and kept with the Loader. It
    // sits on no node and serves only to answer whether the type fits a reference or a need.
    const Component& Probe(const reflect::ComponentInfo& info) {
        auto& slot = probes_[&info];
        if (!slot) slot = info.make();
        return *slot;
    }

    // -1 when there is none. Callers must test that before they turn it into an index.
    static int FieldIndex(const std::vector<const reflect::FieldInfo*>& fields, std::string_view name) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i]->name == name) return static_cast<int>(i);
        return -1;
    }
    static std::vector<std::string> NamesOf(const std::vector<const reflect::FieldInfo*>& fields) {
        std::vector<std::string> names;
        for (const auto* f : fields) names.push_back(f->name);
        return names;
    }
    static std::string FieldNames(const std::vector<const reflect::FieldInfo*>& fields) { return Join(NamesOf(fields)); }
    bool CheckRequired(const std::vector<const reflect::FieldInfo*>& fields, const std::vector<bool>& seen, const std::string& type, const Where& w,
                       bool componentFields = false) {
        bool ok = true;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // A field that was written has been judged already, right or wrong.
            if (seen[i]) continue;
            if (fields[i]->required) {
                Fail(w, A(type) + " needs its field '" + fields[i]->name + "' (" + reflect::Describe(fields[i]->shape.kind) + ")");
                ok = false;
            } else if (!componentFields && !CheckSet(*fields[i], nullptr, type, w)) {
                ok = false;
            }
        }
        return ok;
    }

    // The texts are copied since uses are checked at the end of Compile, long after the value was
    // read. kind is borrowed from the field's shape in the registry.
    struct NameUse {
        const char* kind;
        std::string name, file, pointer;
    };
    std::vector<NameUse> nameUses_;
    // From a kind of name to the names the content gives for it. The same name may be given under
    // two kinds without the two meeting.
    std::unordered_map<std::string, std::unordered_set<std::string>> namesGiven_;
    // A field that must name something, read (value) or left out (null): a fault when it names none.
    bool CheckSet(const reflect::FieldInfo& field, const reflect::Value* value, const std::string& type, const Where& w) {
        // A null value means that the key was not written at all, which the message tells apart
        // from a value that was written as none.
        if (!field.mustBeSet || (value && IsSet(*value))) return true;
        Fail(w, A(type) + "'s '" + field.name + "' must name " + Wanted(field.shape) + (value ? ", not none" : "; it is left out"));
        return false;
    }
    static bool IsSet(const reflect::Value& v) {
        switch (v.kind) {
            case Kind::NodeRef:
            case Kind::ComponentRef: return v.node >= 0;
            case Kind::TemplateRef:
            case Kind::RecordRef: return v.pointer != nullptr;
            // An empty list counts as set, but a single none in a list does not. Numbers, texts
            // and the like always hold something.
            case Kind::List:
                for (const reflect::Value& e : v.list)
                    if (!IsSet(e)) return false;
                return true;
            default: return true;
        }
    }
    // What a reference names, for messages: "a template", "a GeneralFighterConfig", "a node".
    std::string Wanted(const reflect::Shape& shape) const {
        switch (shape.kind) {
            case Kind::NodeRef: return "a node";
            case Kind::ComponentRef: return A(NameOfType(shape.type, shape.typeName));
            case Kind::TemplateRef: return "a template";
            case Kind::RecordRef: return A(NameOfType(shape.type, shape.typeName));
            // A list of templates reads "a template in every entry".
            case Kind::List: return shape.element ? Wanted(*shape.element) + " in every entry" : "something";
            default: return "something";
        }
    }
    // Prefers the name used in the files, as a component and then as a record. A type that is
    // neither, such as an interface, gets its name from the registry's own lookup.
    static std::string NameOfType(std::type_index type, const char* typeName) {
        if (const reflect::ComponentInfo* c = reflect::TypeRegistry::Get().Component(type)) return c->name;
        if (const reflect::RecordInfo* r = reflect::TypeRegistry::Get().Record(type)) return r->name;
        return reflect::TypeRegistry::Get().NameOf(reflect::Needed{type, typeName, nullptr});
    }

    // --- what components need of their trees ------------------------------------------------------

    // What the loader keeps of a component type, looked up once per load.
    struct TypeFields {
        std::vector<const reflect::FieldInfo*> fields;
        std::vector<std::string> names;
        std::string missing;  // an unregistered base
        std::vector<reflect::Need> needs;
        std::vector<const reflect::FieldInfo*> mustBeSet;
    };
    // The cache holds each entry through a unique_ptr, so the returned reference stays good while
    // other types are added. Callers keep it over a whole loop.
    const TypeFields& Fields(const reflect::ComponentInfo& info) {
        auto& slot = types_[&info];
        if (!slot) {
            slot = std::make_unique<TypeFields>();
            slot->fields = reflect::TypeRegistry::Get().AllFields(info, &slot->missing);
            slot->names = NamesOf(slot->fields);
            slot->needs = reflect::TypeRegistry::Get().AllNeeds(info);
            for (const reflect::FieldInfo* f : slot->fields)
                if (f->mustBeSet) slot->mustBeSet.push_back(f);
        }
        return *slot;
    }

    // Whether a component of this type is (or derives from, or implements) the needed one.
    bool Accepts(const reflect::ComponentInfo& info, const reflect::Needed& needed) {
        // Remembers the answers for each type, as the same question comes back for many nodes and
        // trees. The list of needs asked of one type is short, so a plain search does.
        auto& known = accepts_[&info];
        for (const auto& [type, yes] : known)
            if (type == needed.type) return yes;
        const bool yes = needed.accepts(Probe(info));
        known.emplace_back(needed.type, yes);
        return yes;
    }
    // A disabled component counts as well: the flag is not looked at.
    bool Carries(const PlanNode& node, const reflect::Needed& needed) {
        for (const PlanComponent& c : node.components)
            if (Accepts(*c.info, needed)) return true;
        return false;
    }
    static std::string Carried(const PlanNode& node) {
        std::vector<std::string> names;
        for (const PlanComponent& c : node.components) names.push_back(c.info->name);
        return Join(names);
    }
    // Climbs from the parent up, so a node is not below itself. It ends because each parent has a
    // smaller index, down to -1.
    static bool IsBelow(const Plan& plan, int node, int above) {
        for (int n = plan.nodes[static_cast<std::size_t>(node)].parent; n >= 0; n = plan.nodes[static_cast<std::size_t>(n)].parent)
            if (n == above) return true;
        return false;
    }
    bool Satisfied(const Plan& plan, int node, const reflect::Need& need) {
        // The node itself is good enough for all three kinds of need, so it is tried before the
        // kinds are told apart.
        if (Carries(plan.nodes[static_cast<std::size_t>(node)], need.what)) return true;
        switch (need.where) {
            case reflect::Need::Where::Node: return false;
            case reflect::Need::Where::NodeOrAbove:
                for (int n = plan.nodes[static_cast<std::size_t>(node)].parent; n >= 0; n = plan.nodes[static_cast<std::size_t>(n)].parent)
                    if (Carries(plan.nodes[static_cast<std::size_t>(n)], need.what)) return true;
                return false;
            case reflect::Need::Where::NodeOrBelow:
                // Nodes below come later in the list but not in one unbroken run: those added by
                // an override stand at the end. So all later nodes are looked at, and IsBelow
                // sorts out the ones that belong to other branches.
                for (std::size_t n = static_cast<std::size_t>(node) + 1; n < plan.nodes.size(); ++n)
                    if (Carries(plan.nodes[n], need.what) && IsBelow(plan, static_cast<int>(n), node)) return true;
                return false;
        }
        return false;
    }
    // Built from the node upwards, leaving node 0 out: the hand in root/Arm/Hand gives "Arm/Hand"
    // and the root ".". The result is a path that FindNode takes.
    static std::string PathOf(const Plan& plan, int node) {
        std::string path;
        for (int n = node; n >= 0 && plan.nodes[static_cast<std::size_t>(n)].parent >= 0; n = plan.nodes[static_cast<std::size_t>(n)].parent)
            path = plan.nodes[static_cast<std::size_t>(n)].name + (path.empty() ? "" : "/" + path);
        return path.empty() ? "." : path;
    }

    // Every template reference that says what the template's root must carry, once every template is
    // laid out.
    void CheckTemplateRoots() {
        for (const RootCheck& r : rootChecks_) {
            // A template that failed has told its own faults, and its plan may have gaps, so its
            // root is not judged.
            if (r.item->failed || r.item->state != 2 || r.item->plan->nodes.empty()) continue;
            const PlanNode& root = r.item->plan->nodes[0];
            // Each thing the root lacks is a fault of its own, told where the reference is written
            // and not in the template, which may be fine elsewhere.
            for (const reflect::Needed& needed : r.shape->rootCarries)
                if (!Carries(root, needed))
                    errors_.push_back(LoadError{r.file, r.pointer, "'" + r.item->id + "' cannot be used here: its root must carry " +
                                                                     A(reflect::TypeRegistry::Get().NameOf(needed)) + " (it carries " + Carried(root) + ")"});
        }
    }

    // Every component's needs, in every template made on its own at run time (one built only into
    // others is checked as part of each of those) and every scene. A fault is told once, where the
    // component is written, however many trees it is built into.
    void CheckNeeds() {
        // What has been told: the place by its index in origins_, then the number of the need with
        // null, or -1 with the field. A component in a template that is built into two scenes has
        // the same origin in both, so its fault is told for the first and passed over in the
        // second.
        std::set<std::tuple<int, int, const void*>> told;
        for (const auto& item : impl_.items) {
            if (item->kind == Item::Kind::Record || !item->plan || item->failed) continue;
            // A template that is built into others and never referred to is skipped. One that
            // nothing uses at all is still checked, as code may ask for it by id.
            if (item->kind == Item::Kind::Template && item->nested && !item->referenced) continue;
            const Plan& plan = *item->plan;
            for (std::size_t i = 0; i < plan.nodes.size(); ++i) {
                for (const PlanComponent& c : plan.nodes[i].components) {
                    const TypeFields& type = Fields(*c.info);
                    if (type.needs.empty() && type.mustBeSet.empty()) continue;
                    const auto& [file, pointer] = origins_[static_cast<std::size_t>(c.origin)];
                    const std::string in = c.copied ? " (in '" + item->id + "' at '" + PathOf(plan, static_cast<int>(i)) + "')" : "";
                    for (std::size_t k = 0; k < type.needs.size(); ++k) {
                        const reflect::Need& need = type.needs[k];
                        // The order matters: the key goes into the set only if the need is not
                        // met, and emplace gives false when it was there before.
                        if (Satisfied(plan, static_cast<int>(i), need) || !told.emplace(c.origin, static_cast<int>(k), nullptr).second) continue;
                        const char* where = need.where == reflect::Need::Where::Node          ? " on its node"
                                            : need.where == reflect::Need::Where::NodeOrBelow ? " on its node or one below it"
                                                                                               : " on its node or one above it";
                        std::string message = A(c.info->name) + " needs " + A(reflect::TypeRegistry::Get().NameOf(need.what)) + where + in;
                        if (need.where == reflect::Need::Where::Node) message += "; the node carries " + Carried(plan.nodes[i]);
                        errors_.push_back(LoadError{file, pointer, message});
                    }
                    for (const reflect::FieldInfo* field : type.mustBeSet) {
                        // Not found means the field was never written; found but not set means it
                        // was written as none. The message says which.
                        auto it = std::find_if(c.fields.begin(), c.fields.end(), [&](const auto& f) { return f.first == field; });
                        if (it != c.fields.end() && IsSet(it->second)) continue;
                        // An override that set it to none is where the fault is; the last one wins.
                        int at = c.origin;
                        for (const auto& [overridden, where] : c.overridden)
                            if (overridden == field) at = where;
                        // An override has its own origin, so two trees that each set the same
                        // component's field to none give two faults.
                        if (!told.emplace(at, -1, field).second) continue;
                        const auto& [atFile, atPointer] = origins_[static_cast<std::size_t>(at)];
                        errors_.push_back(LoadError{atFile, atPointer, A(c.info->name) + "'s '" + field->name + "' must name " + Wanted(field->shape) +
                                                                           (it == c.fields.end() ? "; it is left out" : ", not none") + in});
                    }
                }
            }
        }
    }

    // Leaves out the types without make, so that a suggestion is always one that can be built.
    std::vector<std::string> ComponentNames() const {
        std::vector<std::string> names;
        for (const auto& c : reflect::TypeRegistry::Get().Components())
            if (c->make) names.push_back(c->name);
        return names;
    }
    std::vector<std::string> TemplateIds() const {
        std::vector<std::string> ids;
        for (const auto& item : impl_.items)
            if (item->kind == Item::Kind::Template) ids.push_back(item->id);
        return ids;
    }
    // Keeps to the wanted type, as any other record would be refused in turn if it were suggested.
    std::vector<std::string> RecordIds(const reflect::RecordInfo* type) const {
        std::vector<std::string> ids;
        for (const auto& item : impl_.items)
            if (item->kind == Item::Kind::Record && item->record == type) ids.push_back(item->id);
        return ids;
    }

    struct RootCheck {
        Item* item;
        const reflect::Shape* shape;
        std::string file, pointer;
    };

    ContentStore::Impl& impl_;
    std::vector<LoadError>& errors_;
    // Entry i is the place of inlineRecords[i], for the faults its hooks find at the end.
    std::vector<Where> inlineWhere_;
    std::vector<const Item*> compiling_;  // the templates being compiled, outermost first
    // Places of overridden fields are in here too. Entries are only ever added, as plans refer to
    // them by index.
    std::vector<std::pair<std::string, std::string>> origins_;  // file and pointer of each component written
    std::vector<RootCheck> rootChecks_;
    std::unordered_map<const reflect::ComponentInfo*, std::unique_ptr<TypeFields>> types_;
    std::unordered_map<const reflect::ComponentInfo*, std::vector<std::pair<std::type_index, bool>>> accepts_;
    std::unordered_map<const reflect::ComponentInfo*, std::unique_ptr<Component>> probes_;
};

}  // namespace

// ------------------------------------------------------------------------------------------------

ContentStore::ContentStore(fs::path root) : root_(std::move(root)), impl_(std::make_unique<Impl>()) {}
// Defined here and not in the class, as Impl is complete only in this file and unique_ptr needs
// the whole type to delete it.
ContentStore::~ContentStore() = default;

std::unique_ptr<ContentStore> ContentStore::Load(const fs::path& root, std::vector<LoadError>& errors) {
    // The caller's list may already hold faults from elsewhere. Success is judged by what this
    // load added to it.
    const std::size_t errorsBefore = errors.size();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        errors.push_back(LoadError{root.string(), "", "the content folder does not exist or is not a folder"});
        return nullptr;
    }
    std::vector<std::string> files;
    // The form with an error code does not throw. An error ends the loop and is reported after it,
    // so a folder that was read only in part gives no store.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        // Relative to the root and with forward slashes on each platform, since ids are made from
        // it.
        const std::string name = it->path().lexically_relative(root).generic_string();
        const bool json = it->path().extension() == ".json";
        std::error_code statusError;
        const fs::file_status target = fs::status(it->path(), statusError);  // through links
        if (it->is_symlink(statusError)) {
            // Followed to a file; a link that leads nowhere, or to a folder (never walked: a loop of
            // links would be walked for ever), is refused rather than passed over unseen.
            std::error_code linkError;
            const std::string to = fs::read_symlink(it->path(), linkError).string();
            if (fs::is_regular_file(target)) {
                if (json) files.push_back(name);
            } else if (fs::is_directory(target)) {
                errors.push_back(LoadError{name, "", "is a symbolic link to the folder '" + to +
                                                         "'; links to folders are not followed: copy the folder in, or link its files"});
            } else if (json || !fs::exists(target)) {
                errors.push_back(LoadError{name, "", "is a symbolic link to '" + to + "', which " +
                                                         (fs::exists(target) ? std::string("is not a file") : std::string("does not exist"))});
            }
        } else if (json && fs::is_regular_file(target)) {
            files.push_back(name);
        } else if (json && !fs::is_directory(target)) {
            // A pipe or a device would hold the load up, or read without end.
            errors.push_back(LoadError{name, "", "is not a regular file"});
        }
    }
    if (ec) {
        errors.push_back(LoadError{root.string(), "", "cannot read the content folder: " + ec.message()});
        return nullptr;
    }
    // A folder is listed in no set order. Sorting gives the same order of items and faults on each
    // machine.
    std::sort(files.begin(), files.end());

    // The constructor is not open to make_unique, hence the plain new. The store is built up in
    // place and thrown away on any fault.
    std::unique_ptr<ContentStore> store(new ContentStore(root));
    // The parsed files live until the load is over; items only point into them while they are read.
    std::vector<std::unique_ptr<Json>> documents;
    Loader loader(*store->impl_, errors);
    // A bad link found above counts as a file that could not be read: references into it would be
    // missing in the same way.
    bool unreadable = errors.size() != errorsBefore;
    for (const std::string& file : files) {
        // Opened as binary so that the bytes come unchanged, and the offsets used for line and
        // column fit the file.
        std::ifstream in(root / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in && !in.eof()) {
            errors.push_back(LoadError{file, "", "cannot be read"});
            unreadable = true;
            continue;
        }
        const std::string bytes = text.str();
        // nlohmann's reader stops at a NUL byte as at the end: what follows would be dropped unseen.
        if (const std::size_t nul = bytes.find('\0'); nul != std::string::npos) {
            errors.push_back(LoadError{file, "", "holds a NUL byte at " + LineAndColumn(bytes, nul) + "; a content file is text"});
            unreadable = true;
            continue;
        }
        // Held through a unique_ptr: items keep pointers into the document, which must not move
        // when the list of documents grows.
        auto document = std::make_unique<Json>();
        StrictReader reader(bytes, *document);
        bool read = false;
        try {
            // The last argument makes anything after the first value a fault, so a file cannot
            // hold two documents.
            read = Json::sax_parse(bytes, &reader, Json::input_format_t::json, true);
        } catch (const Json::exception& e) {
            errors.push_back(LoadError{file, reader.Pointer(), std::string("cannot be read: ") + e.what()});
            unreadable = true;
            continue;
        }
        if (!read) {
            errors.push_back(LoadError{file, reader.Pointer(), reader.Message()});
            unreadable = true;
            continue;
        }
        documents.push_back(std::move(document));
        // The checks look a value's kind up before they take it; a fault they did not foresee is still
        // a fault of this file, not the end of the game.
        try {
            // Runs even after an earlier file failed, so the faults in the layout of all files are
            // told in one load.
            loader.AddFile(file, *documents.back());
        } catch (const Json::exception& e) {
            errors.push_back(LoadError{file, "", std::string("cannot be read: ") + e.what()});
        }
    }
    // What refers into a file that could not be read would fault by the hundred, every fault the same
    // one: the file's own faults are the ones to mend first.
    if (unreadable) {
        for (auto& item : store->impl_->items) item->source = nullptr;
        return nullptr;
    }
    try {
        loader.Compile();
    } catch (const Json::exception& e) {
        errors.push_back(LoadError{root.string(), "", std::string("cannot be read: ") + e.what()});
    }
    // The documents end with this function. The plans and records hold their own values by now, so
    // the pointers are cleared and not left dangling.
    for (auto& item : store->impl_->items) item->source = nullptr;
    // One fault is enough for no store, so whoever gets a store has content that passed all checks
    // of the load.
    if (errors.size() != errorsBefore) return nullptr;
    return store;
}

const Template* ContentStore::FindTemplate(std::string_view id) const {
    const Item* item = impl_->Find(id);
    return item && item->kind == Item::Kind::Template ? item->tmpl.get() : nullptr;
}

// The caller turns the result into its own type, so a record of another type must give null and
// not an address that would be misread.
const void* ContentStore::FindRecord(std::string_view id, std::type_index type) const {
    const Item* item = impl_->Find(id);
    return item && item->kind == Item::Kind::Record && item->record->type == type ? item->object.get() : nullptr;
}

// The very object that references point to, so a change is seen by all who hold it. The bounds and
// checks of the load are not run again.
void* ContentStore::EditRecord(std::string_view id, std::type_index type) {
    const Item* item = impl_->Find(id);
    return item && item->kind == Item::Kind::Record && item->record->type == type ? item->object.get() : nullptr;
}

bool ContentStore::HasScene(std::string_view id) const {
    const Item* item = impl_->Find(id);
    return item && item->kind == Item::Kind::Scene;
}

// The order is the point here: nodes are built outside the world with all their fields set, then
// the roots are attached, then the caller gets its turn, and last the listed nodes are switched on
// one by one. An unknown id is logged and leaves the world alone.
bool ContentStore::BuildScene(std::string_view id, World& world, const std::function<void(World&)>& beforeActivate) const {
    const Item* item = impl_->Find(id);
    if (!item || item->kind != Item::Kind::Scene) {
        log::Error("ContentStore::BuildScene: no scene has the id '" + std::string(id) + "'");
        return false;
    }
    const Plan& plan = *item->plan;
    reflect::BuildContext context;
    std::vector<std::unique_ptr<Node>> roots;
    BuildPlan(plan, context, world, &roots);
    for (auto& root : roots) world.AttachRoot(std::move(root));
    if (beforeActivate) beforeActivate(world);
    for (int node : plan.activate)
        if (Node* n = context.nodes[static_cast<std::size_t>(node)]) n->SetActive(true);
    return true;
}

std::size_t ContentStore::ItemCount() const { return impl_->items.size(); }

// Goes through all items and compares addresses. A record written in place is no item, so it gives
// nothing, as does null.
std::optional<ContentStore::Origin> ContentStore::OriginOf(const void* record) const {
    if (!record) return std::nullopt;
    for (const auto& item : impl_->items)
        if (item->kind == Item::Kind::Record && item->object.get() == record) return Origin{item->id, item->file, item->pointer};
    return std::nullopt;
}

std::optional<ContentStore::Origin> ContentStore::OriginOf(const Template* tmpl) const {
    if (!tmpl) return std::nullopt;
    for (const auto& item : impl_->items)
        if (item->kind == Item::Kind::Template && item->tmpl.get() == tmpl) return Origin{item->id, item->file, item->pointer};
    return std::nullopt;
}

// In the order of loading. The pointers stay good as long as the store lives.
std::vector<std::pair<ContentStore::Origin, const void*>> ContentStore::RecordsOf(std::type_index type) const {
    std::vector<std::pair<Origin, const void*>> out;
    for (const auto& item : impl_->items)
        if (item->kind == Item::Kind::Record && item->record->type == type) out.push_back({Origin{item->id, item->file, item->pointer}, item->object.get()});
    return out;
}

// Gives the paths of nodes that carry just this type, by name; a derived type is not counted. A
// template's own root comes out as the empty path. The answer is empty for an unknown id or a
// record.
std::vector<std::string> ContentStore::NodesWith(std::string_view id, std::string_view componentType) const {
    std::vector<std::string> out;
    const Item* item = impl_->Find(id);
    if (!item || !item->plan) return out;
    const std::vector<PlanNode>& nodes = item->plan->nodes;
    // Filled on the way: the parent's path is ready by the time a child needs it.
    std::vector<std::string> paths(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const PlanNode& n = nodes[i];
        // A template's root and a scene's stand-in root start no path.
        if (n.parent >= 0) {
            const std::string& above = paths[static_cast<std::size_t>(n.parent)];
            paths[i] = above.empty() ? n.name : above + "/" + n.name;
        }
        for (const PlanComponent& c : n.components)
            if (c.info && c.info->name == componentType) {
                out.push_back(paths[i]);
                // A node with two of the type is listed once.
                break;
            }
    }
    return out;
}

namespace {

// Nine significant digits are enough to tell any two floats apart, so different values never print
// the same. 0.1 comes out as 0.100000001.
std::string Number(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
    return text;
}

std::string Numbers(const Vec4& v, int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) out += (i ? ", " : "") + Number(v[i]);
    return out + "]";
}

}  // namespace

// Writes a plan out as text, a line for each node and under it the components with the fields that
// were written. An unknown id or a record gives an empty text.
std::string ContentStore::Describe(std::string_view id) const {
    const Item* item = impl_->Find(id);
    if (!item || !item->plan) return "";
    const std::vector<PlanNode>& nodes = item->plan->nodes;
    std::vector<std::string> paths(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        paths[i] = nodes[i].parent < 0 ? "." : paths[static_cast<std::size_t>(nodes[i].parent)] == "." ? nodes[i].name
                                                                                                       : paths[static_cast<std::size_t>(nodes[i].parent)] + "/" + nodes[i].name;
    // A std::function and not a plain lambda, as it must call itself for lists and structs.
    std::function<std::string(const reflect::Value&)> text = [&](const reflect::Value& v) -> std::string {
        switch (v.kind) {
            case Kind::Bool: return v.b ? "true" : "false";
            case Kind::Int:
            case Kind::Enum: return std::to_string(v.i);
            case Kind::Float: return Number(v.f);
            // Printed as JSON text, quoted and escaped, so a line break in a value does not break
            // the listing.
            case Kind::String: return Json(v.s).dump();
            case Kind::Vec2: return Numbers(v.v, 2);
            case Kind::Vec3:
            case Kind::Rotation: return Numbers(v.v, 3);
            case Kind::Vec4: return Numbers(v.v, 4);
            case Kind::NodeRef: return v.node < 0 ? "none" : "'" + paths[static_cast<std::size_t>(v.node)] + "'";
            // The number is the component's place on that node: 'Arm/Hand'#2 is its third.
            case Kind::ComponentRef: return v.node < 0 ? "none" : "'" + paths[static_cast<std::size_t>(v.node)] + "'#" + std::to_string(v.component);
            case Kind::TemplateRef: {
                if (!v.pointer) return "none";
                const auto origin = OriginOf(static_cast<const Template*>(v.pointer));
                return origin ? "@" + origin->id : "a template";
            }
            case Kind::RecordRef: {
                if (!v.pointer) return "none";
                const auto origin = OriginOf(v.pointer);
                return origin ? "@" + origin->id : "a record written in place";
            }
            case Kind::List: {
                std::string out = "[";
                for (std::size_t i = 0; i < v.list.size(); ++i) out += (i ? ", " : "") + text(v.list[i]);
                return out + "]";
            }
            case Kind::Struct: {
                std::string out = "{";
                // A struct's fields show by their index in the type's field list, as the value
                // keeps no names.
                for (std::size_t i = 0; i < v.fields.size(); ++i) out += (i ? ", " : "") + std::to_string(v.fields[i].index) + ": " + text(v.fields[i].value);
                return out + "}";
            }
        }
        return "?";
    };
    std::string out;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const PlanNode& n = nodes[i];
        if (item->plan->sceneRoot && i == 0) continue;
        out += paths[i] + " position " + Numbers(Vec4(n.position, 0.f), 3) + " rotation " + Numbers(Vec4(EulerFromQuat(n.rotation), 0.f), 3) + " scale " +
               Numbers(Vec4(n.scale, 0.f), 3) + " layer " + LayerName(n.layer) + (n.active ? "" : " inactive") + "\n";
        for (const PlanComponent& c : n.components) {
            std::vector<std::string> fields;
            for (const auto& [field, value] : c.fields) fields.push_back(field->name + " = " + text(value));
            // Sorted, so the text does not depend on the order in which the fields were written or
            // overridden. Two plans with the same values print alike.
            std::sort(fields.begin(), fields.end());
            out += "  " + c.info->name + (c.enabled ? "" : " (disabled)");
            for (const std::string& f : fields) out += "\n    " + f;
            out += "\n";
        }
    }
    return out;
}

std::vector<std::string> ContentStore::TemplateIds() const {
    std::vector<std::string> ids;
    for (const auto& item : impl_->items)
        if (item->kind == Item::Kind::Template) ids.push_back(item->id);
    return ids;
}

}  // namespace engine::content
