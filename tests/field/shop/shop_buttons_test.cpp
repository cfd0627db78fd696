// The buy-car, open-row and fight buttons pressed by taps: prices that rise and are stored at level
// end, what the money allows, which buttons the free-cell reports show, and the fight's one start.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/events/event_tables.hpp"
#include "tests/field/shop/shop_test_support.hpp"

using namespace shop_test;
using Quarrix::EventManager;

namespace {

// Keeps what the shop's three events deliver, with the purchase prices in the order they were
// raised. It is registered by its own address, so it has to stay in place for as long as taps can
// still raise those events.
struct BuyRecorder {
    std::vector<int> costs;
    int rows = 0;
    int fights = 0;
    void OnBuy(int cost) { costs.push_back(cost); }
    void OnRow() { ++rows; }
    void OnFight() { ++fights; }
    // Has to run after a GameHarness is constructed, because that constructor resets the event
    // manager and would drop these registrations.
    void Listen() {
        EventManager::StartListening(BuyEvents::BuyNewCellContent, this, &BuyRecorder::OnBuy);
        EventManager::StartListening(BuyEvents::BuyNewRow, this, &BuyRecorder::OnRow);
        EventManager::StartListening(Quarrix::Roadsiege::FightEvents::StartFight, this, &BuyRecorder::OnFight);
    }
};

class ShopButtonsTest : public ::testing::Test {
protected:
    // The order matters: Boot sets up the save record and the money that the canvas reads in its
    // first frame, which Show runs. Tests that need a stored price do these steps by hand, so that
    // they can write it between Boot and Show.
    void Start(int money, PriceSpec car = {}, PriceSpec row = {BuyContetType::Row, 400, 100}) {
        game.Boot(money);
        shop.emplace(world, car, row);
        shop->Show();
        recorder.Listen();
    }
    bool BuyPressable() const { return shop->buyButton->Button()->IsInteractableInHierarchy(); }

    // The world is declared first because the harness takes a reference to it, and so it is also
    // destroyed last, after the canvas and the harness that use it.
    engine::World world;
    GameHarness game{world};
    // Empty until a test builds it, since the canvas takes its prices in the constructor and some
    // tests must change the save record before it wakes.
    std::optional<ShopCanvas> shop;
    BuyRecorder recorder;
};

}  // namespace

TEST_F(ShopButtonsTest, FirstStartStoresTheStartPriceAndEachPurchaseRaisesItByTheStep) {
    Start(10000);
    EXPECT_EQ(shop->carCostText->text, "250");
    // Showing the shop has already written both start prices to the record, before anything is
    // bought.
    EXPECT_NE(game.Stored().find(R"("BuyContentCosts":{"Car":250,"Row":400})"), std::string::npos) << game.Stored();

    std::vector<std::string> labels;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(game.Tap("BuyCarButton"));
        labels.push_back(shop->carCostText->text);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"300", "350", "400"}));
    EXPECT_EQ(recorder.costs, (std::vector<int>{250, 300, 350})) << "each car is bought at the price paid for it";
    EXPECT_EQ(game.Money(), 10000 - (250 + 300 + 350)) << "the money falls by the price paid each time";
    EXPECT_NE(game.Stored().find(R"("Car":250)"), std::string::npos) << "prices are stored only at level end";
}

TEST_F(ShopButtonsTest, ThePriceStoredAtLevelEndIsTheOneTheNextStartLoads) {
    game.Boot(10000);
    // Written before the canvas wakes, so the first frame loads 600 instead of the start price
    // 250. One purchase of each kind then gives 600 + 50 = 650 and 400 + 100 = 500, the pair
    // expected after Finish.
    game.saveLoad->SetButContentCost(BuyContetType::Car, 600);
    shop.emplace(world);
    shop->Show();
    EXPECT_EQ(shop->carCost->Cost, 600) << "a stored price wins over the start price";
    ASSERT_TRUE(game.Tap("BuyCarButton"));
    ASSERT_TRUE(game.Tap("OpenRowButton"));
    shop->uiManager->Finish(false);  // lost levels keep their prices too
    EXPECT_NE(game.Stored().find(R"("BuyContentCosts":{"Car":650,"Row":500})"), std::string::npos) << game.Stored();
}

// Taps in a row on the buy-car button, from a given amount of money, at start price 250 and step 50.
TEST_F(ShopButtonsTest, TheButtonIsPressableExactlyWhileTheMoneyCoversTheCurrentPrice) {
    // The two lists must be equally long: the loop runs over the first and indexes the second with
    // the same counter. For 560, the first tap pays 250 and leaves 310, which covers the new price
    // of 300; the second leaves 10, which does not cover 350, so the third tap changes nothing.
    struct Case {
        int money;
        std::vector<bool> pressableBeforeEachTap;  // the tap happens regardless; a greyed one buys nothing
        std::vector<int> moneyAfterEachTap;
    };
    const std::vector<Case> cases = {
        {250, {true, false}, {0, 0}},          // equal money is enough; then 0 against 300
        {520, {true, false}, {270, 270}},      // 270 would have paid the old price, not the new 300
        {560, {true, true, false}, {310, 10, 10}},
        {249, {false}, {249}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("money " + std::to_string(c.money));
        // A world, harness and shop for each case, so that neither a raised price nor a listener
        // from the previous case carries over.
        engine::World caseWorld;
        GameHarness caseGame(caseWorld);
        caseGame.Boot(c.money);
        ShopCanvas caseShop(caseWorld);
        caseShop.Show();
        BuyRecorder rec;
        rec.Listen();
        int bought = 0;
        for (std::size_t i = 0; i < c.pressableBeforeEachTap.size(); ++i) {
            // Read before the tap, because the purchase itself can change the answer: it takes the
            // money and raises the price in one press.
            const bool pressable = caseShop.buyButton->Button()->IsInteractableInHierarchy();
            EXPECT_EQ(pressable, c.pressableBeforeEachTap[i]) << "before tap " << i;
            EXPECT_EQ(caseShop.carVisual->image->sprite, pressable ? "buy_on" : "buy_off");
            EXPECT_EQ(caseShop.loopScale->IsAnimated(), !pressable) << "the fight button pulses while no car can be bought";
            // Tap returns true whenever the named button is found on screen, greyed or not, so
            // this does not show that anything was bought; the money and price checks below do.
            ASSERT_TRUE(caseGame.Tap("BuyCarButton"));
            bought += pressable ? 1 : 0;
            EXPECT_EQ(caseGame.Money(), c.moneyAfterEachTap[i]) << "after tap " << i;
            EXPECT_EQ(caseShop.carCost->Cost, 250 + 50 * bought);
        }
        EXPECT_EQ(static_cast<int>(rec.costs.size()), bought) << "a greyed button raises no purchase";
    }
}

TEST_F(ShopButtonsTest, MoneyChangesFromElsewhereUpdateEveryButtonAgainstItsOwnPrice) {
    Start(300);  // car 250, row 400
    EXPECT_TRUE(BuyPressable());
    EXPECT_FALSE(shop->rowChecker->IsEnoughMoney);
    // 300 + 100 = 400 is exactly the row price, so this also checks that equal money is enough for
    // a row. The later -200 leaves 200, below both prices.
    game.resources->AddResourceCount(Quarrix::ResourceType::Money, Quarrix::MoneySource::EnemyDie, 100);
    EXPECT_TRUE(shop->rowChecker->IsEnoughMoney);
    EXPECT_EQ(shop->rowVisual->image->sprite, "buy_on");
    game.resources->AddResourceCount(Quarrix::ResourceType::Money, Quarrix::MoneySource::EnemyDie, -200);
    EXPECT_FALSE(BuyPressable()) << "200 does not cover 250";
    EXPECT_FALSE(shop->rowButton->Button()->interactable);
}

TEST_F(ShopButtonsTest, FreeCellReportsDecideWhichBuyButtonIsShown) {
    // With 10000 the money covers both prices, so the results below depend on the reports alone.
    Start(10000);
    struct Case {
        int freeCells, columns, rows;
        bool buyShown, buyPressable, rowShown;
        bool nextRowHasRoom = true;  // false: every cell of the next row holds an authored content
    };
    // A free cell shows the car button whatever the size of the field. With none free, fewer than
    // 5 columns keep it shown but greyed, while 5 or more hide it and offer a row, provided fewer
    // than 3 rows are open and the next one has room. All cases run on one canvas, so each report
    // must also undo what the previous one set.
    const std::vector<Case> cases = {
        {1, 4, 1, true, true, false},   {3, 5, 2, true, true, false},  {1, 6, 3, true, true, false},
        {0, 4, 1, true, false, false},  {0, 4, 3, true, false, false}, {0, 5, 1, false, false, true},
        {0, 5, 2, false, false, true},  {0, 5, 3, false, false, false}, {0, 7, 4, false, false, false},
        {0, 5, 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.freeCells) + " free, " + std::to_string(c.columns) + " columns, " +
                     std::to_string(c.rows) + " rows" + (c.nextRowHasRoom ? "" : ", no room in the next"));
        shop->dragCellsHandler->UpdateActiveButton(c.freeCells, c.columns, c.rows, c.nextRowHasRoom);
        const bool buyVisible = shop->buyButton->GetNode()->ActiveInHierarchy();
        EXPECT_EQ(buyVisible, c.buyShown);
        EXPECT_EQ(shop->buyButton->Button()->IsInteractableInHierarchy(), c.buyPressable);
        EXPECT_EQ(shop->rowButton->GetNode()->ActiveInHierarchy(), c.rowShown);
        // The pulse follows the free cells even when a row is on offer: {0, 5, 1} shows a
        // pressable row button and still pulses.
        EXPECT_EQ(shop->loopScale->IsAnimated(), c.freeCells == 0) << "the fight button pulses while no car can be bought";
    }
}

TEST_F(ShopButtonsTest, APressThatHidesTheBuyButtonStillPaysThePriceItAnnounced) {
    Start(1000);
    // The field fills its last free cell on a 5-column field: the buy-car button goes away mid-press.
    struct FullField {
        Quarrix::Roadsiege::UIDragCellsHandler* handler;
        // Runs inside the purchase event, so the button's node is switched off while its own press
        // is still being handled.
        void OnBuy(int) { handler->UpdateActiveButton(0, 5, 1); }
    } field{shop->dragCellsHandler};
    // The local object is registered by address, and the last purchase event of the test comes
    // from the tap below, while it is still alive.
    EventManager::StartListening(BuyEvents::BuyNewCellContent, &field, &FullField::OnBuy);

    ASSERT_TRUE(game.Tap("BuyCarButton"));
    EXPECT_FALSE(shop->buyButton->GetNode()->ActiveInHierarchy());
    EXPECT_TRUE(shop->rowButton->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(recorder.costs, std::vector<int>{250});
    // 1000 - 250: the old price is paid, although the price has risen to 300 by the end of the
    // same press.
    EXPECT_EQ(game.Money(), 750) << "the checker's press listener ran although its node was hidden by the press";
    EXPECT_EQ(shop->carCost->Cost, 300);
    EXPECT_FALSE(game.Tap("BuyCarButton")) << "a hidden button cannot be tapped";
}

TEST_F(ShopButtonsTest, TheOpenRowButtonPaysTheRowPriceAndRaisesBuyNewRow) {
    Start(900);
    // No field answers the row purchases in this test, so this one report stays in force and the
    // row button remains shown for all three taps. Money alone then decides: 900 - 400 leaves 500,
    // 500 - 500 leaves 0, and the third tap faces a price of 600.
    shop->dragCellsHandler->UpdateActiveButton(0, 5, 1);
    ASSERT_TRUE(game.Tap("OpenRowButton"));
    EXPECT_EQ(recorder.rows, 1);
    EXPECT_EQ(game.Money(), 500);
    EXPECT_EQ(shop->rowCostText->text, "500");
    EXPECT_TRUE(shop->rowButton->Button()->IsInteractableInHierarchy()) << "500 covers 500";
    ASSERT_TRUE(game.Tap("OpenRowButton"));
    EXPECT_EQ(game.Money(), 0);
    EXPECT_FALSE(shop->rowButton->Button()->IsInteractableInHierarchy());
    EXPECT_EQ(shop->rowVisual->image->sprite, "buy_off");
    ASSERT_TRUE(game.Tap("OpenRowButton"));
    EXPECT_EQ(recorder.rows, 2) << "a greyed open-row button opens nothing";
}

TEST_F(ShopButtonsTest, TheFightButtonStartsTheFightOnceAndHidesItself) {
    Start(0);
    ASSERT_TRUE(game.Tap("FightButton"));
    EXPECT_EQ(recorder.fights, 1);
    EXPECT_FALSE(shop->fightButton->GetNode()->ActiveSelf());
    EXPECT_FALSE(game.Tap("FightButton"));
    EXPECT_EQ(recorder.fights, 1);
    // Showing the node again is all it takes to make the button usable for another fight; nothing
    // else is reset here.
    shop->fightButton->GetNode()->SetActive(true);  // the next level's gameplay screen shows it again
    EXPECT_TRUE(game.Tap("FightButton"));
    EXPECT_EQ(recorder.fights, 2);
}

TEST_F(ShopButtonsTest, TheFightButtonPulsesAroundItsRestScaleAndSnapsBackWhenCarsCanBeBoughtAgain) {
    // 100 does not cover 250, so the pulse is running from the first frame; the 500 added later
    // makes 600 and stops it.
    Start(100);
    engine::Node* fight = shop->fightButton->GetNode();
    ASSERT_TRUE(shop->loopScale->IsAnimated());
    world.Run(10, kDt);
    const engine::Vec3 pulsed = fight->LocalScale();
    EXPECT_GT(pulsed.x, 1.f);
    EXPECT_FLOAT_EQ(pulsed.x, pulsed.y);
    EXPECT_FLOAT_EQ(pulsed.z, 1.f) << "only x and y pulse";
    game.resources->AddResourceCount(Quarrix::ResourceType::Money, Quarrix::MoneySource::EnemyDie, 500);
    EXPECT_FALSE(shop->loopScale->IsAnimated());
    EXPECT_EQ(fight->LocalScale(), engine::Vec3(1.f));
    // More frames after the stop, to catch an animation that would go on writing the scale once it
    // had been restored.
    world.Run(5, kDt);
    EXPECT_EQ(fight->LocalScale(), engine::Vec3(1.f));
}

TEST(BuyContentCostController, PotentialCostOfACarIsThePriceOfTheLevelZeroCarsItWasMadeOf) {
    engine::World world;
    auto* c = world.CreateNode("price")->AddComponent<Quarrix::Roadsiege::BuyContentCostController>();
    c->Cost = 300;
    c->costStep = 50;
    // A car of index n is made of 2^n level-zero cars, each priced one step above the one before,
    // starting from the current price. Index 1 is 300 + 350 = 650, index 2 is 300 + 350 + 400 +
    // 450 = 1500, and index 3 is eight cars from 300 to 650, 3800. Index -1 has no cars, and 2^31
    // does not fit in an int; both are expected to give 0.
    const std::vector<std::pair<int, int>> cases = {{-1, 0}, {0, 300}, {1, 650}, {2, 1500}, {3, 3800}, {31, 0}};
    for (const auto& [index, cost] : cases) EXPECT_EQ(c->GetPotentialCostForCar(index), cost) << "index " << index;
}

// Prices come from the save record and rise without end; near the 32-bit limit they stop there, as the
// money does, rather than wrap round to a negative price.
TEST(BuyContentCostController, ARisingPriceStopsAtThe32BitLimits) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int cost, step, risen;
    };
    // The sum is held at the limit in the direction of the step. The last case shows that zero is
    // no limit: 10 - 50 gives -40.
    const Case cases[] = {{300, 50, 350}, {kMax - 10, 50, kMax}, {kMax, kMax, kMax}, {kMax, 0, kMax}, {kMin + 10, -50, kMin}, {10, -50, -40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cost) + " + " + std::to_string(c.step));
        engine::World world;
        auto* price = world.CreateNode("price")->AddComponent<Quarrix::Roadsiege::BuyContentCostController>();
        price->Cost = c.cost;
        price->costStep = c.step;
        price->GrowinUpCost();
        EXPECT_EQ(price->Cost, c.risen);
    }
}

TEST_F(ShopButtonsTest, APurchaseAtAPriceNearTheLimitStoresTheLimitAtLevelEnd) {
    game.Boot(std::numeric_limits<int>::max());
    // The price is affordable, since the money is 10 above it, but adding the step of 50 would
    // pass the largest int, so the label and the record must both show the limit.
    game.saveLoad->SetButContentCost(BuyContetType::Car, std::numeric_limits<int>::max() - 10);
    shop.emplace(world);
    shop->Show();
    ASSERT_TRUE(game.Tap("BuyCarButton"));
    EXPECT_EQ(game.Money(), 10);
    EXPECT_EQ(shop->carCostText->text, "2147483647");
    shop->uiManager->Finish(true);
    EXPECT_NE(game.Stored().find(R"("Car":2147483647)"), std::string::npos) << game.Stored();
}

// A negative price would pay the player for buying. One read from the record is taken as "none
// stored" (the start price); one that reaches a money checker anyway is never paid.
class NegativePrice : public ShopButtonsTest, public ::testing::WithParamInterface<int> {};

TEST_P(NegativePrice, StoredIsReadAsUnsetAndTheStartPriceIsPaid) {
    const int stored = GetParam();
    game.Boot(1000);
    game.saveLoad->SetButContentCost(BuyContetType::Car, stored);
    // Capturing has to begin before the canvas wakes, because the message is logged while the
    // prices are loaded.
    engine::LogCapture log;
    shop.emplace(world);
    shop->Show();
    EXPECT_EQ(shop->carCost->Cost, 250);
    // The start price also replaces the negative one in the record, so the next start finds a
    // usable price.
    EXPECT_NE(game.Stored().find(R"("Car":250)"), std::string::npos) << game.Stored();
    // For -1 the log line is not asked for, just the start price.
    if (stored != -1) {
        EXPECT_TRUE(log.Contains("the stored Car price " + std::to_string(stored) + " is negative; the start price 250 is used")) << log.Text();
    }
    ASSERT_TRUE(game.Tap("BuyCarButton"));
    EXPECT_EQ(game.Money(), 750);
}

TEST_P(NegativePrice, InAMoneyCheckerIsNeverPressableAndPaysNothing) {
    Start(1000);
    // Set directly on the controller after loading, which bypasses the replacement by the start
    // price. The checker is then refreshed by hand so that it sees the new value.
    shop->carCost->Cost = GetParam();
    shop->carChecker->UpdateIsEnoughButton();
    EXPECT_FALSE(shop->carChecker->IsEnoughMoney);
    // Called directly because a tap on a greyed button would not show what the checker itself
    // does. Comparing money with price is not enough here: 1000 is more than -250, and paying
    // would raise the money to 1250.
    shop->carChecker->OnClick();
    EXPECT_EQ(game.Money(), 1000);
    EXPECT_EQ(shop->carCost->Cost, GetParam()) << "nothing was bought, so the price did not rise";
}

// Both tests run with each value. -2 is the nearest neighbour of -1, which is treated apart in the
// log check, and the smallest int is the one whose negation does not fit in an int.
INSTANTIATE_TEST_SUITE_P(ShopButtonsTest, NegativePrice, ::testing::Values(-1, -2, -250, std::numeric_limits<int>::min()));
