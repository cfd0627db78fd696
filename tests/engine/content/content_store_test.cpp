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

enum class Side { Left, Right };

struct Tuning {
    float speed = 1.f;
    int count = 0;
    const engine::Template* prefab = nullptr;
};

struct Wave {
    float delay = 0.f;
    Side side = Side::Left;
};

struct Plan {
    std::vector<Wave> waves;
    const Tuning* tuning = nullptr;
};

struct Link {
    const Tuning* tuning = nullptr;
};

class Probe : public engine::Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.f;
    std::string label;
    engine::Vec3 offset{0.f};
    engine::Quat turn{1.f, 0.f, 0.f, 0.f};
    Side side = Side::Left;
    engine::Ref<engine::Node> target;
    engine::Ref<engine::BoxCollider> box;
    const engine::Template* prefab = nullptr;
    const Tuning* tuning = nullptr;
    const Plan* plan = nullptr;
    std::vector<Wave> waves;
    std::vector<engine::Ref<engine::Node>> marks;
    std::shared_ptr<engine::Material> paint;

    // What Awake saw: fields are in place before the tree goes live.
    int countAtAwake = -1;

protected:
    void Awake() override { countAtAwake = count; }
};

class Marker : public engine::Component {};

const engine::reflect::EnumType<Side> kSide{"TestSide", {{"Left", Side::Left}, {"Right", Side::Right}}};
const engine::reflect::StructType<Wave> kWave{"TestWave", [](auto& t) { t.Field("delay", &Wave::delay).Required().Field("side", &Wave::side); }};
const engine::reflect::RecordType<Tuning> kTuning{"TestTuning", [](auto& t) {
    t.Field("speed", &Tuning::speed).Field("count", &Tuning::count).AtLeast(0).AtMost(10).Field("prefab", &Tuning::prefab);
    t.OnLoaded([](Tuning& r) {
        std::string problems;
        if (r.speed < 0.f) problems += "/speed: must not be negative\n";
        if (r.speed > 100.f) problems += "is far too fast\n";
        return problems;
    });
}};
const engine::reflect::RecordType<Plan> kPlan{"TestPlan", [](auto& t) { t.Field("waves", &Plan::waves).Field("tuning", &Plan::tuning); }};
const engine::reflect::RecordType<Link> kLink{"TestLink", [](auto& t) { t.Field("tuning", &Link::tuning).Required(); }};
const engine::reflect::ComponentType<Marker> kMarker{"TestMarker"};
const engine::reflect::ComponentType<Probe> kProbe{"TestProbe", [](auto& t) {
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

class ContentStoreTest : public ::testing::Test {
protected:
    engine::testing::TempFolder folder;
    std::vector<engine::content::LoadError> errors;

    void Write(const std::map<std::string, std::string>& files) {
        for (const auto& [name, text] : files) {
            const auto path = folder.Path() / name;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << text;
        }
    }
    std::unique_ptr<engine::content::ContentStore> Load(const std::map<std::string, std::string>& files) {
        Write(files);
        errors.clear();
        return engine::content::ContentStore::Load(folder.Path(), errors);
    }
    std::string Errors() const {
        std::string all;
        for (const auto& e : errors) all += e.ToString() + "\n";
        return all;
    }
};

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
    ASSERT_TRUE(store) << Errors();
    const engine::Template* car = store->FindTemplate("@templates/car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Name(), "Car");

    engine::World world;
    engine::Node* root = world.Instantiate(*car);
    auto* probe = root->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->countAtAwake, 7);
    EXPECT_TRUE(probe->flag);
    EXPECT_FLOAT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->label, "hi");
    EXPECT_EQ(probe->offset, engine::Vec3(0.f, 1.f, 0.f));
    EXPECT_NEAR(engine::EulerFromQuat(probe->turn).y, 45.f, 1e-3f);
    EXPECT_EQ(probe->side, Side::Right);

    engine::Node* body = root->FindChild("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->ActiveSelf());
    EXPECT_EQ(probe->target.Get(), body->FindChild("Wheels"));
    EXPECT_EQ(probe->box.Get(), body->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(probe->box->Size(), engine::Vec3(2.f, 1.f, 4.f));
    EXPECT_TRUE(probe->box->IsTrigger());
    ASSERT_EQ(probe->marks.size(), 2u);
    EXPECT_EQ(probe->marks[0].Get(), root);
    EXPECT_EQ(probe->marks[1].Get(), body);

    EXPECT_EQ(probe->prefab, store->FindTemplate("templates/crate"));
    const Tuning* tuning = store->Record<Tuning>("configs/tuning");
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(probe->tuning, tuning);
    EXPECT_EQ(tuning->count, 3);
    EXPECT_EQ(tuning->prefab, probe->prefab);
    ASSERT_NE(probe->plan, nullptr);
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
    EXPECT_EQ(root->LocalScale(), engine::Vec3(2.f));
    EXPECT_NEAR(root->LocalEulerAngles().y, 90.f, 1e-3f);

    // A second instance is a tree of its own, its references inside it.
    engine::Node* other = world.Instantiate(*car);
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
    ASSERT_TRUE(store) << Errors();
    engine::World world;
    engine::Node* cart = world.Instantiate(*store->FindTemplate("templates/cart"));
    EXPECT_EQ(cart->Name(), "cart") << "a root without a name takes the item's";
    engine::Node* front = cart->FindChild("Front");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->LocalPosition(), engine::Vec3(0.f, 0.f, 1.f));
    ASSERT_EQ(front->ComponentCount(), 2u);
    EXPECT_NE(dynamic_cast<Marker*>(front->ComponentAt(0)), nullptr) << "the template's own components come first";
    EXPECT_EQ(front->GetComponent<Probe>()->target.Get(), front->FindChild("Hub"));
    ASSERT_EQ(front->ChildCount(), 2u);
    EXPECT_EQ(front->Child(0)->Name(), "Hub");
    EXPECT_EQ(front->Child(1)->Name(), "Cap");
    EXPECT_NE(cart->FindChild("Back"), nullptr);
}

// A content that has no such part on purpose says so with null; one that forgets it is at fault.
TEST_F(ContentStoreTest, ARequiredReferenceWrittenAsNullIsNoneButOneLeftOutIsAFault) {
    auto store = Load({{"configs/links.json", R"({"items": {"none": {"type": "TestLink", "tuning": null}}})"}});
    ASSERT_TRUE(store) << Errors();
    const Link* none = store->Record<Link>("configs/links#none");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->tuning, nullptr);

    store = Load({{"configs/links.json", R"({"items": {"forgotten": {"type": "TestLink"}}})"}});
    EXPECT_EQ(store, nullptr);
    ASSERT_EQ(errors.size(), 1u) << Errors();
    EXPECT_EQ(errors[0].pointer, "/items/forgotten");
    EXPECT_NE(errors[0].message.find("needs its field 'tuning'"), std::string::npos) << errors[0].message;
}

TEST_F(ContentStoreTest, CommentKeysAreSkippedAmongTheItemsOfAFileToo) {
    auto store = Load({{"configs/tunings.json", R"({"$comment": "two speeds", "items": {
        "$slow": "the one the first level uses", "slow": {"type": "TestTuning", "speed": 0.5},
        "fast": {"type": "TestTuning", "speed": 4}}})"}});
    ASSERT_TRUE(store) << Errors();
    EXPECT_EQ(store->ItemCount(), 2u);
    ASSERT_NE(store->Record<Tuning>("configs/tunings#slow"), nullptr);
    EXPECT_FLOAT_EQ(store->Record<Tuning>("configs/tunings#slow")->speed, 0.5f);
}

TEST_F(ContentStoreTest, EachFaultIsReportedOnceWithItsFileAndPointer) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::string file;
        std::string pointer;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::TempFolder fresh;
        for (const auto& [name, text] : c.files) {
            const auto path = fresh.Path() / name;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << text;
        }
        std::vector<engine::content::LoadError> found;
        EXPECT_EQ(engine::content::ContentStore::Load(fresh.Path(), found), nullptr);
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

TEST_F(ContentStoreTest, EveryFaultOfALoadIsReportedNotOnlyTheFirst) {
    auto store = Load({
        {"templates/a.json", R"({"type": "Template", "root": {"components": [{"type": "TestProbe", "count": 1.5, "side": 3}]}})"},
        {"configs/b.json", "nope"},
    });
    EXPECT_EQ(store, nullptr);
    EXPECT_EQ(errors.size(), 3u) << Errors();
}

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
    ASSERT_TRUE(store->BuildScene("scenes/main", world));
    ASSERT_EQ(world.RootCount(), 3u);
    EXPECT_EQ(world.Root(0)->Name(), "A");
    EXPECT_TRUE(world.Root(0)->ActiveInHierarchy());
    EXPECT_TRUE(world.Root(2)->ActiveInHierarchy());
    EXPECT_EQ(world.Root(0)->GetComponent<Probe>()->target.Get(), world.Root(1)->FindChild("Inner"));
    EXPECT_FALSE(store->BuildScene("scenes/none", world));
}


// A link is read where it leads; one that leads nowhere, to a folder, or to something that is not a
// file is a fault with its name, as is a pipe named .json (reading it would wait for ever).
TEST_F(ContentStoreTest, LinksAreFollowedToFilesAndEverythingElseIsAFaultNeverPassedOver) {
    namespace fs = std::filesystem;
    Write({{"configs/t.json", R"({"type": "TestTuning", "count": 2})"}, {"elsewhere/p.json", R"({"type": "TestPlan"})"}});
    fs::create_symlink(folder.Path() / "configs/t.json", folder.Path() / "configs/alias.json");
    auto store = engine::content::ContentStore::Load(folder.Path(), errors);
    ASSERT_NE(store, nullptr) << Errors();
    ASSERT_NE(store->Record<Tuning>("configs/alias"), nullptr);
    EXPECT_EQ(store->Record<Tuning>("configs/alias")->count, 2);

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string file;
        std::string says;
    };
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
        fs::create_directories(fresh.Path() / "configs");
        fs::create_directories(fresh.Path() / "elsewhere");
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
