#pragma once
// What the content loader reads a field into, before it is written into a component or a record: a
// small tagged value with no tie to any file format. The loader checks a file's value against the
// field's Shape once, at load, and keeps the Value; building a template only copies Values into the
// fresh components, so nothing is parsed or looked up by name per instance.
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {
class Component;
class Node;
}  // namespace engine

namespace engine::reflect {

enum class Kind {
    Bool,
    Int,       // 32-bit signed
    Float,     // finite 32-bit float
    String,
    Vec2,
    Vec3,
    Vec4,      // also colours: [r, g, b, a]
    Rotation,  // Euler angles in degrees, [x, y, z], the engine's convention
    Enum,      // by the name of the value
    NodeRef,       // a node of the same template, by path ("Body/Wheels"; "." is the template's root)
    ComponentRef,  // a component of a given type on a node of the same template, by the node's path
    TemplateRef,   // "@templates/..."
    RecordRef,     // a config record: "@configs/..." or written in place as an object with "type"
    List,
    Struct,        // a plain value type written in place as an object of its fields
};

// A readable name of a kind, for messages ("a number", "a node path").
const char* Describe(Kind kind);

struct EnumInfo;
struct RecordInfo;
struct StructInfo;

// A component type that must be found on a node, or at a template's root: any component that is (or
// derives from, or implements) the C++ type will do.
struct Needed {
    std::type_index type = typeid(void);
    const char* typeName = "";  // the C++ name, for messages when the type is not a registered component
    bool (*accepts)(const Component&) = nullptr;
};

// What a field accepts. Types are named by type_index and looked up when a file is loaded, because
// the registrations run as static initialisers in no particular order.
struct Shape {
    Kind kind = Kind::Int;
    std::type_index type = typeid(void);  // Enum: the enum; ComponentRef: the component class;
                                          // RecordRef, Struct: the record or value type
    const char* typeName = "";            // the C++ name, for messages when the type is not registered
    // ComponentRef: whether a component found on the node will do.
    bool (*accepts)(const Component&) = nullptr;
    std::shared_ptr<const Shape> element;  // List
    // String: the text is the name of something of this kind ("sprite", "mesh"), which the load checks
    // exists (see TypeRegistry::AddNameKind); or it is the name this item gives such a thing. An empty
    // text names nothing.
    const char* names = nullptr;
    const char* defines = nullptr;
    std::vector<Needed> rootCarries;       // TemplateRef: what the named template's root must carry
};

inline Shape ShapeOf(Kind kind) {
    Shape s;
    s.kind = kind;
    return s;
}

// A value as read from a file. Only the members that go with the shape's kind are meaningful.
struct Value {
    Kind kind = Kind::Int;
    bool b = false;
    std::int32_t i = 0;
    float f = 0.f;
    std::string s;
    Vec4 v{0.f};             // Vec2, Vec3, Vec4, Rotation (x, y, z)
    int node = -1;           // NodeRef, ComponentRef: index into the template's nodes (depth first)
    int component = -1;      // ComponentRef: index of the component on that node
    const void* pointer = nullptr;         // TemplateRef (a Template), RecordRef (the record)
    std::shared_ptr<void> holder;          // RecordRef: what keeps the record alive
    std::vector<Value> list;               // List
    struct Field;
    std::vector<Field> fields;             // Struct: the fields written, by their index
};

// A std::pair of an incomplete Value would not compile everywhere (clang with libstdc++): a struct of
// its own, declared inside and completed here.
struct Value::Field {
    Field(int fieldIndex, Value fieldValue) : index(fieldIndex), value(std::move(fieldValue)) {}
    int index;
    Value value;
};

// Where a template's nodes are while it is being built, so node and component references can be
// written into the fresh components. None while a record is read.
struct BuildContext {
    std::vector<Node*> nodes;
};

}  // namespace engine::reflect
