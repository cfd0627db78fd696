// Animation controllers authored in content files, built once at load and shared by the Animators
// of a template.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animation.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller_record.hpp"
#include "engine/content/content_store.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/store/temp_folder.hpp"

namespace {

// Counts the authored HitEnemy events that reach the node. It turns down other names by returning
// false, so a stray message cannot raise the count.
class Blows : public engine::Component {
public:
    int count = 0;
    bool OnMessage(std::string_view name) override {
        if (name != "HitEnemy") return false;
        ++count;
        return true;
    }
};
// Registers the component under the name the template's JSON uses in its component list. Being at
// namespace scope, it is constructed before the tests load content.
const engine::reflect::ComponentType<Blows> kBlows{"TestBlows"};

// The mistake cases below replace exact fragments of this text, so a change in spacing or wording
// here can break their search. No defaultState is given, so Idle, the first state, is where an
// animator starts.
const char* kController = R"({"type": "AnimatorController", "name": "Swordsman",
  "parameters": [{"name": "Attack", "type": "Bool"}, {"name": "attackSpeed", "type": "Float", "defaultFloat": 2},
                 {"name": "Death", "type": "Trigger"}],
  "states": [{"name": "Idle"},
             {"name": "Attack", "length": 1, "speedParameter": "attackSpeed", "events": [{"time": 0.5, "functionName": "HitEnemy"}]},
             {"name": "Death", "length": 1, "loop": false}],
  "transitions": [{"from": "Idle", "to": "Attack", "conditions": [{"mode": "If", "parameter": "Attack"}]},
                  {"from": "Attack", "to": "Idle", "conditions": [{"mode": "IfNot", "parameter": "Attack"}]}],
  "anyStateTransitions": [{"to": "Death", "conditions": [{"mode": "If", "parameter": "Death"}]}]})";

class AnimatorControllerRecordTest : public ::testing::Test {
protected:
    engine::testing::TempFolder folder;
    // Holds the messages of the latest Load, for Errors() to join into one text.
    std::vector<engine::content::LoadError> errors;

    // Writes the given files, keyed by path relative to the folder, and loads the folder as a
    // content store. The result is null when the content is refused, with the reasons left in
    // errors.
    std::unique_ptr<engine::content::ContentStore> Load(const std::map<std::string, std::string>& files) {
        for (const auto& [name, text] : files) {
            const auto path = folder.Path() / name;
            std::filesystem::create_directories(path.parent_path());
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before the store reads it.
            std::ofstream(path) << text;
        }
        errors.clear();
        return engine::content::ContentStore::Load(folder.Path(), errors);
    }
    std::string Errors() const {
        std::string all;
        for (const auto& e : errors) all += e.ToString() + "\n";
        return all;
    }
};

}  // namespace

// The record's controller has the authored parameters (with their defaults), states and transitions;
// every Animator made from the template plays that one controller, its clip events included.
TEST_F(AnimatorControllerRecordTest, AnAuthoredControllerIsBuiltOnceAndPlayedByTheTemplatesAnimators) {
    // The template names the controller by its path without the extension, after an @. The same
    // path without the @ finds the record in the store.
    auto store = Load({{"configs/swordsman.json", kController},
                       {"templates/swordsman.json",
                        R"({"type": "Template", "root": {"components": [{"type": "Animator", "controller": "@configs/swordsman"}, {"type": "TestBlows"}]}})"}});
    ASSERT_TRUE(store) << Errors();
    const auto* record = store->Record<engine::AnimatorControllerRecord>("configs/swordsman");
    ASSERT_TRUE(record && record->controller);
    EXPECT_EQ(record->controller->Name(), "Swordsman");
    EXPECT_EQ(record->controller->Parameters().size(), 3u);
    EXPECT_EQ(record->controller->States()[static_cast<std::size_t>(record->controller->DefaultState())].name, "Idle");

    engine::World world;
    world.AddSubsystem<engine::Animation>();
    const engine::Template* tmpl = store->FindTemplate("templates/swordsman");
    engine::Node* a = world.Instantiate(*tmpl);
    engine::Node* b = world.Instantiate(*tmpl);
    engine::Animator* animator = a->GetComponent<engine::Animator>();
    // Compares addresses, not contents: both animators must point at the controller the record
    // holds, not at copies of it.
    EXPECT_EQ(animator->Controller(), record->controller.get());
    EXPECT_EQ(b->GetComponent<engine::Animator>()->Controller(), record->controller.get());
    EXPECT_FLOAT_EQ(animator->GetFloat("attackSpeed"), 2.f);

    animator->SetBool("Attack", true);
    world.Run(61, 1.f / 60.f);  // the transition frame, then 1 s of a clip played twice a second
    EXPECT_EQ(animator->CurrentStateName(), "Attack");
    // At speed 2 the 1 s clip passes its event every half second. About one second covers
    // normalised 0.5 and 1.5 but not 2.5, so two blows land.
    EXPECT_EQ(a->GetComponent<Blows>()->count, 2);
    animator->SetTrigger("Death");
    world.Step(1.f / 60.f);
    EXPECT_EQ(animator->CurrentStateName(), "Death");
    // Sharing the controller must not share its playing state: the parameters set on a leave b
    // where it started.
    EXPECT_EQ(b->GetComponent<engine::Animator>()->CurrentStateName(), "Idle");
}

// One edit that turns the good description into a bad one, and the words the error must contain.
struct MistakeCase {
    const char* name;
    const char* from;  // a part of kController
    const char* to;    // what it becomes
    const char* says;  // in the error message
};
// Lets GoogleTest print the case by name instead of dumping the bytes of the struct.
void PrintTo(const MistakeCase& c, std::ostream* os) { *os << c.name; }

class AnimatorControllerRecordMistakes : public AnimatorControllerRecordTest, public ::testing::WithParamInterface<MistakeCase> {};

// A description the controller refuses fails the load, with the record's file and the controller's
// own words for the element at fault.
TEST_P(AnimatorControllerRecordMistakes, FailTheLoadNamingTheElement) {
    std::string text = kController;
    // Finds the first occurrence only, so a fragment must be long enough to hit the intended
    // element first.
    const std::size_t at = text.find(GetParam().from);
    // Stops the test if the fragment is no longer in kController; replace() would throw
    // std::out_of_range on npos.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(GetParam().from).size(), GetParam().to);
    // No template is written: the record alone must be enough to fail the load.
    EXPECT_FALSE(Load({{"configs/swordsman.json", text}}));
    const std::string all = Errors();
    EXPECT_NE(all.find("configs/swordsman.json"), std::string::npos) << all;
    EXPECT_NE(all.find(GetParam().says), std::string::npos) << all;
}

// Each case breaks one element. IfNotOnATrigger matches the whole condition, mode included,
// because the mode is what changes. NoDefaultState keeps the name and adds a key after it that
// points at a state the controller lacks. The last argument supplies the test name, which
// GoogleTest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Anim, AnimatorControllerRecordMistakes,
    ::testing::Values(MistakeCase{"UnknownSpeedParameter", R"("speedParameter": "attackSpeed")", R"("speedParameter": "swingSpeed")", "speedParameter 'swingSpeed'"},
                      MistakeCase{"ConditionOnNoParameter", R"("parameter": "Death")", R"("parameter": "Dying")", "'Dying', which is not a parameter"},
                      MistakeCase{"IfNotOnATrigger", R"({"mode": "If", "parameter": "Death"})", R"({"mode": "IfNot", "parameter": "Death"})",
                                  "does not suit a trigger parameter"},
                      MistakeCase{"TransitionToNoState", R"("to": "Death")", R"("to": "Dead")", "no state 'Dead'"},
                      MistakeCase{"UnknownParameterType", R"("type": "Trigger")", R"("type": "Toggle")", "Toggle"},
                      MistakeCase{"NoDefaultState", R"("name": "Swordsman",)", R"("name": "Swordsman", "defaultState": "Run",)", "default state 'Run'"}),
    [](const auto& info) { return std::string(info.param.name); });
