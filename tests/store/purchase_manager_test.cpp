// The donation purchase manager and service against the test store: set-up, the answers of
// initialisation, and the life of a purchase request, as the log and the callbacks tell.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/store/test_store.h"
#include "scenes/about/in_app_purchase_manager.h"
#include "support/fixture.h"

namespace {

using namespace al::store;

// Both fixtures below share this log. It outlives a single test, so each SetUp empties it before
// opening its scene; without that, a line from an earlier test could satisfy a later check.
std::vector<std::string> g_log;
// The flag is dropped because the line already carries its level as text, "INFO: " or "ERROR: ",
// and the tests compare that prefix too.
void Capture(bool, const std::string& line) { g_log.push_back(line); }

const char* kProduct = "com.example.alienlab.research480";

// The scene holds a test store that does not answer by itself. Each test calls
// CompleteInitialization, then CompletePending, FailPending or DeferPending, and so can check the
// manager's state between any two steps.
class PurchaseManagerTest : public test::EngineFixture {
 protected:
  // The order matters: the log sink and the settings must be in place before the scene opens,
  // because the manager reads the product id and logs it during its own set-up.
  void SetUp() override {
    EngineFixture::SetUp();
    g_log.clear();
    al::Debug::SetEnabled(true);
    al::Debug::SetSink(Capture);
    al::Settings::Reset();
    al::Settings::Set("DonationProductIdGoogle", kProduct);
    al::Settings::Set("StorePublicKey", key);
    files["scenes/Shop.json"] = R"({"objects": [{"name": "Shop", "children": [
        {"name": "Store", "components": [{"type": "TestStore", "autoInitialize": false}]},
        {"name": "Manager", "components": [{"type": "InAppPurchaseManager"}]}]}]})";
    ASSERT_TRUE(engine->openFirstScene("Shop"));
    frames(1);
    manager = InAppPurchaseManager::Instance();
    store = TestStore::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(store->gameObject()->name(), "Store") << "the scene's store serves the manager";
  }
  // The sink and the settings are global, so they are put back for the next test. The sink goes
  // first, which keeps anything logged during shutdown out of g_log.
  void TearDown() override {
    al::Debug::SetSink(nullptr);
    al::Settings::Reset();
    EngineFixture::TearDown();
  }

  // Matches a whole line, level prefix and inner newlines included, wherever it stands. Tests that
  // care about order or extra lines compare g_log itself.
  bool Logged(const std::string& line) const {
    return std::find(g_log.begin(), g_log.end(), line) != g_log.end();
  }
  // Each answer is appended, so `results` shows how often the callback ran as well as what it was
  // told; empty means no answer yet.
  void Buy(const std::string& id) {
    manager->BuyProductId(id, [this](bool ok) { results.push_back(ok); });
  }
  // Counts purchases started, read from the engine's trace and not from the log. A request the
  // manager turns down adds nothing here.
  int Purchases() { return static_cast<int>(traceLines(" purchase ").size()); }

  // A Base64 text of the length of a DER-encoded RSA key: it must never reach the log.
  const std::string key = "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA" + std::string(348, 'Q');
  // Both pointers are borrowed from the scene. Once a test has destroyed the manager's object and
  // run a frame, `manager` must not be used again.
  InAppPurchaseManager* manager = nullptr;
  TestStore* store = nullptr;
  std::vector<bool> results;
};

TEST_F(PurchaseManagerTest, ConfiguresTheStoreWithTheOneConsumableProduct) {
  EXPECT_TRUE(Logged("INFO: アイテムID : " + std::string(kProduct)));
  EXPECT_EQ(manager->AndroidItemProductId, kProduct);
  EXPECT_EQ(store->uiMode(), TestStoreUiMode::StandardUser);
  EXPECT_TRUE(store->hasPublicKey());
  ASSERT_EQ(store->products().size(), 1u);
  const ProductDefinition& d = store->products()[0].definition;
  EXPECT_EQ(d.id, kProduct);
  EXPECT_EQ(d.storeSpecificId, kProduct);
  EXPECT_EQ(d.type, ProductType::Consumable);
  // The controller arrives with the store's answer, so the product is already registered here
  // while the manager still has nothing to buy through.
  EXPECT_FALSE(manager->m_Controller);

  store->CompleteInitialization();
  EXPECT_TRUE(manager->m_Controller);
  EXPECT_TRUE(manager->m_AppleExtensions);
  // The last two fields are empty, which is why the expected text ends in " -  - "; the match is
  // exact, spaces included.
  EXPECT_TRUE(Logged("INFO: Test: " + std::string(kProduct) + " - Sold by the test store - JPY - 480 - 480 JPY -  - "));
  EXPECT_TRUE(Logged("INFO: id: " + std::string(kProduct) + "\nstore-specific id: " + kProduct +
                     "\ntype: Consumable\nenabled: enabled\n"));
  // Searching for the first 40 characters catches the key printed in full and also a copy cut
  // short after them.
  for (const std::string& line : g_log) EXPECT_EQ(line.find(key.substr(0, 40)), std::string::npos) << line;
}

TEST_F(PurchaseManagerTest, UnavailableProductsGetTheirDefinitionButNoPriceLine) {
  PurchasingModule& module = PurchasingModule::Instance();
  ConfigurationBuilder b = ConfigurationBuilder::Instance(module);
  b.AddProduct("lab.on", ProductType::Consumable, StoreSpecificIds().Add("lab.on.gp", kGooglePlay));
  b.AddProduct("lab.off", ProductType::Consumable, StoreSpecificIds());
  store->unavailableProducts = {"lab.off"};
  // Configures the store a second time, with the manager still as listener, so the answer covers
  // these two products and not the one from SetUp.
  store->Initialize(manager, b);
  g_log.clear();
  store->CompleteInitialization();
  // Only price lines contain a hyphen with a space on each side; the one in "store-specific" has
  // none, so the definition blocks are not counted.
  auto priceLines = std::count_if(g_log.begin(), g_log.end(), [](const std::string& l) { return l.find(" - ") != l.npos; });
  EXPECT_EQ(priceLines, 1);
  EXPECT_TRUE(Logged("INFO: Test: lab.on - Sold by the test store - JPY - 480 - 480 JPY -  - "));
  EXPECT_TRUE(Logged("INFO: id: lab.on\nstore-specific id: lab.on.gp\ntype: Consumable\nenabled: enabled\n"));
  // No store-specific id was given for lab.off, so its own id is used, whereas lab.on shows its
  // Google Play id.
  EXPECT_TRUE(Logged("INFO: id: lab.off\nstore-specific id: lab.off\ntype: Consumable\nenabled: enabled\n"));
}

TEST_F(PurchaseManagerTest, InitialisationFailuresAreLoggedByReason) {
  struct Case {
    InitializationFailureReason reason;
    const char* line;
  } cases[] = {
      {InitializationFailureReason::PurchasingUnavailable, "INFO: Billing disabled!"},
      {InitializationFailureReason::NoProductsAvailable, "INFO: No products available for purchase!"},
      {InitializationFailureReason::AppNotKnown,
       "ERROR: Is your App correctly uploaded on the relevant publisher console?"},
  };
  for (const Case& c : cases) {
    g_log.clear();
    // Calls the listener method directly, without the store. Comparing the whole log proves that
    // each reason gives the general line and then one of its own, nothing more.
    manager->OnInitializeFailed(c.reason);
    EXPECT_EQ(g_log, (std::vector<std::string>{"INFO: Billing failed to initialize!", c.line}));
  }
}

TEST_F(PurchaseManagerTest, RequestBeforeInitialisationIsRefusedAndReportedFalse) {
  Buy(kProduct);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(manager->m_PurchaseInProgress);
  EXPECT_TRUE(Logged("INFO: Purchase refused: the store has not initialised"));
  // The identifier is recorded even when the request is refused.
  EXPECT_EQ(manager->productId, kProduct);

  store->CompleteInitialization();
  Buy(kProduct);
  EXPECT_TRUE(manager->m_PurchaseInProgress) << "the refusal left nothing behind";
  EXPECT_EQ(Purchases(), 1);
}

TEST_F(PurchaseManagerTest, CompletedConsumableCanBeBoughtAgain) {
  store->CompleteInitialization();
  // The identifier passed in is only remembered in productId; what is bought is the product
  // registered at set-up.
  Buy("some.other.id");
  EXPECT_TRUE(manager->m_PurchaseInProgress);
  EXPECT_EQ(manager->productId, "some.other.id");
  ASSERT_EQ(Purchases(), 1);
  EXPECT_NE(traceLines(" purchase ")[0].find(std::string(" purchase ") + kProduct), std::string::npos)
      << "the registered product is bought whatever the identifier";

  store->CompletePending();
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_FALSE(manager->m_PurchaseInProgress);
  EXPECT_TRUE(Logged("INFO: Purchase OK: " + std::string(kProduct)));
  EXPECT_TRUE(Logged(R"(INFO: Receipt: {"Payload":"developerPayload","ProductId":")" + std::string(kProduct) +
                     R"(","Store":"GooglePlay","TransactionID":"TEST-0001"})"));
  // A consumable has to be confirmed to the store before it can be bought again, which the second
  // purchase below relies on.
  EXPECT_EQ(store->awaitingConfirmation(), 0) << "reported complete to the store";

  Buy(kProduct);
  store->CompletePending();
  EXPECT_EQ(results, (std::vector<bool>{true, true}));
  EXPECT_EQ(store->completedPurchases(), 2);
  EXPECT_EQ(Purchases(), 2);
}

TEST_F(PurchaseManagerTest, SecondRequestWhilePurchasingStartsNothing) {
  store->CompleteInitialization();
  Buy(kProduct);
  std::vector<bool> second;
  // The manager keeps one identifier and one callback. This request starts no purchase but
  // overwrites both, so the single completion below answers `second` and leaves `results` empty.
  manager->BuyProductId("another.id", [&](bool ok) { second.push_back(ok); });
  EXPECT_TRUE(Logged("INFO: Please wait, purchasing ..."));
  EXPECT_EQ(Purchases(), 1);
  EXPECT_EQ(manager->productId, "another.id");

  store->CompletePending();
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(second, std::vector<bool>{true}) << "the refused request's callback replaced the running one's";
}

TEST_F(PurchaseManagerTest, FailedPurchaseClearsTheFlagAndReportsFalse) {
  store->CompleteInitialization();
  Buy(kProduct);
  store->FailPending(PurchaseFailureReason::PaymentDeclined);
  EXPECT_FALSE(manager->m_PurchaseInProgress);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(Logged("INFO: Purchase failed: " + std::string(kProduct)));
  // Were the flag still set, this request would only be told to wait and the count would stay at
  // 1.
  Buy(kProduct);
  EXPECT_EQ(Purchases(), 2);
}

TEST_F(PurchaseManagerTest, DeferredPurchaseStaysInProgressUntilItEnds) {
  store->CompleteInitialization();
  Buy(kProduct);
  // A deferral is not an end: no callback runs and the flag stays set, so the next request is told
  // to wait.
  store->DeferPending();
  EXPECT_TRUE(Logged("INFO: Purchase deferred: " + std::string(kProduct)));
  EXPECT_TRUE(manager->m_PurchaseInProgress);
  g_log.clear();
  Buy(kProduct);
  EXPECT_EQ(g_log, std::vector<std::string>{"INFO: Please wait, purchasing ..."});
  store->CompletePending();
  EXPECT_FALSE(manager->m_PurchaseInProgress);
  // Two requests but one answer, since only one purchase was ever started.
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(PurchaseManagerTest, ServiceForwardsToTheManagerAndRemovedManagerIsNotHeard) {
  store->CompleteInitialization();
  InAppPurchaseService service;
  std::vector<bool> got;
  service.BuyItem(kProduct, [&](bool ok) { got.push_back(ok); });
  EXPECT_TRUE(manager->m_PurchaseInProgress);

  // Destruction takes effect at the end of the frame, so a frame must run before Instance()
  // returns null.
  al::Destroy(manager->gameObject());
  frames(1);
  EXPECT_EQ(InAppPurchaseManager::Instance(), nullptr);
  store->CompletePending();  // nobody to hand it to: it stays open
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(store->openPurchases(), 1);
  // With no manager the callback is not called at all, not even with false.
  service.BuyItem(kProduct, [&](bool ok) { got.push_back(ok); });  // no manager: nothing
  EXPECT_TRUE(got.empty());
}

// On a platform without a store the manager's set-up meets no store at all: initialisation
// fails as unavailable, and every request is refused at once, reported false, with nothing left
// running and no purchase started.
class PurchaseManagerWithoutAStoreTest : public test::EngineFixture {
 protected:
  // hasStore must be cleared before the scene opens, since the manager's set-up depends on it. No
  // frame is run here, which lets the test make a request before the failure is reported.
  void SetUp() override {
    EngineFixture::SetUp();
    g_log.clear();
    al::Debug::SetEnabled(true);
    al::Debug::SetSink(Capture);
    al::Settings::Reset();
    al::Settings::Set("DonationProductIdGoogle", kProduct);
    engine->platform.hasStore = false;
    files["scenes/Shop.json"] = R"({"objects": [{"name": "Manager", "components": [{"type": "InAppPurchaseManager"}]}]})";
    ASSERT_TRUE(engine->openFirstScene("Shop"));
  }
  void TearDown() override {
    al::Debug::SetSink(nullptr);
    al::Settings::Reset();
    EngineFixture::TearDown();
  }
};

TEST_F(PurchaseManagerWithoutAStoreTest, InitialisationFailsAsUnavailableAndEveryRequestReportsFalse) {
  InAppPurchaseManager* manager = InAppPurchaseManager::Instance();
  ASSERT_NE(manager, nullptr);
  std::vector<bool> results;
  auto buy = [&] {
    manager->BuyProductId(kProduct, [&](bool ok) { results.push_back(ok); });
    EXPECT_FALSE(manager->m_PurchaseInProgress);
  };
  buy();  // before the store has answered
  frames(3);
  // The order shows that the failure arrives during the frames, after the first request was
  // already refused.
  EXPECT_EQ(g_log, (std::vector<std::string>{"INFO: アイテムID : " + std::string(kProduct),
                                             "INFO: Purchase refused: the store has not initialised",
                                             "INFO: Billing failed to initialize!", "INFO: Billing disabled!"}));
  EXPECT_EQ(al::FindObjectOfType<TestStore>(), nullptr) << "no test store stands in for the missing one";
  buy();
  EXPECT_EQ(results, (std::vector<bool>{false, false})) << "each request answered at once";
  // Further frames would reveal a late second answer to either request; the count must stay at 2.
  frames(2);
  EXPECT_EQ(results.size(), 2u);
  EXPECT_FALSE(manager->m_Controller);
  EXPECT_TRUE(traceLines(" purchase ").empty());
}

}  // namespace
