#pragma once
// The donation purchase: configures the purchase library when the engine creates it, hears
// the library's answers and starts purchases of the one consumable donation product.
//
// A donation unlocks nothing and nothing about it is kept: a completed purchase is logged,
// reported true to the latest request's callback and confirmed to the store at once, so the
// same product can be bought again. A failed purchase is reported false to that callback.
// While a purchase runs, further requests are refused; a request before the store has
// initialised (or on a platform without a store, where it never does) is refused and reported
// false at once, and leaves no purchase running.
#include <functional>
#include <string>

#include "framework/base_component.h"
#include "platform/store/purchasing.h"

class InAppPurchaseManager : public BaseComponent, public al::store::StoreListener {
  AL_COMPONENT(InAppPurchaseManager, BaseComponent)
 public:
  using Callback = std::function<void(bool)>;

  // The cached manager; when none lives, the first active one among the loaded scenes.
  static InAppPurchaseManager* Instance();

  void Awake() override;

  // Starts a purchase. The product registered with the store is bought whatever the
  // identifier; `_callback` hears true once the purchase completes, false when it fails.
  void BuyProductId(const std::string& _productId, Callback _callback);
  // The runner's and the bindings' form: no one hears the result.
  void BuyProductIdByName(const std::string& _productId) { BuyProductId(_productId, nullptr); }

  // ----- the library's notifications ----------------------------------------------------------
  void OnInitialized(al::store::StoreController controller, al::store::ExtensionProvider extensions) override;
  void OnInitializeFailed(al::store::InitializationFailureReason error) override;
  al::store::ProcessingResult ProcessPurchase(const al::store::PurchaseEventArgs& e) override;
  void OnPurchaseFailed(const al::store::Product& item, al::store::PurchaseFailureReason r) override;
  void OnDeferred(const al::store::Product& item);

  static inline al::Ref<InAppPurchaseManager> _Instance;
  al::store::StoreController m_Controller;
  al::store::AppleExtensions m_AppleExtensions;
  Callback callback;
  std::string productId;
  std::string AndroidItemProductId;
  bool m_PurchaseInProgress = false;
};

// Forwards purchase requests of the About screen to the manager.
class InAppPurchaseService {
 public:
  void BuyItem(const std::string& mShopItemModelBundleId, const InAppPurchaseManager::Callback& callback);
};
