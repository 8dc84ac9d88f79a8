#pragma once
// The test store: the store behind the purchase library in this build. It sells whatever the
// configuration lists, at a test price, and lets a test or the headless runner decide how
// initialisation and each purchase end:
//
//   call TestStore.CompleteInitialization      (or wait: autoInitialize answers by itself)
//   call TestStore.FailInitialization 2        (InitializationFailureReason)
//   call TestStore.CompletePending             the oldest open purchase succeeds
//   call TestStore.FailPending 4               ... fails (PurchaseFailureReason; none: UserCancelled)
//   call TestStore.DeferPending                ... waits for approval (the deferred listener hears it)
//
// What it guarantees:
// - Initialisation: with autoInitialize, the store answers initializeDelay seconds after
//   Initialize (a frame at the least); without it, it waits for CompleteInitialization or
//   FailInitialization. It succeeds when at least one product is available and fails with
//   NoProductsAvailable otherwise. A later Initialize starts over with the new configuration
//   and listener; purchases still open stay open.
// - A product is available unless the configuration disabled it or its id is listed in
//   unavailableProducts. It is known to this store under its store-specific identifier for
//   `storeName`, or under its own id when it has none for that store.
// - A purchase the store accepts is traced (`purchase PRODUCT`, the product's id) and stays
//   open until it is completed or failed; a deferred purchase stays open. A request the store
//   refuses (not initialised, product unavailable, a purchase of the product still open or
//   awaiting confirmation) is answered with OnPurchaseFailed in the store's next frame.
// - Listener calls come from the store's frame update and from the operations above only.
// - The store keeps no public key; `hasPublicKey` tells whether the configuration set one.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/store/purchasing.h"

namespace al::store {

class TestStore : public Component {
  AL_COMPONENT(TestStore, Component)
 public:
  // The store of this run: the first active one in the loaded scenes, else a new one on an
  // object named "TestStore" that survives scene loads.
  static TestStore* Instance();

  std::string storeName = kGooglePlay;
  bool autoInitialize = true;
  float initializeDelay = 0.2f;
  std::vector<std::string> unavailableProducts;
  std::string currencyCode = "JPY";
  float price = 480;

  // ----- what a test or the runner decides ------------------------------------------------
  void CompleteInitialization();
  void FailInitialization(InitializationFailureReason reason);
  void CompletePending();
  void FailPending() { FailPending(PurchaseFailureReason::UserCancelled); }
  void FailPending(PurchaseFailureReason reason);
  void DeferPending();

  // ----- state ------------------------------------------------------------------------------
  bool initialized() const { return initialized_; }
  // The id of the oldest open purchase; empty when none is open.
  std::string pendingProduct() const;
  int openPurchases() const;
  int awaitingConfirmation() const;
  int completedPurchases() const { return completed_; }
  bool hasPublicKey() const { return hasPublicKey_; }
  TestStoreUiMode uiMode() const { return uiMode_; }
  const std::vector<Product>& products() const { return products_; }

  // ----- the library's side -------------------------------------------------------------------
  void Initialize(StoreListener* listener, const ConfigurationBuilder& builder);
  void InitiatePurchase(const Product& product, const std::string& payload);
  void ConfirmPendingPurchase(const Product& product);
  void SetDeferredListener(std::function<void(const Product&)> listener);

  void Update() override;

 private:
  struct Purchase {
    std::string productId;
    std::string payload;
    std::string transactionID;  // set once the purchase is handed over
    int64_t frame = 0;          // when the store accepted it
    bool deferred = false;
    bool awaitingConfirmation = false;
  };
  struct Refusal {
    Product product;
    PurchaseFailureReason reason;
    int64_t frame;
  };

  StoreListener* listener();
  Product* find(const std::string& id);
  // The index of the oldest open purchase in purchases_, or -1.
  int oldestOpen() const;

  StoreListener* listener_ = nullptr;
  bool listenerIsComponent_ = false;
  Ref<Component> listenerOwner_;
  std::function<void(const Product&)> deferredListener_;
  std::vector<Product> products_;
  std::vector<Purchase> purchases_;
  std::vector<Refusal> refusals_;
  bool requested_ = false;  // an initialisation waits for its answer
  bool initialized_ = false;
  bool hasPublicKey_ = false;
  TestStoreUiMode uiMode_ = TestStoreUiMode::Default;
  double answerAt_ = 0;
  int64_t requestFrame_ = 0;
  int completed_ = 0;
  int transactions_ = 0;
};

}  // namespace al::store
