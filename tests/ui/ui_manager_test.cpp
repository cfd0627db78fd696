// The UI manager loads every price below it before its first frame, hidden buttons' prices included,
// and has them all stored when a level ends.
#include <gtest/gtest.h>

#include "tests/field/shop/shop_test_support.hpp"

using namespace shop_test;

TEST(UIManager, StartsAndStoresEveryCostControllerBelowItInactiveOnesIncluded) {
    engine::World world;
    GameHarness game(world);
    game.Boot(1000);
    // Only the car has a stored price, so the two controllers cover both sources: the car must
    // come up with 700 from the record, the row with its own startCost.
    game.saveLoad->SetButContentCost(BuyContetType::Car, 700);

    engine::Node* canvas = world.CreateNode("Canvas");
    // Kept inactive while the tree is built, so the row has its type and price, and both
    // controllers are in place, before anything wakes.
    canvas->SetActive(false);
    auto* manager = canvas->AddComponent<Quarrix::UIManager>();
    engine::Node* hidden = world.CreateNode("HiddenPanel", canvas);
    hidden->SetActive(false);
    auto* car = world.CreateNode("Car", hidden)->AddComponent<Quarrix::Roadsiege::BuyContentCostController>();
    auto* row = world.CreateNode("Row", canvas)->AddComponent<Quarrix::Roadsiege::BuyContentCostController>();
    row->contentType = BuyContetType::Row;
    row->startCost = 900;
    canvas->SetActive(true);
    ASSERT_EQ(manager->buyContentCostControllers.size(), 2u);
    EXPECT_EQ(car->Cost, 0) << "nothing is loaded before the first frame";

    world.Step(kDt);
    EXPECT_EQ(car->Cost, 700) << "a hidden controller is started too";
    EXPECT_EQ(row->Cost, 900);
    // The test never stored 900, so finding it shows that starting prices are written back too.
    EXPECT_NE(game.Stored().find(R"("BuyContentCosts":{"Car":700,"Row":900})"), std::string::npos) << game.Stored();

    car->costStep = 25;
    car->GrowinUpCost();
    row->Cost = 1200;
    manager->Finish(true);
    // 700 plus the step of 25 gives 725, while 1200 was assigned directly: Finish has to store
    // current prices, not the loaded ones.
    EXPECT_NE(game.Stored().find(R"("BuyContentCosts":{"Car":725,"Row":1200})"), std::string::npos) << game.Stored();
}
