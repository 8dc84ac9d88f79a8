/*
 * Plays the store entirely in memory. Initialize turns a configuration into the product list, and
 * purchases are refused until CompleteInitialization has opened the store. An accepted purchase
 * waits in purchases_ until CompletePending hands it to the listener or FailPending drops it; one
 * answered Pending stays there for ConfirmPendingPurchase. Update gives the timed answers through
 * the same operations that a test calls by name. The listener may call back into the store, so
 * state is settled before such a call or looked up again after it.
 */
#include "platform/store/test_store.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/value.h"

namespace al::store {

AL_REGISTER(TestStore) {
  r.field("storeName", &TestStore::storeName);
  r.field("autoInitialize", &TestStore::autoInitialize);
  r.field("initializeDelay", &TestStore::initializeDelay);
  r.field("unavailableProducts", &TestStore::unavailableProducts);
  r.field("currencyCode", &TestStore::currencyCode);
  r.field("price", &TestStore::price);
  r.property("initialized", [](const TestStore& s) { return s.initialized(); });
  r.property("pendingProduct", [](const TestStore& s) { return s.pendingProduct(); });
  r.property("openPurchases", [](const TestStore& s) { return s.openPurchases(); });
  r.property("awaitingConfirmation", [](const TestStore& s) { return s.awaitingConfirmation(); });
  r.property("completedPurchases", [](const TestStore& s) { return s.completedPurchases(); });
  r.property("hasPublicKey", [](const TestStore& s) { return s.hasPublicKey(); });
  r.property("uiMode", [](const TestStore& s) { return s.uiMode(); });
  r.method("CompleteInitialization", &TestStore::CompleteInitialization);
  r.method("FailInitialization", &TestStore::FailInitialization);
  r.method("CompletePending", &TestStore::CompletePending);
  // The casts choose between the two overloads, whose plain address would be ambiguous.
  r.method("FailPending", static_cast<void (TestStore::*)()>(&TestStore::FailPending));
  r.method("FailPending", static_cast<void (TestStore::*)(PurchaseFailureReason)>(&TestStore::FailPending));
  r.method("DeferPending", &TestStore::DeferPending);
}

TestStore* TestStore::Instance() {
  if (TestStore* s = FindObjectOfType<TestStore>()) return s;
  Engine& engine = Engine::current();
  GameObject* obj = engine.createObject("TestStore");
  if (!obj) return nullptr;  // refused: the active scene is being unloaded
  auto* s = obj->AddComponent<TestStore>();
  engine.dontDestroyOnLoad(obj);
  return s;
}

// Listener calls go through here because the raw pointer cannot show that its component was
// removed; the emptied listenerOwner_ does. A listener that is no component is returned unchecked.
StoreListener* TestStore::listener() {
  if (listener_ && listenerIsComponent_ && !listenerOwner_) {
    listener_ = nullptr;
    deferredListener_ = nullptr;
  }
  return listener_;
}

// The pointer leads into products_ and dies with the next Initialize, which refills that vector.
Product* TestStore::find(const std::string& id) {
  for (Product& p : products_)
    if (p.definition.id == id) return &p;
  return nullptr;
}

// New purchases go to the back, so the first open one is the oldest: with A awaiting confirmation
// and B and C open, the result is 1. Erasing a purchase makes the index stale.
int TestStore::oldestOpen() const {
  for (size_t i = 0; i < purchases_.size(); ++i)
    if (!purchases_[i].awaitingConfirmation) return static_cast<int>(i);
  return -1;
}

std::string TestStore::pendingProduct() const {
  int i = oldestOpen();
  return i < 0 ? std::string() : purchases_[i].productId;
}

int TestStore::openPurchases() const {
  return static_cast<int>(std::count_if(purchases_.begin(), purchases_.end(),
                                        [](const Purchase& p) { return !p.awaitingConfirmation; }));
}

int TestStore::awaitingConfirmation() const { return static_cast<int>(purchases_.size()) - openPurchases(); }

void TestStore::Initialize(StoreListener* l, const ConfigurationBuilder& builder) {
  listener_ = l;
  // A cross-cast, as StoreListener is not itself a Component; null means the listener's life
  // cannot be followed.
  auto* asComponent = dynamic_cast<Component*>(l);
  listenerIsComponent_ = asComponent != nullptr;
  listenerOwner_ = asComponent;
  deferredListener_ = nullptr;

  products_.clear();
  for (const ProductEntry& e : builder.products()) {
    Product p;
    const std::string* specific = e.storeIds.For(storeName);
    // With storeName GooglePlay, a product "gold" added with the GooglePlay id "gold_1" gets
    // "gold_1"; without that entry it stays "gold". Lookups in this store go by the app's own id.
    p.definition = {e.id, specific ? *specific : e.id, e.type, true};
    p.availableToPurchase = p.definition.enabled && std::find(unavailableProducts.begin(), unavailableProducts.end(),
                                                              e.id) == unavailableProducts.end();
    p.metadata.localizedTitle = "Test: " + e.id;
    p.metadata.localizedDescription = "Sold by the test store";
    p.metadata.isoCurrencyCode = currencyCode;
    p.metadata.localizedPrice = price;
    p.metadata.localizedPriceString = FormatNumber(price, true) + " " + currencyCode;
    products_.push_back(std::move(p));
  }
  // Open purchases of products this configuration no longer lists cannot be handed over.
  std::erase_if(purchases_, [this](const Purchase& q) { return !find(q.productId); });

  hasPublicKey_ = builder.googlePlay().hasPublicKey();
  uiMode_ = builder.testStoreUiMode();
  requested_ = true;
  // New requests are refused until the new answer comes, though CompletePending still works on
  // purchases left open.
  initialized_ = false;
  Engine& engine = Engine::current();
  requestFrame_ = engine.frameCount();
  // A negative delay counts as zero; at time 10 a delay of 0.5 gives 10.5.
  answerAt_ = engine.time() + std::max(0.0f, initializeDelay);
}

void TestStore::CompleteInitialization() {
  StoreListener* l = listener();
  if (!requested_ || !l) return;
  const bool any = std::any_of(products_.begin(), products_.end(), [](const Product& p) { return p.availableToPurchase; });
  if (!any) {
    FailInitialization(InitializationFailureReason::NoProductsAvailable);
    return;
  }
  // Both flags change before the call, so OnInitialized can buy at once, and an Initialize made
  // inside it is not overwritten afterwards.
  requested_ = false;
  initialized_ = true;
  l->OnInitialized(StoreController(Ref<TestStore>(this)), ExtensionProvider(Ref<TestStore>(this)));
}

void TestStore::FailInitialization(InitializationFailureReason reason) {
  StoreListener* l = listener();
  if (!requested_ || !l) return;
  requested_ = false;
  initialized_ = false;
  l->OnInitializeFailed(reason);
}

void TestStore::InitiatePurchase(const Product& product, const std::string& payload) {
  const std::string& id = product.definition.id;
  const int64_t frame = Engine::current().frameCount();
  auto refuse = [&](PurchaseFailureReason reason) {
    // The refusal holds a copy, since products_ may be rebuilt before Update delivers it. An
    // unknown id falls back to the caller's product.
    Product* known = find(id);
    refusals_.push_back({known ? *known : product, reason, frame});
  };
  if (!initialized_) return refuse(PurchaseFailureReason::PurchasingUnavailable);
  Product* p = find(id);
  if (!p || !p->availableToPurchase) return refuse(PurchaseFailureReason::ProductUnavailable);
  // Purchases awaiting confirmation count too, so purchases_ holds at most one entry per product;
  // ConfirmPendingPurchase relies on this when it searches by product id.
  for (const Purchase& q : purchases_)
    if (q.productId == id) return refuse(PurchaseFailureReason::ExistingPurchasePending);
  purchases_.push_back({id, payload, {}, frame});
  Engine::current().trace("purchase", id);
}

void TestStore::CompletePending() {
  StoreListener* l = listener();
  const int i = oldestOpen();
  if (i < 0 || !l) return;
  Product* p = find(purchases_[i].productId);
  if (!p) {
    purchases_.erase(purchases_.begin() + i);
    return;
  }
  char tx[32];
  // Pads to at least four digits: the first is TEST-0001, the ten-thousandth TEST-10000.
  std::snprintf(tx, sizeof tx, "TEST-%04d", ++transactions_);
  purchases_[i].transactionID = tx;
  p->transactionID = tx;
  // Texts that are not valid UTF-8 are written with U+FFFD in place of the bad bytes.
  p->receipt = nlohmann::json{{"Store", storeName},
                              {"TransactionID", tx},
                              {"ProductId", p->definition.storeSpecificId},
                              {"Payload", purchases_[i].payload}}
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Copied because an Initialize inside ProcessPurchase would leave p dangling.
  const std::string id = p->definition.id, transaction = tx;
  const ProcessingResult result = l->ProcessPurchase(PurchaseEventArgs{*p});
  // The listener may have bought or initialised again meanwhile: find the purchase anew.
  auto it = std::find_if(purchases_.begin(), purchases_.end(),
                         [&](const Purchase& q) { return q.transactionID == transaction; });
  // Gone if the listener initialised again without this product; it then does not count as
  // completed.
  if (it == purchases_.end()) return;
  if (result == ProcessingResult::Pending) {
    it->awaitingConfirmation = true;
    return;
  }
  purchases_.erase(it);
  if (Product* done = find(id)) {
    done->transactionID.clear();
    done->receipt.clear();
  }
  ++completed_;
}

// Does nothing for a purchase still open. That includes a call from inside ProcessPurchase,
// because awaitingConfirmation is set only after the listener returns Pending.
void TestStore::ConfirmPendingPurchase(const Product& product) {
  auto it = std::find_if(purchases_.begin(), purchases_.end(), [&](const Purchase& q) {
    return q.awaitingConfirmation && q.productId == product.definition.id;
  });
  if (it == purchases_.end()) return;
  purchases_.erase(it);
  if (Product* p = find(product.definition.id)) {
    p->transactionID.clear();
    p->receipt.clear();
  }
  ++completed_;
}

void TestStore::FailPending(PurchaseFailureReason reason) {
  StoreListener* l = listener();
  const int i = oldestOpen();
  if (i < 0 || !l) return;
  Product* p = find(purchases_[i].productId);
  // Removed before the listener hears of it, so OnPurchaseFailed can buy the same product again.
  purchases_.erase(purchases_.begin() + i);
  if (!p) return;
  const Product item = *p;
  l->OnPurchaseFailed(item, reason);
}

// Takes the oldest open purchase not yet deferred: with A and B open, the first call defers A and
// the second B. CompletePending and FailPending still treat both as open.
void TestStore::DeferPending() {
  StoreListener* l = listener();
  if (!l) return;
  for (Purchase& q : purchases_) {
    if (q.awaitingConfirmation || q.deferred) continue;
    q.deferred = true;
    const Product* p = find(q.productId);
    if (p && deferredListener_) {
      const Product item = *p;
      // Called through a copy, since the callback may replace deferredListener_ while it runs.
      auto fn = deferredListener_;
      fn(item);
    }
    return;
  }
}

void TestStore::SetDeferredListener(std::function<void(const Product&)> fn) { deferredListener_ = std::move(fn); }

void TestStore::Update() {
  Engine& engine = Engine::current();
  const int64_t frame = engine.frameCount();
  // The small tolerance lets a time that falls just short through rounding still count.
  if (requested_ && autoInitialize && frame > requestFrame_ && engine.time() + 1e-9 >= answerAt_)
    CompleteInitialization();

  if (!refusals_.empty()) {
    // Due refusals are moved out first, because OnPurchaseFailed may request another purchase and
    // so append to refusals_.
    std::vector<Refusal> due;
    for (auto it = refusals_.begin(); it != refusals_.end();) {
      if (it->frame < frame) {
        due.push_back(std::move(*it));
        it = refusals_.erase(it);
      } else {
        ++it;
      }
    }
    for (const Refusal& r : due)
      if (StoreListener* l = listener()) l->OnPurchaseFailed(r.product, r.reason);
  }

  if (uiMode_ == TestStoreUiMode::Default && initialized_) {
    // At most one pass for each purchase present at the start. One bought by the listener during
    // the loop carries the current frame, so it waits for the next.
    for (size_t guard = purchases_.size(); guard > 0; --guard) {
      const int i = oldestOpen();
      if (i < 0 || purchases_[i].frame >= frame || !listener()) break;
      CompletePending();
    }
  }
}

}  // namespace al::store
