#include "engine/content/content_store.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_map>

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
    const reflect::ComponentInfo* info = nullptr;
    bool enabled = true;
    std::vector<std::pair<const reflect::FieldInfo*, reflect::Value>> fields;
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

struct Plan {
    std::vector<PlanNode> nodes;
    bool sceneRoot = false;    // node 0 stands for the scene and is not built
    std::vector<int> activate;  // scenes: switched on in this order once the roots are in
};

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
    context.nodes.resize(n, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        const PlanNode& p = plan.nodes[i];
        if (!context.nodes[i]) {
            if (p.parent < 0) continue;  // a scene's stand-in root
            Node* parent = context.nodes[static_cast<std::size_t>(p.parent)];
            if (parent) {
                context.nodes[i] = world.CreateNode(p.name, parent);
            } else {
                sceneRoots->push_back(world.CreateDetached(p.name));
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
        for (std::size_t k = 0; k < plan.nodes[i].components.size(); ++k)
            for (const auto& [field, value] : plan.nodes[i].components[k].fields) field->assign(node->ComponentAt(k), value, &context);
    }
}

std::string Pretty(const std::type_index& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

std::string Short(const Json& j) {
    std::string s = j.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

std::string Escape(std::string_view token) {
    std::string out;
    for (char c : token) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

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
            for (std::size_t at = nul; at != std::string::npos; at = shown.find('\0', at)) shown.replace(at, 1, "\\u0000");
            return Refuse(pointers_.back() + "/" + Escape(shown), "a key holds a NUL character (\\u0000)");
        }
        if (open_.back()->contains(name))
            return Refuse(pointers_.back() + "/" + Escape(name), "the key '" + name + "' is written twice in this object; write it once");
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
        return Refuse(Here(), std::string("is not JSON: ") + e.what() + " (" + LineAndColumn(text_, position > 0 ? position - 1 : 0) + ")");
    }

    const std::string& Pointer() const { return errorPointer_; }
    const std::string& Message() const { return message_; }

private:
    // The pointer of the value being read: the member after the last key, or the next element; between
    // the members of an object, the object's.
    std::string Here() const {
        if (open_.empty()) return "";
        const Json& container = *open_.back();
        if (container.is_object()) return awaitingValue_ ? pointers_.back() + "/" + Escape(key_) : pointers_.back();
        return pointers_.back() + "/" + std::to_string(container.size());
    }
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
        if (open_.size() >= static_cast<std::size_t>(kMaxContentDepth))
            return Refuse(at, "the value nests deeper than " + std::to_string(kMaxContentDepth) + " arrays and objects");
        open_.push_back(Place(std::move(container)));
        pointers_.push_back(at);
        return true;
    }
    bool Close() {
        open_.pop_back();
        pointers_.pop_back();
        return true;
    }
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

}  // namespace

std::string LoadError::ToString() const {
    std::string s = file;
    if (!pointer.empty()) s += ": " + pointer;
    return s + ": " + message;
}

// ------------------------------------------------------------------------------------------------

struct Item {
    enum class Kind { Template, Scene, Record };
    Kind kind = Kind::Record;
    std::string id;
    std::string file;
    std::string pointer;  // of the item in its file ("" or "/items/<name>")
    const Json* source = nullptr;

    // Templates and scenes.
    std::shared_ptr<Plan> plan;
    std::unique_ptr<Template> tmpl;
    int state = 0;  // 0 not compiled, 1 compiling (a second visit is a cycle), 2 compiled
    bool failed = false;

    // Records.
    const reflect::RecordInfo* record = nullptr;
    std::shared_ptr<void> object;
};

struct ContentStore::Impl {
    std::vector<std::unique_ptr<Item>> items;
    std::unordered_map<std::string, Item*> byId;
    std::vector<std::pair<const reflect::RecordInfo*, std::shared_ptr<void>>> inlineRecords;

    Item* Find(std::string_view id) const {
        if (!id.empty() && id.front() == '@') id.remove_prefix(1);
        auto it = byId.find(std::string(id));
        return it == byId.end() ? nullptr : it->second;
    }
};

namespace {

struct Where {
    const std::string& file;
    std::string pointer;
    Where At(std::string_view key) const { return Where{file, pointer + "/" + Escape(key)}; }
    Where At(std::size_t index) const { return Where{file, pointer + "/" + std::to_string(index)}; }
};

class Loader {
public:
    Loader(ContentStore::Impl& impl, std::vector<LoadError>& errors) : impl_(impl), errors_(errors) {}

    void Fail(const Where& w, std::string message) { errors_.push_back(LoadError{w.file, w.pointer, std::move(message)}); }

    void AddFile(const std::string& file, const Json& doc) {
        const Where w{file, ""};
        if (!doc.is_object()) {
            Fail(w, "a content file holds an object (an item with \"type\", or \"items\"), not " + Short(doc));
            return;
        }
        const std::string stem = file.substr(0, file.size() - 5);  // without ".json"
        if (doc.contains("items")) {
            for (const auto& [key, value] : doc.items())
                if (key != "items" && !IsComment(key)) Fail(w.At(key), "a file of several items has only \"items\"; move '" + key + "' into an item");
            const Json& items = doc["items"];
            if (!items.is_object()) {
                Fail(w.At("items"), "\"items\" is an object of named items, not " + Short(items));
                return;
            }
            for (const auto& [name, item] : items.items())
                if (!IsComment(name)) AddItem(w.At("items").At(name), stem + "#" + name, name, item);
        } else {
            const std::size_t slash = stem.find_last_of('/');
            AddItem(w, stem, slash == std::string::npos ? stem : stem.substr(slash + 1), doc);
        }
    }

    void Compile() {
        for (auto& item : impl_.items) {
            switch (item->kind) {
                case Item::Kind::Template: CompileTemplate(*item); break;
                case Item::Kind::Scene: CompileScene(*item); break;
                case Item::Kind::Record: CompileRecord(*item); break;
            }
        }
        // Every record has its fields now, so a check may look at the records it refers to.
        for (auto& item : impl_.items)
            if (item->kind == Item::Kind::Record && item->record->loaded)
                FailChecks(Where{item->file, item->pointer}, *item->record, item->record->loaded(item->object.get()));
        for (std::size_t i = 0; i < impl_.inlineRecords.size(); ++i) {
            const auto& [info, object] = impl_.inlineRecords[i];
            if (info->loaded) FailChecks(inlineWhere_[i], *info, info->loaded(object.get()));
        }
    }

private:
    static bool IsComment(std::string_view key) { return !key.empty() && key.front() == '$'; }

    // A record's check says one problem a line; a line that starts with a pointer below the record
    // ("/levelRewards/3: ...") is a fault of that value.
    void FailChecks(const Where& w, const reflect::RecordInfo& info, const std::string& problems) {
        std::size_t from = 0;
        while (from < problems.size()) {
            std::size_t end = problems.find('\n', from);
            if (end == std::string::npos) end = problems.size();
            const std::string line = problems.substr(from, end - from);
            from = end + 1;
            if (line.empty()) continue;
            const std::size_t colon = line.find(": ");
            if (line.front() == '/' && colon != std::string::npos) Fail(Where{w.file, w.pointer + line.substr(0, colon)}, info.name + ": " + line.substr(colon + 2));
            else Fail(w, info.name + ": " + line);
        }
    }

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
            std::string rootName = name;
            if (j.contains("root") && j["root"].is_object() && j["root"].contains("name") && j["root"]["name"].is_string())
                rootName = j["root"]["name"].get<std::string>();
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
            item->object = info->make();
        } else {
            Fail(w.At("type"), "no record type is named '" + type + "'; an item is a \"Template\", a \"Scene\" or one of: " + RecordNames());
            return;
        }
        if (impl_.byId.count(id)) {
            Fail(w, "the id '" + id + "' is taken by another item");
            return;
        }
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

    void CompileRecord(Item& item) { ReadRecordFields(*item.record, item.object.get(), *item.source, Where{item.file, item.pointer}); }

    void ReadRecordFields(const reflect::RecordInfo& info, void* object, const Json& j, const Where& w) {
        std::string missing;
        const std::vector<const reflect::FieldInfo*> fields = reflect::TypeRegistry::Get().AllFields(info, &missing);
        std::vector<bool> seen(fields.size(), false);
        for (const auto& [key, value] : j.items()) {
            if (key == "type" || IsComment(key)) continue;
            const int index = FieldIndex(fields, key);
            if (index < 0) {
                Fail(w.At(key), "a " + info.name + " has no field '" + key + "'; its fields are: " + FieldNames(fields));
                continue;
            }
            seen[static_cast<std::size_t>(index)] = true;
            reflect::Value v;
            const reflect::FieldInfo& field = *fields[static_cast<std::size_t>(index)];
            if (Parse(value, field.shape, v, w.At(key), nullptr) && InBounds(field, v, w.At(key))) field.assign(object, v, nullptr);
        }
        CheckRequired(fields, seen, info.name, w);
    }

    // --- templates and scenes ---------------------------------------------------------------------

    struct Pending {
        int node;
        int component;
        const Json* source;
        std::string pointer;
    };

    bool CompileTemplate(Item& item) {
        if (item.state == 2) return !item.failed;
        const Where w{item.file, item.pointer};
        if (item.state == 1) return false;  // a loop: reported where it closes (Layout)
        item.state = 1;
        compiling_.push_back(&item);
        const std::size_t errorsBefore = errors_.size();
        const Json& j = *item.source;
        for (const auto& [key, value] : j.items())
            if (key != "type" && key != "root" && !IsComment(key)) Fail(w.At(key), "a template has only \"root\"; '" + key + "' is not known");
        if (!j.contains("root")) {
            Fail(w, "a template needs a \"root\" node");
        } else {
            std::vector<Pending> pending;
            Layout(j["root"], w.At("root"), -1, *item.plan, pending);
            if (!item.plan->nodes.empty() && !j["root"].contains("name")) item.plan->nodes[0].name = item.tmpl->Name();
            ReadComponentFields(*item.plan, pending, item.file);
        }
        compiling_.pop_back();
        item.state = 2;
        item.failed = errors_.size() != errorsBefore;
        return !item.failed;
    }

    void CompileScene(Item& item) {
        const Where w{item.file, item.pointer};
        const Json& j = *item.source;
        Plan& plan = *item.plan;
        plan.sceneRoot = true;
        plan.nodes.push_back(PlanNode{});
        std::vector<Pending> pending;
        for (const auto& [key, value] : j.items()) {
            if (key == "type" || IsComment(key)) continue;
            if (key == "roots") {
                if (!value.is_array()) {
                    Fail(w.At(key), "\"roots\" is an array of nodes, not " + Short(value));
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i) Layout(value[i], w.At(key).At(i), 0, plan, pending);
            } else if (key != "activate") {
                Fail(w.At(key), "a scene has \"roots\" and \"activate\"; '" + key + "' is not known");
            }
        }
        ReadComponentFields(plan, pending, item.file);
        if (j.contains("activate")) {
            const Json& list = j["activate"];
            if (!list.is_array()) {
                Fail(w.At("activate"), "\"activate\" is an array of node paths, not " + Short(list));
            } else {
                for (std::size_t i = 0; i < list.size(); ++i) {
                    const int node = list[i].is_string() ? FindNode(plan, list[i].get<std::string>()) : -1;
                    if (node <= 0) Fail(w.At("activate").At(i), "expected the path of a node of this scene, got " + Short(list[i]));
                    else plan.activate.push_back(node);
                }
            }
        }
    }

    // Lays the node out at the end of plan.nodes (templates built in place with it), and queues its
    // components' fields, which are read once the whole tree is known.
    void Layout(const Json& j, const Where& w, int parent, Plan& plan, std::vector<Pending>& pending) {
        if (!j.is_object()) {
            Fail(w, "a node is an object, not " + Short(j));
            return;
        }
        const int index = static_cast<int>(plan.nodes.size());
        if (j.contains("template")) {
            const Json& ref = j["template"];
            Item* nested = ref.is_string() ? impl_.Find(ref.get<std::string>()) : nullptr;
            if (!ref.is_string() || ref.get<std::string>().rfind('@', 0) != 0) {
                Fail(w.At("template"), "expected a template reference (\"@templates/...\"), got " + Short(ref));
            } else if (!nested || nested->kind != Item::Kind::Template) {
                Fail(w.At("template"), "no template has the id '" + ref.get<std::string>().substr(1) + "'");
            } else if (nested->state == 1) {
                std::string loop;
                for (auto it = std::find(compiling_.begin(), compiling_.end(), nested); it != compiling_.end(); ++it) loop += (*it)->id + " -> ";
                Fail(w.At("template"), "the template '" + nested->id + "' contains itself: " + loop + nested->id);
            } else if (CompileTemplate(*nested)) {
                CopyPlan(*nested->plan, parent, plan);
            }
        }
        if (static_cast<int>(plan.nodes.size()) == index) {
            plan.nodes.push_back(PlanNode{});
            plan.nodes.back().parent = parent;
            plan.nodes.back().name = "Node";
        }
        auto node = [&]() -> PlanNode& { return plan.nodes[static_cast<std::size_t>(index)]; };
        for (const auto& [key, value] : j.items()) {
            const Where at = w.At(key);
            if (key == "template" || IsComment(key)) continue;
            if (key == "name") {
                if (value.is_string()) node().name = value.get<std::string>();
                else Fail(at, "expected the node's name, a text, got " + Short(value));
            } else if (key == "position") {
                reflect::Value v;
                if (Parse(value, reflect::ShapeOf(Kind::Vec3), v, at, nullptr)) node().position = Vec3(v.v);
            } else if (key == "rotation") {
                reflect::Value v;
                if (Parse(value, reflect::ShapeOf(Kind::Rotation), v, at, nullptr)) node().rotation = QuatFromEuler(Vec3(v.v));
            } else if (key == "scale") {
                reflect::Value v;
                if (value.is_number()) {
                    if (Parse(value, reflect::ShapeOf(Kind::Float), v, at, nullptr)) node().scale = Vec3(v.f);
                } else if (Parse(value, reflect::ShapeOf(Kind::Vec3), v, at, nullptr)) {
                    node().scale = Vec3(v.v);
                }
            } else if (key == "layer") {
                const int layer = value.is_string() ? LayerFromName(value.get<std::string>()) : -1;
                if (layer < 0) Fail(at, "expected the name of a physics layer, got " + Short(value));
                else node().layer = layer;
            } else if (key == "active") {
                if (value.is_boolean()) node().active = value.get<bool>();
                else Fail(at, "expected true or false, got " + Short(value));
            } else if (key == "components") {
                if (!value.is_array()) {
                    Fail(at, "\"components\" is an array, not " + Short(value));
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i) AddComponent(value[i], at.At(i), index, plan, pending);
            } else if (key != "children") {
                Fail(at, "a node has no key '" + key + "' (it has name, position, rotation, scale, layer, active, template, components, children)");
            }
        }
        if (j.contains("children")) {
            const Json& children = j["children"];
            if (!children.is_array()) Fail(w.At("children"), "\"children\" is an array of nodes, not " + Short(children));
            else
                for (std::size_t i = 0; i < children.size(); ++i) Layout(children[i], w.At("children").At(i), index, plan, pending);
        }
    }

    void AddComponent(const Json& j, const Where& w, int node, Plan& plan, std::vector<Pending>& pending) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            Fail(w, "a component is an object with a \"type\", not " + Short(j));
            return;
        }
        const std::string type = j["type"].get<std::string>();
        const reflect::ComponentInfo* info = reflect::TypeRegistry::Get().Component(type);
        if (!info) {
            Fail(w.At("type"), "no component type is named '" + type + "'");
            return;
        }
        if (!info->make) {
            Fail(w.At("type"), type + " is only the base of other components; name one of them");
            return;
        }
        PlanComponent c;
        c.info = info;
        if (j.contains("enabled")) {
            if (j["enabled"].is_boolean()) c.enabled = j["enabled"].get<bool>();
            else Fail(w.At("enabled"), "expected true or false, got " + Short(j["enabled"]));
        }
        auto& list = plan.nodes[static_cast<std::size_t>(node)].components;
        list.push_back(std::move(c));
        pending.push_back(Pending{node, static_cast<int>(list.size()) - 1, &j, w.pointer});
    }

    void ReadComponentFields(Plan& plan, const std::vector<Pending>& pending, const std::string& file) {
        for (const Pending& p : pending) {
            PlanComponent& c = plan.nodes[static_cast<std::size_t>(p.node)].components[static_cast<std::size_t>(p.component)];
            const Where w{file, p.pointer};
            std::string missing;
            const std::vector<const reflect::FieldInfo*> fields = reflect::TypeRegistry::Get().AllFields(*c.info, &missing);
            if (!missing.empty()) {
                Fail(w, c.info->name + " inherits the fields of " + missing + ", which is not registered");
                continue;
            }
            std::vector<bool> seen(fields.size(), false);
            for (const auto& [key, value] : p.source->items()) {
                if (key == "type" || key == "enabled" || IsComment(key)) continue;
                const int index = FieldIndex(fields, key);
                if (index < 0) {
                    Fail(w.At(key), "a " + c.info->name + " has no field '" + key + "'; its fields are: " + FieldNames(fields));
                    continue;
                }
                seen[static_cast<std::size_t>(index)] = true;
                reflect::Value v;
                const reflect::FieldInfo* field = fields[static_cast<std::size_t>(index)];
                if (Parse(value, field->shape, v, w.At(key), &plan) && InBounds(*field, v, w.At(key))) c.fields.emplace_back(field, std::move(v));
            }
            CheckRequired(fields, seen, c.info->name, w);
        }
    }

    // Appends a copy of a compiled template's nodes, its root under parent; node references inside
    // it are moved along with the nodes.
    static void CopyPlan(const Plan& from, int parent, Plan& to) {
        const int base = static_cast<int>(to.nodes.size());
        for (const PlanNode& n : from.nodes) {
            PlanNode copy = n;
            copy.parent = n.parent < 0 ? parent : n.parent + base;
            for (PlanComponent& c : copy.components)
                for (auto& [field, value] : c.fields) Shift(value, base);
            to.nodes.push_back(std::move(copy));
        }
    }
    static void Shift(reflect::Value& v, int base) {
        if ((v.kind == Kind::NodeRef || v.kind == Kind::ComponentRef) && v.node >= 0) v.node += base;
        for (reflect::Value& e : v.list) Shift(e, base);
        for (auto& [i, e] : v.fields) Shift(e, base);
    }

    static int FindNode(const Plan& plan, std::string_view path) {
        if (plan.nodes.empty()) return -1;
        int current = 0;
        if (path.empty() || path == ".") return plan.sceneRoot ? -1 : 0;
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view segment = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            int found = -1;
            for (std::size_t i = static_cast<std::size_t>(current) + 1; i < plan.nodes.size(); ++i)
                if (plan.nodes[i].parent == current && plan.nodes[i].name == segment) {
                    found = static_cast<int>(i);
                    break;
                }
            if (found < 0) return -1;
            current = found;
        }
        return current;
    }

    // --- values -----------------------------------------------------------------------------------

    bool Parse(const Json& j, const reflect::Shape& shape, reflect::Value& out, const Where& w, const Plan* plan) {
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
                out.i = found->second;
                return true;
            }
            case Kind::NodeRef:
            case Kind::ComponentRef: return ParseNodeRef(j, shape, out, w, plan);
            case Kind::TemplateRef: {
                if (j.is_null()) return true;
                const Item* item = j.is_string() && j.get<std::string>().rfind('@', 0) == 0 ? impl_.Find(j.get<std::string>()) : nullptr;
                if (!j.is_string() || j.get<std::string>().rfind('@', 0) != 0) return wrong(reflect::Describe(shape.kind));
                if (!item || item->kind != Item::Kind::Template) return wrong("a template reference, but no template has the id '" + j.get<std::string>().substr(1) + "'");
                out.pointer = item->tmpl.get();
                return true;
            }
            case Kind::RecordRef: return ParseRecordRef(j, shape, out, w);
            case Kind::List: {
                if (!j.is_array()) return wrong("an array");
                bool ok = true;
                out.list.resize(j.size());
                for (std::size_t i = 0; i < j.size(); ++i) ok = Parse(j[i], *shape.element, out.list[i], w.At(i), plan) && ok;
                return ok;
            }
            case Kind::Struct: {
                const reflect::StructInfo* info = reflect::TypeRegistry::Get().Struct(shape.type);
                if (!info) return wrong("a value of " + Pretty(shape.type) + ", which no file may write (it is not registered)");
                if (!j.is_object()) return wrong("a " + info->name + " (an object of its fields)");
                const std::vector<const reflect::FieldInfo*> fields = reflect::TypeRegistry::Get().AllFields(*info);
                std::vector<bool> seen(fields.size(), false);
                bool ok = true;
                for (const auto& [key, value] : j.items()) {
                    if (IsComment(key)) continue;
                    const int index = FieldIndex(fields, key);
                    if (index < 0) {
                        Fail(w.At(key), "a " + info->name + " has no field '" + key + "'; its fields are: " + FieldNames(fields));
                        ok = false;
                        continue;
                    }
                    seen[static_cast<std::size_t>(index)] = true;
                    reflect::Value v;
                    if (Parse(value, fields[static_cast<std::size_t>(index)]->shape, v, w.At(key), plan) &&
                        InBounds(*fields[static_cast<std::size_t>(index)], v, w.At(key)))
                        out.fields.emplace_back(index, std::move(v));
                    else
                        ok = false;
                }
                return CheckRequired(fields, seen, info->name, w) && ok;
            }
        }
        return false;
    }

    // A number outside the field's bounds (or a list holding one) is a fault where it is written.
    bool InBounds(const reflect::FieldInfo& field, const reflect::Value& v, const Where& w) {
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
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
        out = static_cast<float>(d);
        return true;
    }

    bool ParseNodeRef(const Json& j, const reflect::Shape& shape, reflect::Value& out, const Where& w, const Plan* plan) {
        if (j.is_null()) return true;
        if (!plan) {
            Fail(w, "a record cannot refer to nodes; only the components of a template can");
            return false;
        }
        if (!j.is_string()) {
            Fail(w, std::string("expected ") + reflect::Describe(shape.kind) + ", got " + Short(j));
            return false;
        }
        const std::string path = j.get<std::string>();
        const int node = FindNode(*plan, path);
        if (node < 0) {
            Fail(w, "no node of this template is at the path '" + path + "'");
            return false;
        }
        out.node = node;
        if (shape.kind == Kind::NodeRef) return true;
        const auto& components = plan->nodes[static_cast<std::size_t>(node)].components;
        for (std::size_t k = 0; k < components.size(); ++k) {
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
            Fail(w, "expected a " + wantedName + ", which no file may make (it is not registered as a record)");
            return false;
        }
        if (j.is_object()) {
            if (!j.contains("type") || !j["type"].is_string() || j["type"].get<std::string>() != wanted->name) {
                Fail(w, "a record written in place says its type: expected {\"type\": \"" + wanted->name + "\", ...}, got " + Short(j));
                return false;
            }
            std::shared_ptr<void> object = wanted->make();
            ReadRecordFields(*wanted, object.get(), j, w);
            impl_.inlineRecords.emplace_back(wanted, object);
            inlineWhere_.push_back(w);
            out.pointer = object.get();
            out.holder = std::move(object);
            return true;
        }
        if (!j.is_string() || j.get<std::string>().rfind('@', 0) != 0) {
            Fail(w, "expected a reference to a " + wantedName + " (\"@configs/...\") or one written in place, got " + Short(j));
            return false;
        }
        const Item* item = impl_.Find(j.get<std::string>());
        if (!item) {
            Fail(w, "expected a reference to a " + wantedName + ", but nothing has the id '" + j.get<std::string>().substr(1) + "'");
            return false;
        }
        if (item->kind != Item::Kind::Record || item->record != wanted) {
            const std::string is = item->kind == Item::Kind::Record ? "a " + item->record->name : item->kind == Item::Kind::Template ? "a template" : "a scene";
            Fail(w, "expected a reference to a " + wantedName + ", but '" + item->id + "' is " + is);
            return false;
        }
        out.pointer = item->object.get();
        out.holder = item->object;
        return true;
    }

    const Component& Probe(const reflect::ComponentInfo& info) {
        auto& slot = probes_[&info];
        if (!slot) slot = info.make();
        return *slot;
    }

    static int FieldIndex(const std::vector<const reflect::FieldInfo*>& fields, std::string_view name) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i]->name == name) return static_cast<int>(i);
        return -1;
    }
    static std::string FieldNames(const std::vector<const reflect::FieldInfo*>& fields) {
        std::vector<std::string> names;
        for (const auto* f : fields) names.push_back(f->name);
        return Join(names);
    }
    bool CheckRequired(const std::vector<const reflect::FieldInfo*>& fields, const std::vector<bool>& seen, const std::string& type, const Where& w) {
        bool ok = true;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i]->required && !seen[i]) {
                Fail(w, "a " + type + " needs its field '" + fields[i]->name + "' (" + reflect::Describe(fields[i]->shape.kind) + ")");
                ok = false;
            }
        }
        return ok;
    }

    ContentStore::Impl& impl_;
    std::vector<LoadError>& errors_;
    std::vector<Where> inlineWhere_;
    std::vector<const Item*> compiling_;  // the templates being compiled, outermost first
    std::unordered_map<const reflect::ComponentInfo*, std::unique_ptr<Component>> probes_;
};

}  // namespace

// ------------------------------------------------------------------------------------------------

ContentStore::ContentStore(fs::path root) : root_(std::move(root)), impl_(std::make_unique<Impl>()) {}
ContentStore::~ContentStore() = default;

std::unique_ptr<ContentStore> ContentStore::Load(const fs::path& root, std::vector<LoadError>& errors) {
    const std::size_t errorsBefore = errors.size();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        errors.push_back(LoadError{root.string(), "", "the content folder does not exist or is not a folder"});
        return nullptr;
    }
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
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
    std::sort(files.begin(), files.end());

    std::unique_ptr<ContentStore> store(new ContentStore(root));
    // The parsed files live until the load is over; items only point into them while they are read.
    std::vector<std::unique_ptr<Json>> documents;
    Loader loader(*store->impl_, errors);
    for (const std::string& file : files) {
        std::ifstream in(root / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in && !in.eof()) {
            errors.push_back(LoadError{file, "", "cannot be read"});
            continue;
        }
        const std::string bytes = text.str();
        // nlohmann's reader stops at a NUL byte as at the end: what follows would be dropped unseen.
        if (const std::size_t nul = bytes.find('\0'); nul != std::string::npos) {
            errors.push_back(LoadError{file, "", "holds a NUL byte at " + LineAndColumn(bytes, nul) + "; a content file is text"});
            continue;
        }
        auto document = std::make_unique<Json>();
        StrictReader reader(bytes, *document);
        bool read = false;
        try {
            read = Json::sax_parse(bytes, &reader, Json::input_format_t::json, true);
        } catch (const Json::exception& e) {
            errors.push_back(LoadError{file, reader.Pointer(), std::string("cannot be read: ") + e.what()});
            continue;
        }
        if (!read) {
            errors.push_back(LoadError{file, reader.Pointer(), reader.Message()});
            continue;
        }
        documents.push_back(std::move(document));
        // The checks look a value's kind up before they take it; a fault they did not foresee is still
        // a fault of this file, not the end of the game.
        try {
            loader.AddFile(file, *documents.back());
        } catch (const Json::exception& e) {
            errors.push_back(LoadError{file, "", std::string("cannot be read: ") + e.what()});
        }
    }
    try {
        loader.Compile();
    } catch (const Json::exception& e) {
        errors.push_back(LoadError{root.string(), "", std::string("cannot be read: ") + e.what()});
    }
    for (auto& item : store->impl_->items) item->source = nullptr;
    if (errors.size() != errorsBefore) return nullptr;
    return store;
}

const Template* ContentStore::FindTemplate(std::string_view id) const {
    const Item* item = impl_->Find(id);
    return item && item->kind == Item::Kind::Template ? item->tmpl.get() : nullptr;
}

const void* ContentStore::FindRecord(std::string_view id, std::type_index type) const {
    const Item* item = impl_->Find(id);
    return item && item->kind == Item::Kind::Record && item->record->type == type ? item->object.get() : nullptr;
}

void* ContentStore::EditRecord(std::string_view id, std::type_index type) {
    const Item* item = impl_->Find(id);
    return item && item->kind == Item::Kind::Record && item->record->type == type ? item->object.get() : nullptr;
}

bool ContentStore::HasScene(std::string_view id) const {
    const Item* item = impl_->Find(id);
    return item && item->kind == Item::Kind::Scene;
}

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

std::vector<std::pair<ContentStore::Origin, const void*>> ContentStore::RecordsOf(std::type_index type) const {
    std::vector<std::pair<Origin, const void*>> out;
    for (const auto& item : impl_->items)
        if (item->kind == Item::Kind::Record && item->record->type == type) out.push_back({Origin{item->id, item->file, item->pointer}, item->object.get()});
    return out;
}

std::vector<std::string> ContentStore::NodesWith(std::string_view id, std::string_view componentType) const {
    std::vector<std::string> out;
    const Item* item = impl_->Find(id);
    if (!item || !item->plan) return out;
    const std::vector<PlanNode>& nodes = item->plan->nodes;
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
                break;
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
