// The purchase library over the test store: configuration, initialisation, and how each
// purchase ends, as a listener of the library sees them.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/store/purchasing.h"
#include "platform/store/test_store.h"
#include "support/fixture.h"

namespace {

using namespace al::store;

// Turns each callback into a line of text, so a test can compare the order and content of all it
// heard. Reasons appear as their enum numbers: "failed lab.off 2". The controller and extensions
// are kept because tests start their purchases through them.
struct Recorder : StoreListener {
  std::vector<std::string> events;
  StoreController controller;
  ExtensionProvider extensions;
  // What the listener tells the store about a delivered purchase. A test sets it to Pending before
  // the purchase ends to keep the product unconfirmed.
  ProcessingResult answer = ProcessingResult::Complete;
  std::string lastReceipt, lastTransaction;

  void OnInitialized(StoreController c, ExtensionProvider e) override {
    controller = c;
    extensions = e;
    events.push_back("initialized");
  }
  void OnInitializeFailed(InitializationFailureReason r) override {
    events.push_back("initFailed " + std::to_string(static_cast<int>(r)));
  }
  ProcessingResult ProcessPurchase(const PurchaseEventArgs& e) override {
    // Saved during the callback, because a completed consumable no longer has its receipt
    // afterwards.
    lastReceipt = e.purchasedProduct.receipt;
    lastTransaction = e.purchasedProduct.transactionID;
    events.push_back("purchased " + e.purchasedProduct.definition.id);
    return answer;
  }
  void OnPurchaseFailed(const Product& item, PurchaseFailureReason r) override {
    events.push_back("failed " + item.definition.id + " " + std::to_string(static_cast<int>(r)));
  }
};

// The scene holds no store, so the library creates its own. Most tests call Ready to configure it
// and wait for its answer, act through the recorder's controller, and then read the recorder's
// events.
class TestStoreTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    files["scenes/Shop.json"] = R"({"objects": [{"name": "Shop"}]})";
    ASSERT_TRUE(engine->openFirstScene("Shop"));
    frames(1);
  }

  static ConfigurationBuilder Builder(TestStoreUiMode mode, const std::vector<std::string>& ids) {
    PurchasingModule& module = PurchasingModule::Instance();
    // The module is shared, so the mode is set on each call and none is left over from an earlier
    // configuration.
    module.useTestStoreUiMode = mode;
    ConfigurationBuilder b = ConfigurationBuilder::Instance(module);
    // The suffix makes the store's identifier differ from the product's, so a test can tell which
    // of the two the code used.
    for (const std::string& id : ids) b.AddProduct(id, ProductType::Consumable, StoreSpecificIds().Add(id + ".gp", kGooglePlay));
    return b;
  }

  // Initialises the store with the listener and lets it answer.
  TestStore* Ready(Recorder& r, TestStoreUiMode mode = TestStoreUiMode::StandardUser,
                   const std::vector<std::string>& ids = {"lab.research480"}) {
    Purchasing::Initialize(&r, Builder(mode, ids));
    // Long enough for the store's default delay. The recorder's controller is usable only after
    // this. With autoInitialize off, no answer would come here.
    until(engine->time() + 0.3);
    return TestStore::Instance();
  }

  std::vector<std::string> purchaseTraces() { return traceLines(" purchase "); }
};

TEST_F(TestStoreTest, AnswersInitialisationLaterWithTheConfiguredProducts) {
  Recorder r;
  ConfigurationBuilder b = Builder(TestStoreUiMode::StandardUser, {"lab.research480", "lab.other"});
  b.googlePlay().SetPublicKey("MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA");
  Purchasing::Initialize(&r, b);
  TestStore* store = TestStore::Instance();
  ASSERT_NE(store, nullptr);
  // The store sits in the scene that survives scene changes, not in "Shop".
  EXPECT_EQ(store->gameObject()->scene()->name(), "DontDestroyOnLoad");
  EXPECT_TRUE(r.events.empty()) << "no answer from inside Initialize";
  frames(1);
  EXPECT_TRUE(r.events.empty()) << "the store takes its delay";
  // Waits the full delay counted from now, one frame after the request, so the answer is surely
  // due.
  until(engine->time() + store->initializeDelay);
  ASSERT_EQ(r.events, std::vector<std::string>{"initialized"});

  ASSERT_TRUE(r.controller);
  ASSERT_EQ(r.controller.all().size(), 2u);
  // The products keep the order in which they were added to the builder.
  const Product& p = r.controller.all()[0];
  EXPECT_EQ(p.definition.id, "lab.research480");
  EXPECT_EQ(p.definition.storeSpecificId, "lab.research480.gp");
  EXPECT_EQ(p.definition.type, ProductType::Consumable);
  EXPECT_TRUE(p.availableToPurchase);
  EXPECT_EQ(p.metadata.isoCurrencyCode, "JPY");
  EXPECT_EQ(p.metadata.localizedPrice, 480);
  EXPECT_TRUE(store->hasPublicKey());
  EXPECT_EQ(store->uiMode(), TestStoreUiMode::StandardUser);
  EXPECT_TRUE(r.extensions.GetAppleExtensions());
  EXPECT_EQ(TestStore::Instance(), store) << "one store for the run";
}

TEST_F(TestStoreTest, InitialisationFailsForEachReasonAndWithoutAvailableProducts) {
  // The three numbers are cast to the failure reasons, and each gets a fresh recorder, while the
  // store is the same one each time.
  for (int reason : {0, 1, 2}) {
    Recorder r;
    TestStore* store = TestStore::Instance();
    store->autoInitialize = false;
    Purchasing::Initialize(&r, Builder(TestStoreUiMode::StandardUser, {"lab.research480"}));
    // Far longer than the delay, so the silence comes from autoInitialize being off and not from a
    // short wait.
    until(engine->time() + 1);
    EXPECT_TRUE(r.events.empty()) << "held until asked";
    store->FailInitialization(static_cast<InitializationFailureReason>(reason));
    // An initialisation is answered once. After the failure this call adds no event and does not
    // make the store initialised.
    store->CompleteInitialization();  // already answered
    EXPECT_EQ(r.events, std::vector<std::string>{"initFailed " + std::to_string(reason)});
    EXPECT_FALSE(store->initialized());
  }

  Recorder r;
  TestStore* store = TestStore::Instance();
  store->autoInitialize = true;
  // The only configured product is made unavailable, so nothing is left to sell and the store
  // itself answers with reason 1.
  store->unavailableProducts = {"lab.research480"};
  Ready(r);
  EXPECT_EQ(r.events, std::vector<std::string>{"initFailed 1"});
}

TEST_F(TestStoreTest, ConsumableBoughtTwiceAndEachPurchaseTraced) {
  Recorder r;
  TestStore* store = Ready(r);
  const Product& p = r.controller.all()[0];
  r.controller.InitiatePurchase(p, "developerPayload");
  EXPECT_EQ(store->pendingProduct(), "lab.research480");
  until(engine->time() + 2);
  // The one event is "initialized". In this mode the purchase stays open until the test ends it.
  EXPECT_EQ(r.events.size(), 1u) << "a standard user decides; nothing happens by itself";

  store->CompletePending();
  EXPECT_EQ(r.events.back(), "purchased lab.research480");
  EXPECT_EQ(r.lastTransaction, "TEST-0001");
  EXPECT_NE(r.lastReceipt.find("\"Payload\":\"developerPayload\""), std::string::npos) << r.lastReceipt;
  // The receipt names the product by its store identifier, while the events use the product's own.
  EXPECT_NE(r.lastReceipt.find("lab.research480.gp"), std::string::npos) << r.lastReceipt;
  EXPECT_FALSE(r.controller.all()[0].hasReceipt()) << "a completed consumable is consumed";

  r.controller.InitiatePurchase(r.controller.all()[0], "developerPayload");
  store->CompletePending();
  EXPECT_EQ(r.events.back(), "purchased lab.research480");
  // The transaction number goes up with each completed purchase.
  EXPECT_EQ(r.lastTransaction, "TEST-0002");
  EXPECT_EQ(store->completedPurchases(), 2);
  EXPECT_EQ(purchaseTraces().size(), 2u);
  EXPECT_NE(purchaseTraces()[0].find(" purchase lab.research480"), std::string::npos) << purchaseTraces()[0];
}

TEST_F(TestStoreTest, PendingAnswerKeepsTheProductOwnedUntilConfirmed) {
  Recorder r;
  // Set before the purchase ends, because the store acts on the listener's answer as soon as it
  // delivers.
  r.answer = ProcessingResult::Pending;
  TestStore* store = Ready(r);
  r.controller.InitiatePurchase(r.controller.all()[0], "p");
  store->CompletePending();
  EXPECT_EQ(store->awaitingConfirmation(), 1);

  // The product is still owned, so this request is refused. The refusal is not delivered inside
  // the call, which is why the last event is unchanged until a frame has run.
  r.controller.InitiatePurchase(r.controller.all()[0], "p");
  EXPECT_EQ(r.events.back(), "purchased lab.research480") << "refusals come in the store's next frame";
  frames(1);
  EXPECT_EQ(r.events.back(), "failed lab.research480 1");  // ExistingPurchasePending

  // Confirming ends the ownership and only then counts the purchase as completed, which frees the
  // product for the next request.
  r.controller.ConfirmPendingPurchase(r.controller.all()[0]);
  EXPECT_EQ(store->awaitingConfirmation(), 0);
  EXPECT_EQ(store->completedPurchases(), 1);
  r.answer = ProcessingResult::Complete;
  r.controller.InitiatePurchase(r.controller.all()[0], "p");
  store->CompletePending();
  EXPECT_EQ(r.events.back(), "purchased lab.research480");
  // Three requests were made, but the middle one was refused, which leaves two lines.
  EXPECT_EQ(purchaseTraces().size(), 2u) << "a refused request is not a started purchase";
}

TEST_F(TestStoreTest, FailedAndDeferredPurchases) {
  Recorder r;
  TestStore* store = Ready(r);
  std::vector<std::string> deferred;
  // Deferrals reach this separate listener and not the recorder, so they add nothing to its
  // events.
  r.extensions.GetAppleExtensions().RegisterPurchaseDeferredListener(
      [&](const Product& p) { deferred.push_back(p.definition.id); });

  r.controller.InitiatePurchase(r.controller.all()[0], "p");
  // Without an argument the reason is the user's cancelling, number 4.
  store->FailPending();
  EXPECT_EQ(r.events.back(), "failed lab.research480 4");  // UserCancelled
  EXPECT_EQ(store->openPurchases(), 0);
  store->FailPending(PurchaseFailureReason::PaymentDeclined);  // nothing open: nothing heard
  // The two events are "initialized" and the first failure. The second call found no open
  // purchase.
  EXPECT_EQ(r.events.size(), 2u);

  r.controller.InitiatePurchase(r.controller.all()[0], "p");
  store->DeferPending();
  EXPECT_EQ(deferred, std::vector<std::string>{"lab.research480"});
  EXPECT_EQ(store->pendingProduct(), "lab.research480") << "a deferred purchase stays open";
  // A purchase that is already deferred is not announced a second time, though it can still be
  // completed.
  store->DeferPending();
  EXPECT_EQ(deferred.size(), 1u);
  store->CompletePending();  // approved after all
  EXPECT_EQ(r.events.back(), "purchased lab.research480");
  EXPECT_EQ(store->openPurchases(), 0);
}

TEST_F(TestStoreTest, RefusesUnavailableProductsAndPurchasesBeforeInitialisation) {
  Recorder r;
  TestStore* store = TestStore::Instance();
  store->unavailableProducts = {"lab.off"};
  // One available product is enough for initialisation to succeed, unlike a configuration in which
  // none can be bought.
  Ready(r, TestStoreUiMode::StandardUser, {"lab.research480", "lab.off"});
  // An unavailable product is still listed and can be found by its identifier. Only its flag tells
  // it apart.
  const Product* off = r.controller.WithID("lab.off");
  ASSERT_NE(off, nullptr);
  EXPECT_FALSE(off->availableToPurchase);
  r.controller.InitiatePurchase(*off, "p");
  frames(1);
  EXPECT_EQ(r.events.back(), "failed lab.off 2");  // ProductUnavailable

  // A new configuration starts over: until it is answered, the store sells nothing.
  store->autoInitialize = false;
  Purchasing::Initialize(&r, Builder(TestStoreUiMode::StandardUser, {"lab.research480"}));
  // Asks the store directly. It has a new configuration without an answer, so even an available
  // product is refused, with reason 0 in place of 2.
  store->InitiatePurchase(*r.controller.WithID("lab.research480"), "p");
  frames(1);
  EXPECT_EQ(r.events.back(), "failed lab.research480 0");  // PurchasingUnavailable
  // Both requests were refused, and the trace records started purchases only.
  EXPECT_TRUE(purchaseTraces().empty());
}

TEST_F(TestStoreTest, DefaultModeCompletesPurchasesByItselfInTheNextFrame) {
  Recorder r;
  Ready(r, TestStoreUiMode::Default);
  r.controller.InitiatePurchase(r.controller.all()[0], "p");
  // Even in this mode the purchase does not complete inside the call. A caller can finish its own
  // work before the listener is told.
  EXPECT_EQ(r.events.back(), "initialized");
  frames(1);
  EXPECT_EQ(r.events.back(), "purchased lab.research480");
}

TEST_F(TestStoreTest, HandlesReadAbsentOnceTheStoreIsGone) {
  Recorder r;
  TestStore* store = Ready(r);
  al::Destroy(store->gameObject());
  frames(1);
  // The recorder still holds its handles, but they check for the store on each use: they test
  // false, list no products and find none.
  EXPECT_FALSE(r.controller);
  EXPECT_TRUE(r.controller.all().empty());
  EXPECT_EQ(r.controller.WithID("lab.research480"), nullptr);
  EXPECT_FALSE(r.extensions.GetAppleExtensions());
  // Built by hand, because the controller can no longer supply a product.
  Product p;
  p.definition.id = "lab.research480";
  r.controller.InitiatePurchase(p, "p");  // does nothing
  r.extensions.GetAppleExtensions().RegisterPurchaseDeferredListener([](const Product&) {});
  frames(1);
  // Still just "initialized": neither the purchase request nor the registration on an absent
  // extension reached the listener.
  EXPECT_EQ(r.events.size(), 1u);
}

// Needs no engine or scene, because configuration is plain data until a store is initialised with
// it.
TEST(StoreConfiguration, StoreSpecificIdsAndSandboxDescription) {
  StoreSpecificIds ids;
  ids.Add("a.gp", kGooglePlay).Add("a.amz", kAmazonApps).Add("a.gp2", kGooglePlay);
  ASSERT_NE(ids.For(kGooglePlay), nullptr);
  EXPECT_EQ(*ids.For(kGooglePlay), "a.gp2") << "a store has one identifier; the later one wins";
  // A store without an entry gives null and not an empty text, so callers can fall back to the
  // product's own identifier.
  EXPECT_EQ(ids.For(kAppleAppStore), nullptr);

  ConfigurationBuilder b = ConfigurationBuilder::Instance(PurchasingModule::Instance());
  // The first product has an Amazon identifier and the second has none, so the sandbox text is
  // keyed by "a.amz" for one and by the plain "b" for the other.
  b.AddProduct("a", ProductType::Consumable, ids).AddProduct("b", ProductType::NonConsumable, {});
  b.amazon().WriteSandboxJson(b.products());
  // The product type decides the item type: a consumable becomes CONSUMABLE and a non-consumable
  // ENTITLED. Title and description both repeat the product's own identifier.
  EXPECT_EQ(b.amazon().sandboxJson(),
            R"({"a.amz":{"description":"a","itemType":"CONSUMABLE","title":"a"},)"
            R"("b":{"description":"b","itemType":"ENTITLED","title":"b"}})");
  EXPECT_FALSE(b.googlePlay().hasPublicKey());
}

}  // namespace
