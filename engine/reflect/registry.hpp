#pragma once
// Registration of the types that content files may name: components, config records, plain value
// types and enumerations, each with its authored fields. A type registers once, next to its
// definition, with a static object in its .cpp file:
//
//   const engine::reflect::ComponentType<CarSkin> kCarSkin{"CarSkin", [](auto& t) {
//       t.Field("carConfig", &CarSkin::carConfig).Required();
//   }};
//   const engine::reflect::RecordType<HpConfig> kHpConfig{"HpConfig", [](auto& t) {
//       t.Field("startHp", &HpConfig::startHp).Required();
//   }};
//
// A component also says what it needs of the tree it is placed in, wherever its Awake or Start looks
// another one up: components on its own node (Requires), on its node or one below it (RequiresBelow)
// or on its node or one above it (RequiresAbove), and reference fields that must name something
// (MustBeSet). A template reference can say what the template's root must carry (RootCarries). The
// loader checks every template and scene against these, so a lookup they cover cannot fail on
// content that loaded:
//
//   const engine::reflect::ComponentType<Fighter> kFighter{"Fighter", [](auto& t) {
//       t.Field("config", &Fighter::config).Required().MustBeSet();
//       t.template Requires<FighterMoveComponent, BaseHpComponent>();
//       t.template RequiresBelow<FighterDetectionComponent>();
//   }};
//
// A field is a member pointer (or a setter, with Property) whose C++ type decides what a file may
// write there (FieldTraits below): numbers, flags, strings, vectors, rotations in degrees, enumeration
// names, paths to nodes or components of the same template, references to templates and records,
// lists of any of these, and registered value types written in place. The content loader
// (engine/content) reads files against these descriptions; nothing here knows a file format.
//
// The programs link the engine and the game as object libraries, so every registration runs at
// start-up, before main.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/core/ref.hpp"
#include "engine/reflect/value.hpp"

namespace engine {
class Template;
}

namespace engine::reflect {

template <class C>
Needed NeededOf() {
    Needed n;
    n.type = typeid(C);
    n.typeName = typeid(C).name();
    n.accepts = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    return n;
}

// What a component needs of the tree it is placed in.
struct Need {
    enum class Where { Node, NodeOrBelow, NodeOrAbove };
    Where where = Where::Node;
    Needed what;
};

// One authored field: its name in files, what it accepts, and how a read value is written.
struct FieldInfo {
    std::string name;
    Shape shape;
    bool required = false;
    // A reference (to a node, a component, a template or a record) that must name something once the
    // template is put together: none, or left out, is a fault.
    bool mustBeSet = false;
    // For numbers (each component of a vector, each element of a list): the authored value must lie
    // within [min, max].
    std::optional<double> min;
    std::optional<double> max;
    // object: the record or value being filled, as a pointer to its registered type; for a
    // component, the Component* itself (so the fields of a base class reach a derived component).
    std::function<void(void* object, const Value& value, const BuildContext* context)> assign;
};

struct FieldList {
    std::vector<FieldInfo> fields;
    std::vector<std::type_index> bases;  // registered base classes whose fields this type also has
    const FieldInfo* Find(std::string_view name) const;
};

struct ComponentInfo : FieldList {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;  // none for an abstract base
    std::vector<Need> needs;  // its own; a registered base's come with it (TypeRegistry::AllNeeds)
};

struct RecordInfo : FieldList {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<void>()> make;
    // After every record of a load has its fields: empty when the record is usable, else what is
    // wrong with it (naming the field). Runs once per record, in the order the files were read.
    std::function<std::string(void* record)> loaded;
    // The same moment, for a record that can have several faults deep inside it: each goes to fault,
    // with the JSON pointer below the record ("/levels/3/lanes/0") and what is wrong there.
    using Fault = std::function<void(const std::string& pointer, const std::string& message)>;
    std::function<void(void* record, const Fault& fault)> checked;
};

struct StructInfo : FieldList {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<void>()> make;  // a fresh value, to read fields into
};

// A kind of name that texts of content files give (a sprite's, a mesh's): where such names come from,
// so a load can refuse a name that nothing gives. Names are given by the items of the same load (a
// field marked Defines) or are the program's own (builtIn: the engine's primitive meshes, the pictures
// the game paints in code).
struct NameKind {
    std::string kind;                                // "sprite"
    std::string givenBy;                             // for messages: "a \"Sprite\" record's name"
    std::function<bool(std::string_view)> builtIn;   // none: only the content gives such names
};

struct EnumInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<std::pair<std::string, int>> values;
    const std::pair<std::string, int>* Find(std::string_view text) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    // A second registration of a name or type is a programming error: it throws std::logic_error.
    void Add(ComponentInfo info);
    void Add(RecordInfo info);
    void Add(StructInfo info);
    void Add(EnumInfo info);
    void AddNameKind(NameKind kind);
    const NameKind* FindNameKind(std::string_view kind) const;

    const ComponentInfo* Component(std::string_view name) const;
    const ComponentInfo* Component(std::type_index type) const;
    const RecordInfo* Record(std::string_view name) const;
    const RecordInfo* Record(std::type_index type) const;
    const StructInfo* Struct(std::type_index type) const;
    const EnumInfo* Enum(std::type_index type) const;

    // The fields of a type and of its registered bases, bases first; each name once (a type's own
    // field hides a base's of the same name). Null if a base is not registered, with its name in missing.
    std::vector<const FieldInfo*> AllFields(const FieldList& type, std::string* missing = nullptr) const;
    // What a component type needs, its registered bases' needs included.
    std::vector<Need> AllNeeds(const ComponentInfo& type) const;
    // The registered name of a needed type, else its C++ name.
    std::string NameOf(const Needed& needed) const;

    const std::vector<std::unique_ptr<ComponentInfo>>& Components() const { return components_; }
    const std::vector<std::unique_ptr<RecordInfo>>& Records() const { return records_; }

private:
    std::vector<std::unique_ptr<ComponentInfo>> components_;
    std::vector<std::unique_ptr<RecordInfo>> records_;
    std::vector<std::unique_ptr<StructInfo>> structs_;
    std::vector<std::unique_ptr<EnumInfo>> enums_;
    std::unordered_map<std::string, const ComponentInfo*> componentsByName_;
    std::unordered_map<std::type_index, const ComponentInfo*> componentsByType_;
    std::unordered_map<std::string, const RecordInfo*> recordsByName_;
    std::unordered_map<std::type_index, const RecordInfo*> recordsByType_;
    std::unordered_map<std::type_index, const StructInfo*> structsByType_;
    std::unordered_map<std::type_index, const EnumInfo*> enumsByType_;
    std::unordered_map<std::string, bool> names_;
    std::vector<std::unique_ptr<NameKind>> nameKinds_;
};

// ------------------------------------------------------------------------------------------------
// What each C++ member type accepts, and how a read value goes into it. Specialise FieldTraits for a
// type of your own (or register it as a value type with StructType).

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Class types that no other rule takes are value types, registered with StructType.
template <class M, class Enable = void>
struct FieldTraits {
    static_assert(std::is_class_v<M>, "this member type cannot be authored: give FieldTraits a specialisation for it");
    static Shape MakeShape() {
        Shape s;
        s.kind = Kind::Struct;
        s.type = typeid(M);
        s.typeName = typeid(M).name();
        return s;
    }
    static void Assign(M& member, const Value& value, const BuildContext* context);
};

template <>
struct FieldTraits<bool> {
    static Shape MakeShape() { return ShapeOf(Kind::Bool); }
    static void Assign(bool& m, const Value& v, const BuildContext*) { m = v.b; }
};
template <>
struct FieldTraits<int> {
    static Shape MakeShape() { return ShapeOf(Kind::Int); }
    static void Assign(int& m, const Value& v, const BuildContext*) { m = v.i; }
};
template <>
struct FieldTraits<float> {
    static Shape MakeShape() { return ShapeOf(Kind::Float); }
    static void Assign(float& m, const Value& v, const BuildContext*) { m = v.f; }
};
template <>
struct FieldTraits<std::string> {
    static Shape MakeShape() { return ShapeOf(Kind::String); }
    static void Assign(std::string& m, const Value& v, const BuildContext*) { m = v.s; }
};
template <>
struct FieldTraits<Vec2> {
    static Shape MakeShape() { return ShapeOf(Kind::Vec2); }
    static void Assign(Vec2& m, const Value& v, const BuildContext*) { m = Vec2(v.v); }
};
template <>
struct FieldTraits<Vec3> {
    static Shape MakeShape() { return ShapeOf(Kind::Vec3); }
    static void Assign(Vec3& m, const Value& v, const BuildContext*) { m = Vec3(v.v); }
};
template <>
struct FieldTraits<Vec4> {
    static Shape MakeShape() { return ShapeOf(Kind::Vec4); }
    static void Assign(Vec4& m, const Value& v, const BuildContext*) { m = v.v; }
};
template <>
struct FieldTraits<Quat> {
    static Shape MakeShape() { return ShapeOf(Kind::Rotation); }
    static void Assign(Quat& m, const Value& v, const BuildContext*) { m = QuatFromEuler(Vec3(v.v)); }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Shape MakeShape() {
        Shape s;
        s.kind = Kind::Enum;
        s.type = typeid(E);
        s.typeName = typeid(E).name();
        return s;
    }
    static void Assign(E& m, const Value& v, const BuildContext*) { m = static_cast<E>(v.i); }
};

template <>
struct FieldTraits<Ref<Node>> {
    static Shape MakeShape() { return ShapeOf(Kind::NodeRef); }
    static void Assign(Ref<Node>& m, const Value& v, const BuildContext* c) {
        m = c && v.node >= 0 ? c->nodes[static_cast<std::size_t>(v.node)] : nullptr;
    }
};

// A component (or an interface a component implements) on a node of the same template.
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<!std::is_same_v<C, Node>>> {
    static bool Accepts(const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; }
    static Shape MakeShape() {
        Shape s;
        s.kind = Kind::ComponentRef;
        s.type = typeid(C);
        s.typeName = typeid(C).name();
        s.accepts = &Accepts;
        return s;
    }
    static void Assign(Ref<C>& m, const Value& v, const BuildContext* c) {
        if (!c || v.node < 0) {
            m = nullptr;
            return;
        }
        Node* n = c->nodes[static_cast<std::size_t>(v.node)];
        m = dynamic_cast<C*>(n->ComponentAt(static_cast<std::size_t>(v.component)));
    }
};

template <>
struct FieldTraits<const Template*> {
    static Shape MakeShape() { return ShapeOf(Kind::TemplateRef); }
    static void Assign(const Template*& m, const Value& v, const BuildContext*) { m = static_cast<const Template*>(v.pointer); }
};

// A record held by the content: `const HpConfig* hpConfig;`.
template <class R>
struct FieldTraits<const R*, std::enable_if_t<std::is_class_v<R> && !std::is_same_v<R, Template>>> {
    static Shape MakeShape() {
        Shape s;
        s.kind = Kind::RecordRef;
        s.type = typeid(R);
        s.typeName = typeid(R).name();
        return s;
    }
    static void Assign(const R*& m, const Value& v, const BuildContext*) { m = static_cast<const R*>(v.pointer); }
};

// A record shared with its users: `std::shared_ptr<Material> material;`.
template <class R>
struct FieldTraits<std::shared_ptr<R>, std::enable_if_t<std::is_class_v<R>>> {
    using Plain = std::remove_const_t<R>;
    static Shape MakeShape() {
        Shape s;
        s.kind = Kind::RecordRef;
        s.type = typeid(Plain);
        s.typeName = typeid(Plain).name();
        return s;
    }
    static void Assign(std::shared_ptr<R>& m, const Value& v, const BuildContext*) {
        m = v.pointer ? std::shared_ptr<R>(v.holder, static_cast<R*>(const_cast<void*>(v.pointer))) : nullptr;
    }
};

template <class T, class A>
struct FieldTraits<std::vector<T, A>> {
    static Shape MakeShape() {
        Shape s;
        s.kind = Kind::List;
        s.element = std::make_shared<Shape>(FieldTraits<T>::MakeShape());
        return s;
    }
    static void Assign(std::vector<T, A>& m, const Value& v, const BuildContext* c) {
        m.clear();
        m.reserve(v.list.size());
        for (const Value& e : v.list) {
            T item{};
            FieldTraits<T>::Assign(item, e, c);
            m.push_back(std::move(item));
        }
    }
};

// Writes the fields of a value type read in place (the loader has checked them against the type).
void AssignStructFields(std::type_index type, void* object, const Value& value, const BuildContext* context);

template <class M, class Enable>
void FieldTraits<M, Enable>::Assign(M& member, const Value& value, const BuildContext* context) {
    member = M{};
    AssignStructFields(typeid(M), &member, value, context);
}

// ------------------------------------------------------------------------------------------------
// The registrations.

template <class T, class Info>
class FieldsOf {
public:
    explicit FieldsOf(Info& info) : info_(info) {}

    static T& Object(void* object) {
        if constexpr (std::is_base_of_v<Component, T>) return dynamic_cast<T&>(*static_cast<Component*>(object));
        else return *static_cast<T*>(object);
    }

    template <class M>
    FieldsOf& Field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.shape = FieldTraits<M>::MakeShape();
        f.assign = [member](void* object, const Value& v, const BuildContext* c) {
            FieldTraits<M>::Assign(Object(object).*member, v, c);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A field written through a setter (a collider's size: the setter also marks the shape for rebuilding).
    template <class P>
    FieldsOf& Property(std::string name, void (T::*setter)(P)) {
        using M = std::remove_cv_t<std::remove_reference_t<P>>;
        FieldInfo f;
        f.name = std::move(name);
        f.shape = FieldTraits<M>::MakeShape();
        f.assign = [setter](void* object, const Value& v, const BuildContext* c) {
            M m{};
            FieldTraits<M>::Assign(m, v, c);
            (Object(object).*setter)(m);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // The last field added must be written by every file that makes this type.
    FieldsOf& Required() {
        if (!info_.fields.empty()) info_.fields.back().required = true;
        return *this;
    }
    // The last field added is a number a file may only set within bounds (a time that cannot be
    // negative, an offset from 0 up); a value outside is a fault of the file that writes it.
    FieldsOf& AtLeast(double minimum) {
        if (!info_.fields.empty()) info_.fields.back().min = minimum;
        return *this;
    }
    FieldsOf& AtMost(double maximum) {
        if (!info_.fields.empty()) info_.fields.back().max = maximum;
        return *this;
    }
    // Both bounds at once. Every authored number that feeds a time, a speed or a count has one: a value
    // of 0 or 1e30 where the game waits, moves or makes things would make a level that never ends, or a
    // frame that never does. For a vector (a random range [min, max], a size) each component is held.
    FieldsOf& Range(double minimum, double maximum) { return AtLeast(minimum).AtMost(maximum); }
    // The last field added is a text that names a thing of this kind (a "sprite", a "mesh"; see
    // NameKind), which must exist: a name nothing gives is a fault of the file that writes it. Also on a
    // list of texts.
    FieldsOf& Names(const char* kind) {
        if (Shape* s = LastText()) s->names = kind;
        return *this;
    }
    // The last field added is the name this item gives a thing of this kind.
    FieldsOf& Defines(const char* kind) {
        if (Shape* s = LastText()) s->defines = kind;
        return *this;
    }
    // The last field added is a reference that must name something (a lookup through it is never of
    // none); in a template built into others, the one it ends up in must set it.
    FieldsOf& MustBeSet() {
        if (!info_.fields.empty()) info_.fields.back().mustBeSet = true;
        return *this;
    }
    // The last field added names templates (one, or a list of them) whose root carries each of these
    // components.
    template <class... C>
    FieldsOf& RootCarries() {
        if (info_.fields.empty()) return *this;
        Shape* leaf = &info_.fields.back().shape;
        std::shared_ptr<Shape> element;
        while (leaf->kind == Kind::List) {
            element = std::make_shared<Shape>(*leaf->element);
            leaf->element = element;
            leaf = element.get();
        }
        (leaf->rootCarries.push_back(NeededOf<C>()), ...);
        return *this;
    }
    // The fields registered for base class B (itself registered) belong to T too.
    template <class B>
    FieldsOf& Inherit() {
        static_assert(std::is_base_of_v<B, T>, "Inherit names a base class of the registered type");
        static_assert(std::is_base_of_v<Component, T>, "only components inherit registered fields");
        info_.bases.push_back(typeid(B));
        return *this;
    }
    // Components this one looks up on its own node.
    template <class... C>
    FieldsOf& Requires() {
        return Needs<C...>(Need::Where::Node);
    }
    // Components this one looks up on its node or the nodes below it.
    template <class... C>
    FieldsOf& RequiresBelow() {
        return Needs<C...>(Need::Where::NodeOrBelow);
    }
    // Components this one looks up on its node or the nodes above it.
    template <class... C>
    FieldsOf& RequiresAbove() {
        return Needs<C...>(Need::Where::NodeOrAbove);
    }

protected:
    template <class... C>
    FieldsOf& Needs(Need::Where where) {
        static_assert(std::is_base_of_v<Component, T>, "only components need others in their tree");
        if constexpr (std::is_base_of_v<Component, T>) (info_.needs.push_back(Need{where, NeededOf<C>()}), ...);
        return *this;
    }
    Info& info_;

private:
    Shape* LastText() {
        if (info_.fields.empty()) return nullptr;
        Shape& s = info_.fields.back().shape;
        if (s.kind == Kind::String) return &s;
        if (s.kind == Kind::List && s.element && s.element->kind == Kind::String) {
            auto element = std::make_shared<Shape>(*s.element);
            s.element = element;
            return element.get();
        }
        return nullptr;
    }
};

template <class T>
class ComponentType : public FieldsOf<T, ComponentInfo> {
public:
    using Describe = std::function<void(ComponentType&)>;
    explicit ComponentType(std::string name, const Describe& describe = {}) : FieldsOf<T, ComponentInfo>(info_), info_() {
        static_assert(std::is_base_of_v<Component, T>, "ComponentType registers components");
        info_.name = std::move(name);
        info_.type = typeid(T);
        // An abstract base registers only the fields its components share.
        if constexpr (!std::is_abstract_v<T>) info_.make = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        if (describe) describe(*this);
        TypeRegistry::Get().Add(std::move(info_));
    }

private:
    ComponentInfo info_;
};

template <class T>
class RecordType : public FieldsOf<T, RecordInfo> {
public:
    using Describe = std::function<void(RecordType&)>;
    explicit RecordType(std::string name, const Describe& describe = {}) : FieldsOf<T, RecordInfo>(info_), info_() {
        info_.name = std::move(name);
        info_.type = typeid(T);
        info_.make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        if (describe) describe(*this);
        TypeRegistry::Get().Add(std::move(info_));
    }
    // Runs once the load has given every record its fields: checks the record (returns what is wrong,
    // or empty) and may finish it (build what it describes).
    RecordType& OnLoaded(std::function<std::string(T&)> check) {
        info_.loaded = [check = std::move(check)](void* r) { return check(*static_cast<T*>(r)); };
        return *this;
    }
    // The same, for a record whose faults lie deep inside it: check calls fault(pointer below the
    // record, message) once per fault.
    RecordType& OnLoadedCheck(std::function<void(T&, const RecordInfo::Fault&)> check) {
        info_.checked = [check = std::move(check)](void* r, const RecordInfo::Fault& fault) { check(*static_cast<T*>(r), fault); };
        return *this;
    }

private:
    RecordInfo info_;
};

template <class T>
class StructType : public FieldsOf<T, StructInfo> {
public:
    using Describe = std::function<void(StructType&)>;
    explicit StructType(std::string name, const Describe& describe = {}) : FieldsOf<T, StructInfo>(info_), info_() {
        info_.name = std::move(name);
        info_.type = typeid(T);
        info_.make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        if (describe) describe(*this);
        TypeRegistry::Get().Add(std::move(info_));
    }

private:
    StructInfo info_;
};

template <class E>
class EnumType {
public:
    EnumType(std::string name, std::vector<std::pair<std::string, E>> values) {
        static_assert(std::is_enum_v<E>, "EnumType registers enumerations");
        EnumInfo info;
        info.name = std::move(name);
        info.type = typeid(E);
        for (auto& [text, value] : values) info.values.emplace_back(std::move(text), static_cast<int>(value));
        TypeRegistry::Get().Add(std::move(info));
    }
    // From a table of (value, name) pairs, such as the names a save record stores an enumeration by.
    template <class Table>
    EnumType(std::string name, const Table& table) {
        static_assert(std::is_enum_v<E>, "EnumType registers enumerations");
        EnumInfo info;
        info.name = std::move(name);
        info.type = typeid(E);
        for (const auto& [value, text] : table) info.values.emplace_back(std::string(text), static_cast<int>(value));
        TypeRegistry::Get().Add(std::move(info));
    }
};

}  // namespace engine::reflect
