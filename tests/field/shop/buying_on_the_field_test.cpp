// Buying on a real field: cars go into the first free open cell at the price paid, the buy buttons
// follow the field's free-cell reports, and a bought row opens the next cells.
#include <gtest/gtest.h>

#include "tests/field/drag/field_rig.hpp"

using namespace field_rig;

namespace {
bool Shown(const engine::Component* c) { return c->GetNode()->ActiveInHierarchy(); }
}  // namespace

TEST(BuyingOnTheField, BoughtCarsFillOpenCellsInOrderAtLevelZeroWorthThePricePaid) {
    FieldRig rig({3, 3, 2}, {}, 2000);
    const std::vector<std::pair<int, int>> order = {{0, 0}, {1, 0}, {2, 0}, {0, 1}};
    int price = 250;
    for (const auto& [column, index] : order) {
        SCOPED_TRACE("cell " + std::to_string(column) + "," + std::to_string(index));
        ASSERT_TRUE(rig.BuyCar());
        EXPECT_EQ(rig.MergeIndexAt(column, index), 0);
        EXPECT_EQ(rig.WorthAt(column, index), price);
        EXPECT_EQ(rig.ContentAt(column, index)->GetNode()->Position(), rig.CellPoint(column, index));
        price += 50;
    }
    EXPECT_EQ(rig.game.Money(), 2000 - (250 + 300 + 350 + 400));
    EXPECT_EQ(rig.field->DragCellsManager()->FreeCellsCount(), 2);
    // 700 left against a price of 450: a purchase is still possible.
    EXPECT_TRUE(rig.shop->buyButton->Button()->IsInteractableInHierarchy());
}

TEST(BuyingOnTheField, AFullFiveColumnFieldOffersARowAndTheBoughtRowBringsTheCarButtonBack) {
    FieldRig rig({5, 3, 1}, {}, 100000);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(rig.BuyCar());
    EXPECT_FALSE(Shown(rig.shop->buyButton));
    ASSERT_TRUE(Shown(rig.shop->rowButton));
    EXPECT_TRUE(rig.shop->rowButton->Button()->IsInteractableInHierarchy());
    EXPECT_TRUE(rig.shop->loopScale->IsAnimated()) << "nothing to buy: the fight button pulses";

    const int money = rig.game.Money();
    ASSERT_TRUE(rig.game.Tap("OpenRowButton"));
    EXPECT_EQ(rig.field->DragCellsManager()->OpenForDragRowsCount(), 2);
    EXPECT_TRUE(rig.CellAt(4, 1)->IsFreeForNewCar());
    EXPECT_TRUE(Shown(rig.shop->buyButton));
    EXPECT_FALSE(Shown(rig.shop->rowButton));
    EXPECT_EQ(rig.game.Money(), money - 400);
    EXPECT_EQ(rig.shop->rowCost->Cost, 500);
    EXPECT_FALSE(rig.shop->loopScale->IsAnimated());

    ASSERT_TRUE(rig.BuyCar());
    EXPECT_EQ(rig.MergeIndexAt(0, 1), 0) << "the next car goes into the new row";

    // Fill row 1, buy row 2, fill it: with 3 rows open no more rows are offered.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(rig.BuyCar());
    ASSERT_TRUE(rig.game.Tap("OpenRowButton"));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(rig.BuyCar());
    EXPECT_EQ(rig.field->DragCellsManager()->FreeCellsCount(), 0);
    EXPECT_FALSE(Shown(rig.shop->buyButton));
    EXPECT_FALSE(Shown(rig.shop->rowButton));
    EXPECT_TRUE(rig.shop->loopScale->IsAnimated());
}

TEST(BuyingOnTheField, AFullFourColumnFieldKeepsTheCarButtonGreyedAndNeverOffersARow) {
    FieldRig rig({4, 3, 1}, {}, 100000);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(rig.BuyCar());
    EXPECT_TRUE(Shown(rig.shop->buyButton));
    EXPECT_FALSE(rig.shop->buyButton->Button()->IsInteractableInHierarchy());
    EXPECT_EQ(rig.shop->carVisual->image->sprite, "buy_off");
    EXPECT_FALSE(Shown(rig.shop->rowButton));
    EXPECT_TRUE(rig.shop->loopScale->IsAnimated());
    const int money = rig.game.Money();
    ASSERT_TRUE(rig.BuyCar());  // a tap on the greyed button
    EXPECT_EQ(rig.game.Money(), money) << "no price is paid for nothing";

    rig.DragCell(0, 0, 1, 0);  // a merge frees a cell: the button can be pressed again
    EXPECT_TRUE(rig.shop->buyButton->Button()->IsInteractableInHierarchy());
    EXPECT_FALSE(rig.shop->loopScale->IsAnimated());
}

TEST(BuyingOnTheField, PricesRaisedDuringALevelAreStoredWhenTheLevelFinishes) {
    FieldRig rig({3, 3, 1}, {}, 5000);
    ASSERT_TRUE(rig.BuyCar());
    ASSERT_TRUE(rig.BuyCar());
    EXPECT_NE(rig.game.Stored().find(R"("Car":250)"), std::string::npos) << "nothing stored during the level";
    rig.shop->uiManager->Finish(true);
    EXPECT_NE(rig.game.Stored().find(R"("Car":350)"), std::string::npos) << rig.game.Stored();
}
