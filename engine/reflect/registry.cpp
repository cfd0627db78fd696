/*
 * Holds the descriptions of authored types that registration objects hand over at start-up, and
 * answers lookups by name or C++ type. Each Add checks for duplicates, takes ownership of the
 * description and then indexes a pointer to it. AllFields and AllNeeds walk the registered bases
 * to give a type's complete list, and AssignStructFields uses the first of these to write a value
 * that was read into an object. The positions in that field list are what a value's field indices
 * refer to, so its order matters.
 */
#include "engine/reflect/registry.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>

namespace engine::reflect {

const char* Describe(Kind kind) {
    switch (kind) {
        case Kind::Bool: return "true or false";
        case Kind::Int: return "a whole number";
        case Kind::Float: return "a number";
        case Kind::String: return "a text";
        case Kind::Vec2: return "an array of 2 numbers";
        case Kind::Vec3: return "an array of 3 numbers";
        case Kind::Vec4: return "an array of 4 numbers";
        case Kind::Rotation: return "an array of 3 angles in degrees";
        case Kind::Enum: return "a name";
        case Kind::NodeRef: return "the path of a node of this template";
        case Kind::ComponentRef: return "the path of a node of this template that carries the component";
        case Kind::TemplateRef: return "a template reference (\"@templates/...\")";
        case Kind::RecordRef: return "a record reference (\"@configs/...\") or a record written in place";
        case Kind::List: return "an array";
        case Kind::Struct: return "an object";
    }
    // Reached only by a kind outside the cases above; with no default in the switch, a compiler
    // can warn when a new Kind is left out.
    return "a value";
}

// Searches the type's own fields only; AllFields brings in those of its bases.
const FieldInfo* FieldList::Find(std::string_view name) const {
    for (const FieldInfo& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

// Returns the whole pair because the number alone could not signal a miss: 0 is a valid
// enumeration value.
const std::pair<std::string, int>* EnumInfo::Find(std::string_view text) const {
    for (const auto& v : values)
        if (v.first == text) return &v;
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    // Built on the first call, so registration objects in other source files can use it whatever
    // order their static initialisation runs in.
    static TypeRegistry registry;
    return registry;
}

namespace {
[[noreturn]] void Duplicate(const std::string& what, const std::string& name) {
    // Thrown from a static object's constructor before main, this cannot be caught and ends the
    // program at start-up.
    throw std::logic_error("TypeRegistry: " + what + " '" + name + "' is registered twice; register each type once, next to its definition");
}
}  // namespace

// Components, records, value types and enumerations share one name space: a file's "type" names one of them.
void TypeRegistry::Add(ComponentInfo info) {
    // Both keys are checked before anything is stored, so a refused registration leaves the
    // registry unchanged.
    if (names_.count(info.name) || componentsByType_.count(info.type)) Duplicate("component", info.name);
    // Each description has its own allocation, so the pointers in the maps stay valid when the
    // vector grows.
    components_.push_back(std::make_unique<ComponentInfo>(std::move(info)));
    const ComponentInfo* p = components_.back().get();
    names_[p->name] = true;
    componentsByName_[p->name] = p;
    componentsByType_.emplace(p->type, p);
}

void TypeRegistry::Add(RecordInfo info) {
    if (names_.count(info.name) || recordsByType_.count(info.type)) Duplicate("record", info.name);
    records_.push_back(std::make_unique<RecordInfo>(std::move(info)));
    const RecordInfo* p = records_.back().get();
    names_[p->name] = true;
    recordsByName_[p->name] = p;
    recordsByType_.emplace(p->type, p);
}

void TypeRegistry::Add(StructInfo info) {
    if (names_.count(info.name) || structsByType_.count(info.type)) Duplicate("value type", info.name);
    structs_.push_back(std::make_unique<StructInfo>(std::move(info)));
    const StructInfo* p = structs_.back().get();
    // Value types are looked up by C++ type alone; the name is recorded just to keep others from
    // taking it.
    names_[p->name] = true;
    structsByType_.emplace(p->type, p);
}

void TypeRegistry::Add(EnumInfo info) {
    if (names_.count(info.name) || enumsByType_.count(info.type)) Duplicate("enumeration", info.name);
    enums_.push_back(std::make_unique<EnumInfo>(std::move(info)));
    const EnumInfo* p = enums_.back().get();
    names_[p->name] = true;
    enumsByType_.emplace(p->type, p);
}

namespace {
template <class Map, class Key>
auto Lookup(const Map& map, const Key& key) -> typename Map::mapped_type {
    // The maps hold pointers, so null can stand for a miss. The return type is spelled out because
    // nullptr and the mapped pointer would deduce differently.
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}
}  // namespace

// The map is keyed by std::string and its default hash takes no string_view, hence the temporary
// string.
const ComponentInfo* TypeRegistry::Component(std::string_view name) const { return Lookup(componentsByName_, std::string(name)); }
const ComponentInfo* TypeRegistry::Component(std::type_index type) const { return Lookup(componentsByType_, type); }
const RecordInfo* TypeRegistry::Record(std::string_view name) const { return Lookup(recordsByName_, std::string(name)); }
const RecordInfo* TypeRegistry::Record(std::type_index type) const { return Lookup(recordsByType_, type); }
const StructInfo* TypeRegistry::Struct(std::type_index type) const { return Lookup(structsByType_, type); }
const EnumInfo* TypeRegistry::Enum(std::type_index type) const { return Lookup(enumsByType_, type); }

std::vector<const FieldInfo*> TypeRegistry::AllFields(const FieldList& type, std::string* missing) const {
    std::vector<const FieldInfo*> out;
    auto add = [&out](const FieldInfo& f) {
        for (auto& existing : out)
            if (existing->name == f.name) {
                // The replacement keeps the base field's position. With base fields a, b and own
                // fields b, c the result is a, b, c at 0, 1, 2, where b is the type's own.
                existing = &f;
                return;
            }
        out.push_back(&f);
    };
    for (const std::type_index& base : type.bases) {
        const FieldList* b = Component(base);
        if (!b) b = Record(base);
        if (!b) b = Struct(base);
        if (!b) {
            // The walk goes on without this base, so the list still holds the other fields; with
            // several unregistered bases, missing ends up naming the last one met.
            if (missing) *missing = base.name();
            continue;
        }
        for (const FieldInfo* f : AllFields(*b, missing)) add(*f);
    }
    for (const FieldInfo& f : type.fields) add(f);
    return out;
}

// Base needs come before the type's own, and repeats are kept: a need stated by both a base and
// the type appears twice. Unregistered bases are passed over.
std::vector<Need> TypeRegistry::AllNeeds(const ComponentInfo& type) const {
    std::vector<Need> out;
    for (const std::type_index& base : type.bases)
        if (const ComponentInfo* b = Component(base))
            for (const Need& n : AllNeeds(*b)) out.push_back(n);
    out.insert(out.end(), type.needs.begin(), type.needs.end());
    return out;
}

std::string TypeRegistry::NameOf(const Needed& needed) const {
    if (const ComponentInfo* info = Component(needed.type)) return info->name;
    int status = 0;
    char* name = abi::__cxa_demangle(needed.typeName, nullptr, nullptr, &status);
    // Copied before the free below, since the demangler allocates its result with malloc; if it
    // fails, the raw type name is used.
    std::string out = status == 0 && name ? name : needed.typeName;
    std::free(name);
    // An interface or base from the game's namespaces reads better without them.
    for (const char* prefix : {"Quarrix::Roadsiege::", "Quarrix::", "engine::"})
        if (out.rfind(prefix, 0) == 0) out = out.substr(std::string(prefix).size());
    return out;
}

void AssignStructFields(std::type_index type, void* object, const Value& value, const BuildContext* context) {
    const StructInfo* info = TypeRegistry::Get().Struct(type);
    if (!info) return;  // the loader refuses values of unregistered types, so this is never reached with one
    // Must be the same list, in the same order, as the one the value's indices were made from.
    const std::vector<const FieldInfo*> fields = TypeRegistry::Get().AllFields(*info);
    // Fields the value doesn't mention keep what the object already holds, and an index outside
    // the list is ignored.
    for (const auto& [index, v] : value.fields)
        if (index >= 0 && static_cast<std::size_t>(index) < fields.size()) fields[static_cast<std::size_t>(index)]->assign(object, v, context);
}

void TypeRegistry::AddNameKind(NameKind kind) {
    // Kinds of name are compared only with each other, not with names_, so a kind may share its
    // text with a registered type.
    if (FindNameKind(kind.kind)) Duplicate("kind of name", kind.kind);
    nameKinds_.push_back(std::make_unique<NameKind>(std::move(kind)));
}

const NameKind* TypeRegistry::FindNameKind(std::string_view kind) const {
    for (const auto& k : nameKinds_)
        if (k->kind == kind) return k.get();
    return nullptr;
}

}  // namespace engine::reflect
