/*
 * Sets up the store with a single product and turns its answers into a true or false for the
 * requester. Awake builds the configuration and passes this object as listener. The library then
 * answers through OnInitialized, which supplies the controller that BuyProductId needs, or through
 * OnInitializeFailed. A request sets m_PurchaseInProgress, and ProcessPurchase or OnPurchaseFailed
 * clears it before reporting to the stored callback.
 */
#include "scenes/about/in_app_purchase_manager.h"

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/value.h"

namespace store = al::store;

AL_REGISTER(InAppPurchaseManager) {
  // The first three entries expose only whether the member is set, as a bool, not the object
  // itself.
  r.property("m_Controller", [](const InAppPurchaseManager& m) { return static_cast<bool>(m.m_Controller); });
  r.property("m_AppleExtensions", [](const InAppPurchaseManager& m) { return static_cast<bool>(m.m_AppleExtensions); });
  r.property("callback", [](const InAppPurchaseManager& m) { return static_cast<bool>(m.callback); });
  r.field("productId", &InAppPurchaseManager::productId);
  r.field("AndroidItemProductId", &InAppPurchaseManager::AndroidItemProductId);
  r.field("m_PurchaseInProgress", &InAppPurchaseManager::m_PurchaseInProgress);
  // Registered under the shorter name but bound to the one-argument form, so a purchase started by
  // name stores an empty callback.
  r.method("BuyProductId", &InAppPurchaseManager::BuyProductIdByName);
}

InAppPurchaseManager* InAppPurchaseManager::Instance() {
  // The search runs only while the cached reference is empty. It can still find nothing, so
  // callers must test the result for null.
  if (!_Instance) _Instance = al::FindObjectOfType<InAppPurchaseManager>();
  return _Instance.get();
}

void InAppPurchaseManager::Awake() {
  // An identifier already set on the component wins; the setting only fills an empty one.
  if (AndroidItemProductId.empty()) AndroidItemProductId = al::Settings::GetOr("DonationProductIdGoogle", "");

  store::PurchasingModule& module = store::PurchasingModule::Instance();
  module.useTestStoreUiMode = store::TestStoreUiMode::StandardUser;
  store::ConfigurationBuilder builder = store::ConfigurationBuilder::Instance(module);
  builder.googlePlay().SetPublicKey(al::Settings::GetOr("StorePublicKey", ""));
  store::StoreSpecificIds ids;
  // The same string serves as the product's own id and as its Google Play id.
  ids.Add(AndroidItemProductId, store::kGooglePlay);
  builder.AddProduct(AndroidItemProductId, store::ProductType::Consumable, ids);
  al::Debug::Log("アイテムID : " + AndroidItemProductId);
  builder.amazon().WriteSandboxJson(builder.products());
  // Comes last because the builder must already hold the product and the store settings when it is
  // handed over.
  store::Purchasing::Initialize(this, builder);
}

void InAppPurchaseManager::OnInitialized(store::StoreController controller, store::ExtensionProvider extensions) {
  m_Controller = controller;
  m_AppleExtensions = extensions.GetAppleExtensions();
  // OnDeferred is not an override of the listener interface, so this registration is what connects
  // it.
  m_AppleExtensions.RegisterPurchaseDeferredListener([this](const store::Product& item) { OnDeferred(item); });

  for (const store::Product& p : m_Controller.all()) {
    if (!p.availableToPurchase) continue;
    const store::ProductMetadata& m = p.metadata;
    al::Debug::Log(m.localizedTitle + " - " + m.localizedDescription + " - " + m.isoCurrencyCode + " - " +
                   al::FormatNumber(m.localizedPrice, false) + " - " + m.localizedPriceString + " - " +
                   p.transactionID + " - " + p.receipt);
  }
  // Unlike the loop above, this one also lists products that cannot be bought.
  for (const store::Product& p : m_Controller.all()) {
    const store::ProductDefinition& d = p.definition;
    al::Debug::Log("id: " + d.id + "\nstore-specific id: " + d.storeSpecificId + "\ntype: " +
                   store::ProductTypeName(d.type) + "\nenabled: " + (d.enabled ? "enabled" : "disabled") + "\n");
  }
}

// Leaves m_Controller untouched, so while it is unset BuyProductId keeps answering false.
void InAppPurchaseManager::OnInitializeFailed(store::InitializationFailureReason error) {
  al::Debug::Log("Billing failed to initialize!");
  switch (error) {
    case store::InitializationFailureReason::PurchasingUnavailable:
      al::Debug::Log("Billing disabled!");
      break;
    case store::InitializationFailureReason::NoProductsAvailable:
      al::Debug::Log("No products available for purchase!");
      break;
    case store::InitializationFailureReason::AppNotKnown:
      al::Debug::LogError("Is your App correctly uploaded on the relevant publisher console?");
      break;
  }
}

void InAppPurchaseManager::BuyProductId(const std::string& _productId, Callback _callback) {
  // Stored before the check for a running purchase, so a request made meanwhile takes over that
  // purchase's result.
  callback = std::move(_callback);
  productId = _productId;
  if (m_PurchaseInProgress) {
    al::Debug::Log("Please wait, purchasing ...");
    return;
  }
  // Without a store that has initialised there is nothing to buy from: the request ends here,
  // reported false, and no purchase is left running.
  if (!m_Controller || m_Controller.all().empty()) {
    al::Debug::Log("Purchase refused: the store has not initialised");
    if (callback) callback(false);
    return;
  }
  // Set before the call: if the library answered from within InitiatePurchase, setting it
  // afterwards would undo the handler's reset and block later requests.
  m_PurchaseInProgress = true;
  // front() is valid here because the check above has ruled out an empty product list.
  m_Controller.InitiatePurchase(m_Controller.all().front(), "developerPayload");
}

store::ProcessingResult InAppPurchaseManager::ProcessPurchase(const store::PurchaseEventArgs& e) {
  al::Debug::Log("Purchase OK: " + e.purchasedProduct.definition.id);
  al::Debug::Log("Receipt: " + e.purchasedProduct.receipt);
  m_PurchaseInProgress = false;
  // The test is needed because BuyProductIdByName passes nullptr, and calling an empty
  // std::function throws.
  if (callback) callback(true);
  return store::ProcessingResult::Complete;
}

void InAppPurchaseManager::OnPurchaseFailed(const store::Product& item, store::PurchaseFailureReason) {
  al::Debug::Log("Purchase failed: " + item.definition.id);
  m_PurchaseInProgress = false;
  if (callback) callback(false);
}

// A deferral is not a result: the purchase still counts as running and the callback waits for
// success or failure.
void InAppPurchaseManager::OnDeferred(const store::Product& item) {
  al::Debug::Log("Purchase deferred: " + item.definition.id);
}

void InAppPurchaseService::BuyItem(const std::string& mShopItemModelBundleId,
                                   const InAppPurchaseManager::Callback& callback) {
  // When no manager is found the request ends here and the callback is not called.
  if (InAppPurchaseManager* m = InAppPurchaseManager::Instance()) m->BuyProductId(mShopItemModelBundleId, callback);
}
