/*
 * Pins the text of the event ids. A single table pairs each listed field with the string it must
 * hold, and two tests walk it: one compares the values, the other looks for duplicates. A new id
 * is covered by both once it has a row in the table.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/events/event_tables.hpp"

using namespace Quarrix;
using namespace Quarrix::Roadsiege;

namespace {

struct CatalogueEntry {
    // Used only to name the row when a check fails.
    const char* field;
    const std::string& id;
    // Written out by hand rather than derived from the field name, because the two can differ:
    // Input_Start holds "InputStart", while Joystick_Output keeps its underscore.
    const char* expected;
};

// Every id, including those nothing raises: saved analytics and tools match these strings.
const CatalogueEntry kCatalogue[] = {
    {"CoreLevelEvents.StartNewLevel", CoreLevelEvents::StartNewLevel, "StartNewLevel"},
    {"CoreLevelEvents.LevelFinish", CoreLevelEvents::LevelFinish, "LevelFinish"},
    {"CoreLevelEvents.OpenFinishWindow", CoreLevelEvents::OpenFinishWindow, "OpenFinishWindow"},
    {"InputEvents.Input_Start", InputEvents::Input_Start, "InputStart"},
    {"InputEvents.Input_Update", InputEvents::Input_Update, "InputUpdate"},
    {"InputEvents.Input_End", InputEvents::Input_End, "InputEnd"},
    {"InputEvents.Joystick_Output", InputEvents::Joystick_Output, "Joystick_Output"},
    {"ResourceEvents.ResourcePartValueChanged", ResourceEvents::ResourcePartValueChanged, "ResourcePartValueChanged"},
    {"FightEvents.StartFight", FightEvents::StartFight, "StartFight"},
    {"FightEvents.FighterDie", FightEvents::FighterDie, "FighterDie"},
    {"FightEvents.CarExplosion", FightEvents::CarExplosion, "CarExplosion"},
    {"FightEvents.CarStartLastDriving", FightEvents::CarStartLastDriving, "CarStartLastDriving"},
    {"FightEvents.UpdateFightersPercent", FightEvents::UpdateFightersPercent, "UpdateFightersPercent"},
    {"FightEvents.CrashCar", FightEvents::CrashCar, "CrashCar"},
    {"MergeEvents.MergeCar", MergeEvents::MergeCar, "MergeCar"},
    {"BuyEvents.BuyNewCellContent", ::BuyEvents::BuyNewCellContent, "BuyNewCellContent"},
    {"BuyEvents.BuyNewRow", ::BuyEvents::BuyNewRow, "BuyNewRow"},
    {"BuyEvents.ChangeCellIsFree", ::BuyEvents::ChangeCellIsFree, "ChangeCellIsFree"},
    {"BuyEvents.ChangeFreeCellCount", ::BuyEvents::ChangeFreeCellCount, "ChangeFreeCellCount"},
    {"UIEvents.ChangeSettingButtonState", ::UIEvents::ChangeSettingButtonState, "ChangeSettingButtonState"},
    {"UIEvents.ClickCoreButton", ::UIEvents::ClickCoreButton, "ClickCoreButton"},
};

}  // namespace

TEST(EventManagerCatalogue, EveryFieldHoldsItsIdString) {
    // Compares the characters, not addresses, since one side is a std::string.
    for (const auto& entry : kCatalogue) EXPECT_EQ(entry.id, entry.expected) << entry.field;
}

TEST(EventManagerCatalogue, NoTwoFieldsShareAnId) {
    // Two fields with one string would silently merge two events of the same arity into one list.
    std::set<std::string> seen;
    // insert reports false when the string is already in the set. If two rows held "MergeCar", the
    // later one would fail and be named in the message.
    for (const auto& entry : kCatalogue) EXPECT_TRUE(seen.insert(entry.id).second) << entry.field;
}
