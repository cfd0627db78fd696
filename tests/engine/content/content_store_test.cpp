/*
 * Tests the loader that turns a folder of JSON files into a content store holding templates,
 * records and scenes. Small test types are registered with the reflection layer first, so that the
 * JSON can name them. A test writes files to a temporary folder and loads it; then it either
 * builds trees in a World and compares them with the JSON, or checks the file, pointer and text of
 * the faults. A failed load gives a null store and a filled error list. Templates and records are
 * raw pointers looked up in the store, so a test keeps the store while it uses them.
 */
#include "engine/content/content_store.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/store/temp_folder.hpp"

namespace contenttest {

// Written in JSON by name, through the names registered in kSide. Left is also the default of the
// fields that use this type.
enum class Side { Left, Right };

// A record that others refer to by id. It carries one example of each way to refuse a value:
// declared bounds, a check of the whole record, and a check that names a field.
struct Tuning {
    // Loading refuses values above 100 and below 0, by the two checks registered in kTuning.
    // Exactly 100 and exactly 0 pass both.
    float speed = 1.f;
    // The bounds 0 to 10 are inclusive and declared in kTuning; the fault tests use -1 and 11, the
    // first values outside on either side.
    int count = 0;
    const engine::Template* prefab = nullptr;
};

// A value type that lives inside its owner's array. It has no id of its own, so a fault in it is
// located by its index, as in /waves/0/delay.
struct Wave {
    // Required in JSON, so this default is what code sees when it makes a Wave itself, not what a
    // file gets by leaving the field out.
    float delay = 0.f;
    Side side = Side::Left;
};

// A record with an array of values and a reference to another record. It can stand in a file of
// its own or be written inline where a component field expects a Plan.
struct Plan {
    std::vector<Wave> waves;
    const Tuning* tuning = nullptr;
};

// Exists to tell two kinds of absence apart: its one field is required, yet null is an accepted
// value for it.
struct Link {
    const Tuning* tuning = nullptr;
};

// Has one field for each kind of value the loader is tested with, so a single component in JSON
// exercises the conversions together.
class Probe : public engine::Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.f;
    std::string label;
    engine::Vec3 offset{0.f};
    // JSON gives this as three Euler angles in degrees, and the loader turns them into a
    // quaternion.
    engine::Quat turn{1.f, 0.f, 0.f, 0.f};
    Side side = Side::Left;
    // JSON holds a node path, resolved inside each tree that is built. Two instances of one
    // template therefore point at different nodes.
    engine::Ref<engine::Node> target;
    // The JSON path names a node, and the reference lands on that node's BoxCollider. A node
    // without one is a fault at load.
    engine::Ref<engine::BoxCollider> box;
    const engine::Template* prefab = nullptr;
    // Points at the record in the store instead of holding a copy, so the tests compare addresses
    // to prove that two users share it.
    const Tuning* tuning = nullptr;
    const Plan* plan = nullptr;
    std::vector<Wave> waves;
    std::vector<engine::Ref<engine::Node>> marks;
    // Shared with the store's own material record, which the first test proves by comparing
    // addresses.
    std::shared_ptr<engine::Material> paint;

    // What Awake saw: fields are in place before the tree goes live.
    int countAtAwake = -1;

protected:
    // Copies count at the moment Awake runs. A tree that went live before its fields were set
    // would leave the default 0 here, and -1 would mean that Awake had not run.
    void Awake() override { countAtAwake = count; }
};

// Carries no data: its presence on a node is the whole meaning. Needy demands it both beside
// itself and on the root of its prefab.
class Marker : public engine::Component {};

// Constants at namespace scope in one source file are constructed in the order written, so the
// enum is registered before the struct that uses it, and the structs and records before the
// components that refer to them.
const engine::reflect::EnumType<Side> kSide{"TestSide", {{"Left", Side::Left}, {"Right", Side::Right}}};
// Required binds to the field named just before it, so delay must be written while side may be
// left out.
const engine::reflect::StructType<Wave> kWave{"TestWave", [](auto& t) { t.Field("delay", &Wave::delay).Required().Field("side", &Wave::side); }};
// The string is the type name used in JSON and in fault texts, and it differs from the C++ name.
// Changing it breaks the JSON in the tests as well as the messages they look for.
const engine::reflect::RecordType<Tuning> kTuning{"TestTuning", [](auto& t) {
    // AtLeast and AtMost apply to count, the field they follow, and not to speed or prefab.
    t.Field("speed", &Tuning::speed).Field("count", &Tuning::count).AtLeast(0).AtMost(10).Field("prefab", &Tuning::prefab);
    // An empty string means the record is accepted. Other text becomes a fault on the record as a
    // whole, so with speed 101 in a file that is a single record the expected pointer is empty.
    t.OnLoaded([](Tuning& r) { return r.speed > 100.f ? std::string("is far too fast") : std::string(); });
    // This form reports through a callback and can name the field at fault. The pointer it gives
    // is relative to the record: "/speed" in the item x comes out as "/items/x/speed".
    t.OnLoadedCheck([](Tuning& r, const engine::reflect::RecordInfo::Fault& fault) {
        if (r.speed < 0.f) fault("/speed", "must not be negative");
    });
}};
const engine::reflect::RecordType<Plan> kPlan{"TestPlan", [](auto& t) { t.Field("waves", &Plan::waves).Field("tuning", &Plan::tuning); }};
// Required asks that the key be written, not that it hold something, so null passes. MustBeSet,
// used by kNeedy, is the stricter rule.
const engine::reflect::RecordType<Link> kLink{"TestLink", [](auto& t) { t.Field("tuning", &Link::tuning).Required(); }};
const engine::reflect::ComponentType<Marker> kMarker{"TestMarker"};
const engine::reflect::ComponentType<Probe> kProbe{"TestProbe", [](auto& t) {
    // The fault for an unknown field lists the valid names, and a test looks for "flag, count" in
    // it. Keep these two first and in this order when adding fields.
    t.Field("flag", &Probe::flag)
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("turn", &Probe::turn)
        .Field("side", &Probe::side)
        .Field("target", &Probe::target)
        .Field("box", &Probe::box)
        .Field("prefab", &Probe::prefab)
        .Field("tuning", &Probe::tuning)
        .Field("plan", &Probe::plan)
        .Field("waves", &Probe::waves)
        .Field("marks", &Probe::marks)
        .Field("paint", &Probe::paint);
}};

// A component that needs others around it, as a game component whose Awake looks them up does.
class Holder : public engine::Component {};
// Stands for something Needy wants on its own node or further down; it may sit several levels
// below.
class Part : public engine::Component {};
// Cannot work alone: it needs a Marker beside it, a Part at or below its node, a Holder at or
// above it, and a prefab whose root carries a Marker. Each of these needs can be broken separately
// in a test.
class Needy : public engine::Component {
public:
    const engine::Template* prefab = nullptr;
    engine::Ref<engine::Node> anchor;
};
// JSON and fault texts call this type TestAbove, not Holder, so that is the name to search for in
// the tests below.
const engine::reflect::ComponentType<Holder> kHolder{"TestAbove"};
const engine::reflect::ComponentType<Part> kPart{"TestPart"};
const engine::reflect::ComponentType<Needy> kNeedy{"TestNeedy", [](auto& t) {
    // MustBeSet refuses both a missing key and an explicit null. The word template before
    // RootCarries is needed because t has a deduced type, and without it the compiler would read
    // the angle bracket as less-than.
    t.Field("prefab", &Needy::prefab).MustBeSet().template RootCarries<Marker>();
    t.Field("anchor", &Needy::anchor);
    // Looks at the same node only, while the two calls after it also accept a match further down
    // or further up the tree.
    t.template Requires<Marker>();
    t.template RequiresBelow<Part>();
    t.template RequiresAbove<Holder>();
}};

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and an
// empty error list. Within one test the folder keeps its files between loads.
class ContentStoreTest : public ::testing::Test {
protected:
    engine::testing::TempFolder folder;
    std::vector<engine::content::LoadError> errors;

    // Maps a path relative to the folder to the file's text. Existing files with the same name are
    // overwritten and others stay, so a second call adds to what the first one wrote.
    void Write(const std::map<std::string, std::string>& files) {
        for (const auto& [name, text] : files) {
            const auto path = folder.Path() / name;
            // An output stream does not create missing folders, so without this a name such as
            // "configs/a.json" would silently write nothing.
            std::filesystem::create_directories(path.parent_path());
            // The stream is a temporary that is destroyed at the end of the statement, which
            // flushes and closes the file before the loader reads it.
            std::ofstream(path) << text;
        }
    }
    // Writes the files, then loads the whole folder, including what earlier calls in the same test
    // left there. The result is null on failure, with the reasons in errors.
    std::unique_ptr<engine::content::ContentStore> Load(const std::map<std::string, std::string>& files) {
        Write(files);
        // The loader is handed this list to fill, so faults of an earlier load must go first or
        // the counts checked after a second load would be wrong.
        errors.clear();
        return engine::content::ContentStore::Load(folder.Path(), errors);
    }
    // Joins the faults one to a line, for the message of a failed assertion. Without it a null
    // store would give no hint of the reason.
    std::string Errors() const {
        std::string all;
        for (const auto& e : errors) all += e.ToString() + "\n";
        return all;
    }
};

// One template uses every field of Probe at once, along with node properties, a child tree, an
// inline record and references to other files.
TEST_F(ContentStoreTest, ATemplateBuildsTheTreeItDescribesWithEveryKindOfField) {
    auto store = Load({
        {"configs/tuning.json", R"({"type": "TestTuning", "speed": 2.5, "count": 3, "prefab": "@templates/crate"})"},
        {"materials/paint.json", R"({"items": {"red": {"type": "Material", "name": "Red", "color": [1, 0, 0, 1]}}})"},
        {"templates/crate.json", R"({"type": "Template", "root": {"components": [{"type": "TestMarker"}]}})"},
        {"templates/car.json", R"({"type": "Template", "root": {
            "name": "Car", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2, "layer": "Default",
            "components": [{"type": "TestProbe", "flag": true, "count": 7, "speed": 1.5, "label": "hi",
                            "offset": [0, 1, 0], "turn": [0, 45, 0], "side": "Right", "target": "Body/Wheels",
                            "box": "Body", "prefab": "@templates/crate", "tuning": "@configs/tuning",
                            "plan": {"type": "TestPlan", "waves": [{"delay": 1}], "tuning": "@configs/tuning"},
                            "waves": [{"delay": 0.5, "side": "Right"}, {"delay": 2}],
                            "marks": [".", "Body"], "paint": "@materials/paint#red"}],
            "children": [{"name": "Body", "active": false,
                          "components": [{"type": "BoxCollider", "size": [2, 1, 4], "isTrigger": true}],
                          "children": [{"name": "Wheels"}]}]}})"},
    });
    // An assertion that must hold leaves the test here, because everything below dereferences the
    // store.
    ASSERT_TRUE(store) << Errors();
    // The id is accepted with the leading @ as JSON writes it. The lookup of the crate further
    // down leaves the @ off and must work as well.
    const engine::Template* car = store->FindTemplate("@templates/car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Name(), "Car");

    // Declared after the store, so it is destroyed before it. The instances hold plain pointers to
    // templates and records found in the store.
    engine::World world;
    engine::Node* root = world.Instantiate(*car);
    auto* probe = root->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    // Seven is the value in the JSON, so the fields were filled in before Awake ran.
    EXPECT_EQ(probe->countAtAwake, 7);
    EXPECT_TRUE(probe->flag);
    EXPECT_FLOAT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->label, "hi");
    EXPECT_EQ(probe->offset, engine::Vec3(0.f, 1.f, 0.f));
    // Compared as an angle with a tolerance, since going from degrees to a quaternion and back
    // loses some precision.
    EXPECT_NEAR(engine::EulerFromQuat(probe->turn).y, 45.f, 1e-3f);
    EXPECT_EQ(probe->side, Side::Right);

    engine::Node* body = root->FindChild("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->ActiveSelf());
    // Paths start below the template's root and leave out its name: "Body/Wheels", not
    // "Car/Body/Wheels".
    EXPECT_EQ(probe->target.Get(), body->FindChild("Wheels"));
    EXPECT_EQ(probe->box.Get(), body->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(probe->box->Size(), engine::Vec3(2.f, 1.f, 4.f));
    EXPECT_TRUE(probe->box->IsTrigger());
    ASSERT_EQ(probe->marks.size(), 2u);
    // The path "." stands for the root of the template itself.
    EXPECT_EQ(probe->marks[0].Get(), root);
    EXPECT_EQ(probe->marks[1].Get(), body);

    // Equal addresses show that the reference resolved to the one template in the store, not to a
    // second copy of it.
    EXPECT_EQ(probe->prefab, store->FindTemplate("templates/crate"));
    const Tuning* tuning = store->Record<Tuning>("configs/tuning");
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(probe->tuning, tuning);
    EXPECT_EQ(tuning->count, 3);
    EXPECT_EQ(tuning->prefab, probe->prefab);
    ASSERT_NE(probe->plan, nullptr);
    // The plan is written inline in the component, and the reference inside it still leads to the
    // same shared record as the component's own field.
    EXPECT_EQ(probe->plan->tuning, tuning);
    ASSERT_EQ(probe->plan->waves.size(), 1u);
    ASSERT_EQ(probe->waves.size(), 2u);
    EXPECT_FLOAT_EQ(probe->waves[0].delay, 0.5f);
    EXPECT_EQ(probe->waves[0].side, Side::Right);
    EXPECT_EQ(probe->waves[1].side, Side::Left) << "a field left out keeps the type's default";
    ASSERT_TRUE(probe->paint);
    EXPECT_EQ(probe->paint->name, "Red");
    EXPECT_EQ(probe->paint.get(), store->Record<engine::Material>("materials/paint#red")) << "shared with the content, not copied";

    EXPECT_EQ(root->LocalPosition(), engine::Vec3(1.f, 2.f, 3.f));
    // JSON gives the single number 2, which fills all three axes.
    EXPECT_EQ(root->LocalScale(), engine::Vec3(2.f));
    EXPECT_NEAR(root->LocalEulerAngles().y, 90.f, 1e-3f);

    // A second instance is a tree of its own, its references inside it.
    engine::Node* other = world.Instantiate(*car);
    // The first instance still exists with a Wheels node of its own, so this would fail if the
    // path had been resolved once for the template instead of once for each tree.
    EXPECT_EQ(other->GetComponent<Probe>()->target.Get(), other->FindChild("Body")->FindChild("Wheels"));
}

TEST_F(ContentStoreTest, ATemplateBuiltInPlaceKeepsItsTreeAndTakesTheNodesOverrides) {
    auto store = Load({
        {"templates/wheel.json", R"({"type": "Template", "root": {"name": "Wheel", "components": [{"type": "TestMarker"}],
                                    "children": [{"name": "Hub"}]}})"},
        {"templates/cart.json", R"({"type": "Template", "root": {"children": [
            {"template": "@templates/wheel", "name": "Front", "position": [0, 0, 1],
             "components": [{"type": "TestProbe", "target": "Front/Hub"}], "children": [{"name": "Cap"}]},
            {"template": "@templates/wheel", "name": "Back"}]}})"},
    });
    // The wheel template is used twice in the cart: once with additions on the node, once with
    // nothing but a new name.
    ASSERT_TRUE(store) << Errors();
    engine::World world;
    engine::Node* cart = world.Instantiate(*store->FindTemplate("templates/cart"));
    EXPECT_EQ(cart->Name(), "cart") << "a root without a name takes the item's";
    engine::Node* front = cart->FindChild("Front");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->LocalPosition(), engine::Vec3(0.f, 0.f, 1.f));
    // One component comes from the wheel template and one from the node that uses it: the two
    // lists are joined, and the node's list does not replace the template's.
    ASSERT_EQ(front->ComponentCount(), 2u);
    EXPECT_NE(dynamic_cast<Marker*>(front->ComponentAt(0)), nullptr) << "the template's own components come first";
    // The path is written in the cart file, so it starts at the cart's root and reaches through
    // Front into a child that comes from the wheel template.
    EXPECT_EQ(front->GetComponent<Probe>()->target.Get(), front->FindChild("Hub"));
    // The same rule holds for children: Hub from the template comes first, then Cap added by the
    // node.
    ASSERT_EQ(front->ChildCount(), 2u);
    EXPECT_EQ(front->Child(0)->Name(), "Hub");
    EXPECT_EQ(front->Child(1)->Name(), "Cap");
    EXPECT_NE(cart->FindChild("Back"), nullptr);
}

// A content that has no such part on purpose says so with null; one that forgets it is at fault.
TEST_F(ContentStoreTest, ARequiredReferenceWrittenAsNullIsNoneButOneLeftOutIsAFault) {
    auto store = Load({{"configs/links.json", R"({"items": {"none": {"type": "TestLink", "tuning": null}}})"}});
    ASSERT_TRUE(store) << Errors();
    // An item in a file with several is addressed as the file's path without its extension, then #
    // and the item's key.
    const Link* none = store->Record<Link>("configs/links#none");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->tuning, nullptr);

    // The same file name is used, so this text replaces the earlier one. Assigning the result also
    // releases the first store, so none must not be used past this line.
    store = Load({{"configs/links.json", R"({"items": {"forgotten": {"type": "TestLink"}}})"}});
    EXPECT_EQ(store, nullptr);
    ASSERT_EQ(errors.size(), 1u) << Errors();
    // A field that was never written has no place of its own, so the pointer names the record that
    // lacks it.
    EXPECT_EQ(errors[0].pointer, "/items/forgotten");
    EXPECT_NE(errors[0].message.find("needs its field 'tuning'"), std::string::npos) << errors[0].message;
}

// Keys that begin with $ are comments, at the top of the file and also among its items.
TEST_F(ContentStoreTest, CommentKeysAreSkippedAmongTheItemsOfAFileToo) {
    auto store = Load({{"configs/tunings.json", R"({"$comment": "two speeds", "items": {
        "$slow": "the one the first level uses", "slow": {"type": "TestTuning", "speed": 0.5},
        "fast": {"type": "TestTuning", "speed": 4}}})"}});
    ASSERT_TRUE(store) << Errors();
    // Two and not three: "$slow" sits among the items, but is neither counted nor refused for
    // holding a string where an item is expected.
    EXPECT_EQ(store->ItemCount(), 2u);
    ASSERT_NE(store->Record<Tuning>("configs/tunings#slow"), nullptr);
    EXPECT_FLOAT_EQ(store->Record<Tuning>("configs/tunings#slow")->speed, 0.5f);
}

// Each row breaks one thing, so a second fault in the list would mean that the loader told the
// same mistake twice or stumbled over its consequences.
TEST_F(ContentStoreTest, EachFaultIsReportedOnceWithItsFileAndPointer) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::string file;
        // A path of keys and array indexes from the top of the file; an empty one stands for the
        // file as a whole.
        std::string pointer;
        // A part of the message that has to appear, not its full text, so the wording around it
        // can change without breaking the row.
        std::string says;
    };
    const std::vector<Case> cases = {
        {"not JSON", {{"templates/a.json", "{\"type\": \"Template\", "}}, "templates/a.json", "", "is not JSON"},
        {"not an item", {{"configs/a.json", "[1, 2]"}}, "configs/a.json", "", "holds an object"},
        {"unknown item type", {{"configs/a.json", R"({"type": "Nope"})"}}, "configs/a.json", "/type", "no record type is named 'Nope'"},
        {"unknown component",
         {{"templates/a.json", R"({"type": "Template", "root": {"children": [{}, {}, {"components": [{"type": "Nope"}]}]}})"}},
         "templates/a.json", "/root/children/2/components/0/type", "no component type is named 'Nope'"},
        {"unknown field",
         {{"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestProbe", "spead": 1}]}})"}},
         "templates/a.json", "/root/components/0/spead", "has no field 'spead'"},
        {"wrong type",
         {{"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestProbe", "count": "three"}]}})"}},
         "templates/a.json", "/root/components/0/count", "expected a whole number"},
        {"number out of range",
         {{"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestProbe", "count": 4294967296}]}})"}},
         "templates/a.json", "/root/components/0/count", "from -2147483648 to 2147483647"},
        {"unknown enum value",
         {{"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestProbe", "side": "Up"}]}})"}},
         "templates/a.json", "/root/components/0/side", "one of Left, Right"},
        {"node path that does not resolve",
         {{"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestProbe", "target": "Body/Wheels"}]}})"}},
         "templates/a.json", "/root/components/0/target", "no node of this template is at the path 'Body/Wheels'"},
        {"node without the component",
         {{"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestProbe", "box": "."}]}})"}},
         "templates/a.json", "/root/components/0/box", "carries no BoxCollider"},
        {"template reference that does not resolve",
         {{"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestProbe", "prefab": "@templates/b"}]}})"}},
         "templates/a.json", "/root/components/0/prefab", "no template has the id 'templates/b'"},
        {"record of the wrong type",
         {{"configs/p.json", R"({"type": "TestPlan"})"},
          {"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestProbe", "tuning": "@configs/p"}]}})"}},
         "templates/a.json", "/root/components/0/tuning", "'configs/p' is a TestPlan"},
        {"missing required field", {{"configs/p.json", R"({"type": "TestPlan", "waves": [{"side": "Left"}]})"}}, "configs/p.json", "/waves/0",
         "needs its field 'delay'"},
        {"a record's own check, at the field it names", {{"configs/t.json", R"({"items": {"x": {"type": "TestTuning", "speed": -1}}})"}},
         "configs/t.json", "/items/x/speed", "TestTuning: must not be negative"},
        {"a record's own check of the whole record", {{"configs/t.json", R"({"type": "TestTuning", "speed": 101})"}}, "configs/t.json", "",
         "TestTuning: is far too fast"},
        {"a record field of the wrong kind", {{"configs/t.json", R"({"items": {"x": {"type": "TestTuning", "prefab": 3}}})"}}, "configs/t.json",
         "/items/x/prefab", "expected a template reference"},
        {"a cycle of templates",
         {{"templates/a.json", R"({"type": "Template", "root": {"children": [{"template": "@templates/b"}]}})"},
          {"templates/b.json", R"({"type": "Template", "root": {"template": "@templates/a"}})"}},
         "templates/b.json", "/root/template", "the template 'templates/a' contains itself: templates/a -> templates/b -> templates/a"},
        {"a template that builds itself", {{"templates/a.json", R"({"type": "Template", "root": {"children": [{}, {"template": "@templates/a"}]}})"}},
         "templates/a.json", "/root/children/1/template", "contains itself: templates/a -> templates/a"},
        {"a number beyond a double", {{"configs/t.json", R"({"type": "TestTuning", "speed": 1e400})"}}, "configs/t.json", "/speed",
         "the number 1e400 is too large"},
        {"a number beyond a double in an array", {{"configs/p.json", R"({"type": "TestPlan", "waves": [{"delay": 1}, {"delay": -1e999}]})"}},
         "configs/p.json", "/waves/1/delay", "is too large"},
        {"nesting too deep, even in a comment",
         {{"configs/t.json", R"({"type": "TestTuning", "$comment": {"a": )" + std::string(200, '[') + std::string(200, ']') + "}}"}},
         "configs/t.json", "/$comment/a" + [] {
             // Builds the pointer to the first array over the limit. The file's object is level 1,
             // $comment is 2 and the array at "a" is 3, so 62 further steps reach level 65, one
             // more than the 64 allowed.
             std::string p;
             for (int i = 0; i < 62; ++i) p += "/0";
             return p;
         }(),
         "nests deeper than 64 arrays and objects"},
        {"a key written twice", {{"configs/t.json", R"({"type": "TestTuning", "count": 1, "speed": 2, "count": 3})"}}, "configs/t.json", "/count",
         "the key 'count' is written twice"},
        {"a key written twice deeper down", {{"configs/p.json", R"({"type": "TestPlan", "waves": [{"delay": 1, "delay": 2}]})"}}, "configs/p.json",
         "/waves/0/delay", "written twice"},
        {"a NUL byte after the value", {{"configs/t.json", std::string("{\"type\": \"TestTuning\"}\n\0{\"more\": 1}", 36)}}, "configs/t.json", "",
         "holds a NUL byte at line 2, column 1"},
        {"a NUL character written as an escape", {{"configs/p.json", R"({"type": "TestPlan", "waves": [], "$note": "a\u0000b"})"}},
         "configs/p.json", "/$note", "NUL character"},
        {"a NUL character in a key", {{"configs/p.json", R"({"type": "TestPlan", "wa\u0000ves": []})"}}, "configs/p.json", "/wa\\u0000ves", "NUL character"},
        {"an abstract component", {{"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "Collider"}]}})"}},
         "templates/a.json", "/root/components/0/type", "only the base of other components"},
        {"number below its bounds", {{"configs/t.json", R"({"type": "TestTuning", "count": -1})"}}, "configs/t.json", "/count",
         "'count' must be from 0 to 10, got -1"},
        {"number above its bounds", {{"configs/t.json", R"({"type": "TestTuning", "count": 11})"}}, "configs/t.json", "/count",
         "'count' must be from 0 to 10, got 11"},
        {"unknown layer", {{"templates/a.json", R"({"type": "Template", "root": {"layer": "Ghosts"}})"}}, "templates/a.json", "/root/layer",
         "name of a physics layer"},
        {"a sprite no record names",
         {{"templates/a.json", R"({"type": "Template", "root": {"children": [{"components": [{"type": "Image", "sprite": "flag_gold"}]}]}})"}},
         "templates/a.json", "/root/children/0/components/0/sprite", "no sprite is named 'flag_gold'"},
        {"a mesh neither built in nor made",
         {{"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "MeshRenderer", "mesh": "Cub"}]}})"}},
         "templates/a.json", "/root/components/0/mesh", "no mesh is named 'Cub'"},
        {"a picture the program does not paint",
         {{"sprites/a.json", R"({"items": {"x": {"type": "Sprite", "name": "unpainted", "shape": "Picture", "picture": "nobody"}}})"}},
         "sprites/a.json", "/items/x/picture", "no picture is named 'nobody'"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to failures inside the loop; the line number alone would be the
        // same for each row.
        SCOPED_TRACE(c.name);
        // A new folder for each row, since the loader reads the whole folder and files left from
        // one row would add faults to the next.
        engine::testing::TempFolder fresh;
        for (const auto& [name, text] : c.files) {
            const auto path = fresh.Path() / name;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << text;
        }
        std::vector<engine::content::LoadError> found;
        EXPECT_EQ(engine::content::ContentStore::Load(fresh.Path(), found), nullptr);
        // Stops the test at once if the count is wrong, because found[0] is read right after. The
        // lambda that lists the faults runs only when the assertion fails.
        ASSERT_EQ(found.size(), 1u) << [&] {
            std::string all;
            for (const auto& e : found) all += e.ToString() + "\n";
            return all;
        }();
        EXPECT_EQ(found[0].file, c.file);
        EXPECT_EQ(found[0].pointer, c.pointer);
        EXPECT_NE(found[0].message.find(c.says), std::string::npos) << found[0].message;
    }
}

// A sprite or a mesh may be named before the file that makes it is read, and the engine's primitives
// need no record; a name only an earlier load made (the libraries outlive a load) is not this load's.
TEST_F(ContentStoreTest, NamedSpritesAndMeshesAreThoseTheLoadMakesOrTheEngineHas) {
    // The user's file is named to sort before the maker's, so a loader that checked names while
    // reading in that order would refuse made_later. The Image without a sprite shows that leaving
    // the name out is allowed.
    auto store = Load({
        {"a/uses.json", R"({"type": "Template", "root": {"components": [{"type": "Image", "sprite": "made_later"}, {"type": "Image"},
                             {"type": "MeshRenderer", "mesh": "Cube"}, {"type": "MeshRenderer", "mesh": "MadeLaterMesh"}]}})"},
        {"z/makes.json", R"({"items": {"s": {"type": "Sprite", "name": "made_later"},
                             "m": {"type": "Mesh", "name": "MadeLaterMesh", "parts": [{"shape": "Box"}]}}})"},
    });
    ASSERT_TRUE(store) << Errors();
    // A second folder is needed, because the fixture's folder still holds z/makes.json and loading
    // that again would make the sprite again.
    engine::testing::TempFolder other;
    // Lies directly in the folder, so no subfolder has to be created first.
    std::ofstream(other.Path() / "uses.json") << R"({"type": "Template", "root": {"components": [{"type": "Image", "sprite": "made_later"}]}})";
    std::vector<engine::content::LoadError> found;
    EXPECT_EQ(engine::content::ContentStore::Load(other.Path(), found), nullptr) << "a sprite this load does not make";
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pointer, "/root/components/0/sprite");
}

// Two faults lie in one component and one in another file, so neither the first bad field nor the
// first bad file may end the checking.
TEST_F(ContentStoreTest, EveryFaultOfALoadIsReportedNotOnlyTheFirst) {
    auto store = Load({
        {"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestProbe", "count": 1.5, "side": 3}]}})"},
        {"configs/b.json", R"({"type": "TestTuning", "count": "many"})"},
    });
    EXPECT_EQ(store, nullptr);
    // The three are count 1.5, which is not whole, side 3, which is not a name, and count "many",
    // which is not a number.
    EXPECT_EQ(errors.size(), 3u) << Errors();
}

// A file that cannot be read is the fault to mend first: what refers into it would fault by the
// hundred, each one the same fault again.
TEST_F(ContentStoreTest, AnUnreadableFileIsReportedAloneNotWithWhatRefersIntoIt) {
    // The number 1e400 is too large for a double, so this file fails as it is read, before its
    // record exists.
    std::map<std::string, std::string> files{{"configs/tuning.json", R"({"type": "TestTuning", "speed": 1e400})"}};
    // Five templates refer to the record that could not be read. If their references were reported
    // as well, the list would hold six faults instead of one.
    for (int i = 0; i < 5; ++i)
        files["templates/t" + std::to_string(i) + ".json"] = R"({"type": "Template", "root": {"components": [{"type": "TestProbe", "tuning": "@configs/tuning"}]}})";
    auto store = Load(files);
    EXPECT_EQ(store, nullptr);
    ASSERT_EQ(errors.size(), 1u) << Errors();
    EXPECT_EQ(errors[0].file, "configs/tuning.json");
    EXPECT_EQ(errors[0].pointer, "/speed");
}

// Roots of a scene are separate top nodes, but they share one space of paths: A refers to a node
// under B.
TEST_F(ContentStoreTest, AScenePutsItsRootsAtTheTopThenActivatesItsListInOrder) {
    auto store = Load({
        {"scenes/main.json", R"({"type": "Scene",
            "roots": [{"name": "A", "active": false, "components": [{"type": "TestProbe", "target": "B/Inner"}]},
                      {"name": "B", "children": [{"name": "Inner"}]},
                      {"name": "C", "active": false}],
            "activate": ["C", "A"]})"},
    });
    ASSERT_TRUE(store) << Errors();
    engine::World world;
    // A scene goes into an existing world and gives back success or failure, where a template
    // yields a node.
    ASSERT_TRUE(store->BuildScene("scenes/main", world));
    ASSERT_EQ(world.RootCount(), 3u);
    EXPECT_EQ(world.Root(0)->Name(), "A");
    // A and C are both written as inactive, so their being active here comes from the scene's
    // activate list.
    EXPECT_TRUE(world.Root(0)->ActiveInHierarchy());
    EXPECT_TRUE(world.Root(2)->ActiveInHierarchy());
    // In a scene the path begins with the name of a root, here "B/Inner", while in a template it
    // begins below the single root.
    EXPECT_EQ(world.Root(0)->GetComponent<Probe>()->target.Get(), world.Root(1)->FindChild("Inner"));
    // An id that no scene has is answered with false.
    EXPECT_FALSE(store->BuildScene("scenes/none", world));
}


// A link is read where it leads; one that leads nowhere, to a folder, or to something that is not a
// file is a fault with its name, as is a pipe named .json (reading it would wait for ever).
TEST_F(ContentStoreTest, LinksAreFollowedToFilesAndEverythingElseIsAFaultNeverPassedOver) {
    namespace fs = std::filesystem;
    // Writes the files without loading them, because the link has to be made between the two
    // steps.
    Write({{"configs/t.json", R"({"type": "TestTuning", "count": 2})"}, {"elsewhere/p.json", R"({"type": "TestPlan"})"}});
    fs::create_symlink(folder.Path() / "configs/t.json", folder.Path() / "configs/alias.json");
    auto store = engine::content::ContentStore::Load(folder.Path(), errors);
    ASSERT_NE(store, nullptr) << Errors();
    // The record's id comes from the name of the link, and its content from the file the link
    // leads to.
    ASSERT_NE(store->Record<Tuning>("configs/alias"), nullptr);
    EXPECT_EQ(store->Record<Tuning>("configs/alias")->count, 2);

    struct Case {
        const char* name;
        // Creates the odd entry in the folder it is given. A function is needed here because links
        // and pipes cannot be described by a map of names to texts.
        std::function<void(const fs::path&)> make;
        std::string file;
        std::string says;
    };
    // The fault must name the link or pipe itself, relative to the folder, while the message may
    // name the target. The link to a folder has no .json ending and is still reported, not
    // skipped.
    const std::vector<Case> cases = {
        {"a link to nothing", [](const fs::path& d) { fs::create_symlink(d / "gone.json", d / "configs/dangling.json"); }, "configs/dangling.json",
         "which does not exist"},
        {"a link to a folder", [](const fs::path& d) { fs::create_directory_symlink(d / "elsewhere", d / "configs/more"); }, "configs/more",
         "links to folders are not followed"},
        {"a link to a device", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "configs/zero.json"); }, "configs/zero.json",
         "'/dev/zero', which is not a file"},
        {"a pipe", [](const fs::path& d) { ::mkfifo((d / "configs/pipe.json").c_str(), 0644); }, "configs/pipe.json", "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::TempFolder fresh;
        // Both folders must exist before make runs: the entries are created in configs, and one of
        // them links to elsewhere.
        fs::create_directories(fresh.Path() / "configs");
        fs::create_directories(fresh.Path() / "elsewhere");
        // A valid record beside the odd entry, so the load has something good in it and must still
        // fail as a whole.
        std::ofstream(fresh.Path() / "configs/t.json") << R"({"type": "TestTuning"})";
        c.make(fresh.Path());
        std::vector<engine::content::LoadError> found;
        EXPECT_EQ(engine::content::ContentStore::Load(fresh.Path(), found), nullptr);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].file, c.file);
        EXPECT_NE(found[0].message.find(c.says), std::string::npos) << found[0].message;
    }
}

}  // namespace contenttest

namespace contenttest {

// The base a variant is built from, and files that load with it.
const std::map<std::string, std::string> kKart = {
    {"configs/tuning.json", R"({"items": {"slow": {"type": "TestTuning", "speed": 1}, "fast": {"type": "TestTuning", "speed": 9}}})"},
    {"templates/kart.json", R"({"type": "Template", "root": {"name": "Kart",
        "components": [{"type": "TestProbe", "count": 1, "label": "kart", "tuning": "@configs/tuning#slow", "target": "Body/Seat"},
                       {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "BoxCollider", "size": [2, 2, 2]}],
        "children": [{"name": "Body", "position": [0, 1, 0], "children": [{"name": "Seat"}, {"name": "Horn", "components": [{"type": "TestMarker"}]}]}]}})"},
};

// Takes the map by value, so the shared kKart stays as it is and the caller gets a changed copy. A
// name already in the map has its text replaced.
std::map<std::string, std::string> With(std::map<std::string, std::string> files, const std::string& name, const std::string& text) {
    files[name] = text;
    return files;
}

TEST_F(ContentStoreTest, AVariantIsItsBaseWithTheValuesItOverridesByNodePathComponentAndField) {
    // The outer keys of overrides are node paths in the base, with "." for its root. Inside, a key
    // is either a component type or a property of the node such as position, active, children or
    // components.
    auto store = Load(With(kKart, "templates/racer.json", R"({"type": "Template", "root": {"template": "@templates/kart", "name": "Racer",
        "overrides": {
            ".": {"TestProbe": {"count": 5, "tuning": "@configs/tuning#fast", "target": "Body/Horn"}, "BoxCollider[1]": {"size": [3, 3, 3]}},
            "Body": {"position": [0, 2, 0], "children": [{"name": "Spoiler"}]},
            "Body/Horn": {"active": false, "TestMarker": {"enabled": false}, "components": [{"type": "TestPart"}]}
        }}})"));
    ASSERT_TRUE(store) << Errors();
    engine::World world;
    engine::Node* racer = world.Instantiate(*store->FindTemplate("templates/racer"));
    EXPECT_EQ(racer->Name(), "Racer");
    const Probe* probe = racer->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 5);
    EXPECT_EQ(probe->label, "kart") << "what the variant leaves alone is the base's";
    EXPECT_EQ(probe->tuning, store->Record<Tuning>("configs/tuning#fast"));
    engine::Node* body = racer->FindChild("Body");
    ASSERT_NE(body, nullptr);
    // The base pointed at Body/Seat. The override moves it to Horn, also a node of the base, by a
    // path that starts at the racer's root.
    EXPECT_EQ(probe->target.Get(), body->FindChild("Horn")) << "a path in an override is a path of the template it is written in";
    EXPECT_EQ(body->LocalPosition(), engine::Vec3(0.f, 2.f, 0.f));
    // Overriding a component changes the one that is there and adds none, so the count stays that
    // of the kart: one probe and two colliders.
    ASSERT_EQ(racer->ComponentCount(), 3u);
    EXPECT_EQ(dynamic_cast<engine::BoxCollider*>(racer->ComponentAt(1))->Size(), engine::Vec3(1.f));
    // The index counts components of that type from zero, not all components of the node.
    // BoxCollider[1] is therefore the third component, since the probe comes first, and
    // BoxCollider[0] before it keeps its size of 1.
    EXPECT_EQ(dynamic_cast<engine::BoxCollider*>(racer->ComponentAt(2))->Size(), engine::Vec3(3.f));
    ASSERT_EQ(body->ChildCount(), 3u);
    EXPECT_EQ(body->Child(2)->Name(), "Spoiler") << "children added to a node of the base come after its own";
    engine::Node* horn = body->FindChild("Horn");
    EXPECT_FALSE(horn->ActiveSelf());
    // The component's own enabled flag can be overridden too, apart from the active flag of its
    // node.
    EXPECT_FALSE(horn->GetComponent<Marker>()->Enabled());
    // A list of components in an override adds to the node: Horn has this part along with its own
    // marker.
    EXPECT_NE(horn->GetComponent<Part>(), nullptr);

    // The base is untouched, and a variant of the variant takes both sets of overrides, its own last.
    engine::Node* kart = world.Instantiate(*store->FindTemplate("templates/kart"));
    EXPECT_EQ(kart->GetComponent<Probe>()->count, 1);
    EXPECT_EQ(kart->GetComponent<Probe>()->target.Get(), kart->FindChild("Body")->FindChild("Seat"));
    // Still Seat and Horn; the Spoiler added for the racer has not reached the kart.
    EXPECT_EQ(kart->FindChild("Body")->ChildCount(), 2u);
}

TEST_F(ContentStoreTest, AVariantOfAVariantAndAVariantBuiltInPlaceTakeTheirOverridesInOrder) {
    // Overrides apply from the base outwards. For champion, count goes from 1 in the kart to 5 in
    // the racer to 9, while label goes from "kart" to "racer" and stays, as champion says nothing
    // about it.
    auto files = With(kKart, "templates/racer.json",
                      R"({"type": "Template", "root": {"template": "@templates/kart", "overrides": {".": {"TestProbe": {"count": 5, "label": "racer"}}}}})");
    files["templates/champion.json"] = R"({"type": "Template", "root": {"template": "@templates/racer", "overrides": {".": {"TestProbe": {"count": 9}}}}})";
    // Here the variant is a child of another template and gets further overrides at that place.
    // Their path "Body" starts at the placed node, not at the root of the grid.
    files["templates/grid.json"] = R"({"type": "Template", "root": {"children": [
        {"template": "@templates/racer", "name": "Pole", "overrides": {"Body": {"position": [0, 0, 7]}}}]}})";
    auto store = Load(files);
    ASSERT_TRUE(store) << Errors();
    engine::World world;
    const Probe* champion = world.Instantiate(*store->FindTemplate("templates/champion"))->GetComponent<Probe>();
    EXPECT_EQ(champion->count, 9);
    EXPECT_EQ(champion->label, "racer");
    engine::Node* pole = world.Instantiate(*store->FindTemplate("templates/grid"))->FindChild("Pole");
    ASSERT_NE(pole, nullptr);
    // The racer's own override survives when the grid adds one for a different node.
    EXPECT_EQ(pole->GetComponent<Probe>()->count, 5);
    EXPECT_EQ(pole->FindChild("Body")->LocalPosition(), engine::Vec3(0.f, 0.f, 7.f));
}

// Runs the loader on files and expects exactly one fault, at the file and pointer, saying each of says.
struct OneFault {
    const char* name;
    std::map<std::string, std::string> files;
    std::string file;
    std::string pointer;
    // Each piece must appear in the same message, in any order. Long messages are checked this way
    // for the fault, the valid names and the suggestion.
    std::vector<std::string> says;
};

// Uses its own folder for each call, so calls do not affect one another. It returns nothing
// because the fatal GoogleTest assertions work only in functions that return void.
void ExpectOneFault(const OneFault& c) {
    SCOPED_TRACE(c.name);
    engine::testing::TempFolder fresh;
    for (const auto& [name, text] : c.files) {
        const auto path = fresh.Path() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    std::vector<engine::content::LoadError> found;
    EXPECT_EQ(engine::content::ContentStore::Load(fresh.Path(), found), nullptr);
    // A wrong count leaves this function but not the test that called it, so the remaining cases
    // in the caller's loop still run.
    ASSERT_EQ(found.size(), 1u) << [&] {
        std::string all;
        for (const auto& e : found) all += e.ToString() + "\n";
        return all;
    }();
    EXPECT_EQ(found[0].file, c.file);
    EXPECT_EQ(found[0].pointer, c.pointer);
    // Prints the wanted piece beside the whole message, since with several pieces the failure
    // alone would not show which one was absent.
    for (const std::string& s : c.says) EXPECT_NE(found[0].message.find(s), std::string::npos) << "wanted: " << s << "\nfound: " << found[0].message;
}

TEST_F(ContentStoreTest, AnOverrideOfWhatTheBaseDoesNotHaveIsAFaultNamingTheValidNames) {
    // Pastes the text into a variant of the kart, so a case need only give its overrides object.
    // The kart itself loads without fault, which leaves the override as the one mistake.
    auto racer = [](const std::string& overrides) {
        return With(kKart, "templates/racer.json", R"({"type": "Template", "root": {"template": "@templates/kart", "overrides": )" + overrides + "}}");
    };
    // In a JSON pointer a slash inside a key is written ~1, so the key "Body/Hron" appears as
    // Body~1Hron and is not taken for two steps. A misspelt node property such as "positon" is
    // looked up as a component, yet the suggestion also draws on the node's own keys.
    const std::vector<OneFault> cases = {
        {"a node the base does not have", racer(R"({"Body/Hron": {"active": false}})"), "templates/racer.json", "/root/overrides/Body~1Hron",
         {"no node at 'Body/Hron'", "'Body' has no child 'Hron'", "its children: Horn, Seat", "did you mean 'Horn'?"}},
        {"a component the node does not carry", racer(R"({".": {"TestProbee": {"count": 2}}})"), "templates/racer.json", "/root/overrides/./TestProbee",
         {"carries no TestProbee", "it carries TestProbe, BoxCollider, BoxCollider", "did you mean 'TestProbe'?"}},
        {"a field the component does not have", racer(R"({".": {"TestProbe": {"cuont": 2}}})"), "templates/racer.json",
         "/root/overrides/./TestProbe/cuont", {"a TestProbe has no field 'cuont'", "its fields are: flag, count", "did you mean 'count'?"}},
        {"one of two components of a type, unnamed", racer(R"({".": {"BoxCollider": {"size": [1, 2, 3]}}})"), "templates/racer.json",
         "/root/overrides/./BoxCollider", {"carries 2 BoxColliders", "BoxCollider[0] to BoxCollider[1]"}},
        {"an index past the components of a type", racer(R"({".": {"BoxCollider[2]": {"size": [1, 2, 3]}}})"), "templates/racer.json",
         "/root/overrides/./BoxCollider[2]", {"carries 2 BoxColliders"}},
        {"a value of the wrong kind", racer(R"({".": {"TestProbe": {"count": "many"}}})"), "templates/racer.json", "/root/overrides/./TestProbe/count",
         {"expected a whole number"}},
        {"a path value that does not resolve", racer(R"({".": {"TestProbe": {"target": "Body/Hrn"}}})"), "templates/racer.json",
         "/root/overrides/./TestProbe/target", {"no node of this template is at the path 'Body/Hrn'", "did you mean 'Horn'?"}},
        {"overrides on a node of its own", {{"templates/a.json", R"({"type": "Template", "root": {"overrides": {}}})"}}, "templates/a.json",
         "/root/overrides", {"only a node built from a template"}},
        {"a misspelt node key", racer(R"({"Body": {"positon": [0, 1, 0]}})"), "templates/racer.json", "/root/overrides/Body/positon",
         {"carries no positon", "did you mean 'position'?"}},
    };
    for (const OneFault& c : cases) ExpectOneFault(c);
}

TEST_F(ContentStoreTest, AComponentsNeedsAreCheckedInEveryTreeItEndsUpIn) {
    // A needy component whole: a holder above it, a marker beside it, a part below it, a template that
    // carries a marker.
    const std::string whole = R"({"type": "Template", "root": {"components": [{"type": "TestAbove"}], "children": [{"name": "N",
        "components": [{"type": "TestNeedy", "prefab": "@templates/crate"}, {"type": "TestMarker"}],
        "children": [{"name": "Deep", "children": [{"name": "P", "components": [{"type": "TestPart"}]}]}]}]}})";
    // The prefab for Needy: its root carries the marker that RootCarries asks for.
    const std::string crate = R"({"type": "Template", "root": {"components": [{"type": "TestMarker"}]}})";
    // The part lies two levels below the needy node and the holder one above it, so neither has to
    // be a direct neighbour.
    auto store = Load({{"templates/crate.json", crate}, {"templates/a.json", whole}});
    ASSERT_TRUE(store) << Errors();

    // A template only ever built into others need not be whole: the one it is built into is.
    const std::string part = R"({"type": "Template", "root": {"components": [{"type": "TestNeedy"}, {"type": "TestMarker"}],
        "children": [{"name": "P", "components": [{"type": "TestPart"}]}]}})";
    // On its own the part lacks a holder above and a prefab. The template that uses it supplies
    // both, the first by its root and the second by an override, so needs are judged in the
    // finished tree.
    store = Load({{"templates/crate.json", crate},
                  {"templates/part.json", part},
                  {"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestAbove"}],
                      "children": [{"template": "@templates/part", "overrides": {".": {"TestNeedy": {"prefab": "@templates/crate"}}}}]}})"}});
    ASSERT_TRUE(store) << Errors();

    // Puts the components on a node N under a root that carries the holder. The need for something
    // above is thus met, and each case can leave out one other thing.
    auto needy = [&](const std::string& components, const std::string& children = "[]") {
        return std::map<std::string, std::string>{
            {"templates/crate.json", crate},
            {"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestAbove"}], "children": [{"name": "N", "components": )" +
                                     components + R"(, "children": )" + children + "}]}}"}};
    };
    // Meets the need for something below. A case that passes it breaks a different need; the case
    // about the need below leaves it out and gets an empty list.
    const std::string part_ = R"([{"name": "P", "components": [{"type": "TestPart"}]}])";
    // A template may refer to itself through a prefab field, which is not the cycle that building
    // itself would be; that case fails because the root carries no marker. The part in the case
    // after it is named as a prefab by a record, so it can be made alone and must be whole by
    // itself. In the last case the fault is placed at the override and adds where the component
    // ends up.
    const std::vector<OneFault> cases = {
        {"a component it needs on its node", needy(R"([{"type": "TestNeedy", "prefab": "@templates/crate"}])", part_), "templates/a.json",
         "/root/children/0/components/0", {"a TestNeedy needs a TestMarker on its node", "the node carries TestNeedy"}},
        {"a component it needs below", needy(R"([{"type": "TestNeedy", "prefab": "@templates/crate"}, {"type": "TestMarker"}])"), "templates/a.json",
         "/root/children/0/components/0", {"needs a TestPart on its node or one below it"}},
        {"a reference it needs left out", needy(R"([{"type": "TestNeedy"}, {"type": "TestMarker"}])", part_), "templates/a.json",
         "/root/children/0/components/0", {"a TestNeedy's 'prefab' must name a template; it is left out"}},
        {"a reference it needs written as none", needy(R"([{"type": "TestNeedy", "prefab": null}, {"type": "TestMarker"}])", part_),
         "templates/a.json", "/root/children/0/components/0", {"must name a template, not none"}},
        {"a template whose root lacks what the reference needs", needy(R"([{"type": "TestNeedy", "prefab": "@templates/a"}, {"type": "TestMarker"}])", part_),
         "templates/a.json", "/root/children/0/components/0/prefab", {"'templates/a' cannot be used here: its root must carry a TestMarker", "it carries TestAbove"}},
        {"a component it needs above, in a template made on its own",
         {{"templates/crate.json", crate},
          {"templates/part.json", R"({"type": "Template", "root": {"components": [{"type": "TestNeedy", "prefab": "@templates/crate"}, {"type": "TestMarker"}],
              "children": [{"name": "P", "components": [{"type": "TestPart"}]}]}})"},
          {"configs/t.json", R"({"type": "TestTuning", "prefab": "@templates/part"})"}},
         "templates/part.json", "/root/components/0", {"needs a TestAbove on its node or one above it"}},
        {"a need that a variant breaks, told where the override is written and where the component ends up",
         {{"templates/crate.json", crate}, {"templates/part.json", part},
          {"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestAbove"}], "children": [{"template": "@templates/part", "name": "X",
              "overrides": {".": {"TestNeedy": {"prefab": null}}}}]}})"}},
         "templates/a.json", "/root/children/0/overrides/./TestNeedy/prefab", {"must name a template, not none", "(in 'templates/a' at 'X')"}},
    };
    for (const OneFault& c : cases) ExpectOneFault(c);
}

// A fault in a template built into many others is told once, where it is written.
TEST_F(ContentStoreTest, ANeedBrokenInATemplateBuiltIntoManyIsToldOnce) {
    // The part is used three times, twice in one template and once in another. Reporting its needs
    // at each use would give twelve faults instead of four.
    auto store = Load({{"templates/part.json", R"({"type": "Template", "root": {"components": [{"type": "TestNeedy"}]}})"},
                       {"templates/a.json", R"({"type": "Template", "root": {"children": [{"template": "@templates/part"}, {"template": "@templates/part"}]}})"},
                       {"templates/b.json", R"({"type": "Template", "root": {"children": [{"template": "@templates/part"}]}})"}});
    EXPECT_EQ(store, nullptr);
    // Its four needs fail (no marker, no part, no holder, no prefab), each once.
    EXPECT_EQ(errors.size(), 4u) << Errors();
    // Joins file and pointer into one string, so a single comparison proves that each fault points
    // into the part and not into a template that uses it.
    for (const auto& e : errors) EXPECT_EQ(e.file + e.pointer, "templates/part.json/root/components/0") << e.ToString();
}

TEST_F(ContentStoreTest, AnUnknownNameIsAnsweredWithTheNearestValidOnes) {
    // Swapped letters, a missing or extra letter and a difference in case should all lead to the
    // intended name. The same help is expected for types, fields, ids and the keys of a node.
    const std::vector<OneFault> cases = {
        {"component type", {{"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestProbr"}]}})"}}, "templates/a.json",
         "/root/components/0/type", {"no component type is named 'TestProbr'; did you mean 'TestProbe'?"}},
        {"component type in another case", {{"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "boxcollider"}]}})"}},
         "templates/a.json", "/root/components/0/type", {"did you mean 'BoxCollider'?"}},
        {"component field", {{"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestProbe", "spede": 1}]}})"}},
         "templates/a.json", "/root/components/0/spede", {"has no field 'spede'", "did you mean 'speed'"}},
        {"record field", {{"configs/t.json", R"({"type": "TestTuning", "cuont": 1})"}}, "configs/t.json", "/cuont", {"did you mean 'count'?"}},
        {"value type field", {{"configs/p.json", R"({"type": "TestPlan", "waves": [{"delay": 1, "dealy": 1}]})"}}, "configs/p.json", "/waves/0/dealy",
         {"did you mean 'delay'?"}},
        {"record type", {{"configs/t.json", R"({"type": "TestTunning"})"}}, "configs/t.json", "/type", {"did you mean 'TestTuning'?"}},
        {"template id",
         {{"templates/crate.json", R"({"type": "Template", "root": {}})"},
          {"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestProbe", "prefab": "@templates/crates"}]}})"}},
         "templates/a.json", "/root/components/0/prefab", {"did you mean 'templates/crate'?"}},
        {"record id",
         {{"configs/t.json", R"({"items": {"slow": {"type": "TestTuning"}}})"},
          {"configs/l.json", R"({"type": "TestLink", "tuning": "@configs/t#slwo"})"}},
         "configs/l.json", "/tuning", {"did you mean 'configs/t#slow'?"}},
        {"node key", {{"templates/a.json", R"({"type": "Template", "root": {"childern": []}})"}}, "templates/a.json", "/root/childern",
         {"did you mean 'children'?"}},
        {"nothing near", {{"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "Zzzzzzzzzz"}]}})"}}, "templates/a.json",
         "/root/components/0/type", {"no component type is named 'Zzzzzzzzzz'"}},
    };
    for (const OneFault& c : cases) ExpectOneFault(c);
    // Nothing close gives an empty string, so the result can be added to a message without a test
    // for it.
    EXPECT_EQ(engine::content::DidYouMean("Zzzzzzzzzz", {"TestProbe", "BoxCollider"}), "");
    // A name that contains the given word counts as near even when it is much longer, while the
    // short "Cell" is left out. The result starts with its own separator, ready to follow a
    // message.
    EXPECT_EQ(engine::content::DidYouMean("Move", {"FighterMoveComponent", "CarMoveObject", "Cell"}),
              "; did you mean 'FighterMoveComponent' or 'CarMoveObject'?");
}

}  // namespace contenttest
