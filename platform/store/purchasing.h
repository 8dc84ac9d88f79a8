#pragma once
// The in-app purchase library: what the app tells the store about its products, and what the
// store tells the app back through a listener.
//
//   PurchasingModule& module = PurchasingModule::Instance();
//   module.useTestStoreUiMode = TestStoreUiMode::StandardUser;
//   ConfigurationBuilder builder = ConfigurationBuilder::Instance(module);
//   builder.googlePlay().SetPublicKey(key);
//   builder.AddProduct(id, ProductType::Consumable, StoreSpecificIds().Add(id, kGooglePlay));
//   builder.amazon().WriteSandboxJson(builder.products());
//   Purchasing::Initialize(listener, builder);
//
// The store behind the library is the test store (test_store.h); Initialize creates it when
// no scene holds one. On a platform without a store (PlatformInfo::hasStore clear) it is the
// no-store (no_store.h), where initialisation fails as purchasing unavailable.
//
// What the library guarantees:
// - Initialize returns at once. The listener hears OnInitialized or OnInitializeFailed later,
//   never from inside Initialize; purchase results likewise never arrive from inside
//   InitiatePurchase. Everything runs on the main thread.
// - A listener that is a component is heard only while it lives; the store drops it once it
//   has been removed. Another listener must outlive the store or be replaced by a later
//   Initialize.
// - The controller and the extensions are handles: once the store behind them is gone they
//   read as absent and their operations do nothing.
// - The store's public key is kept inside the configuration: nothing here logs, prints or
//   hands it out again; the store learns only whether one was set.
// - A consumable whose purchase the listener reports Complete can be bought again at once; one
//   reported Pending stays owned until ConfirmPendingPurchase, and buying it again fails with
//   ExistingPurchasePending until then.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace al::store {

class TestStore;

inline constexpr const char* kGooglePlay = "GooglePlay";
inline constexpr const char* kAppleAppStore = "AppleAppStore";
inline constexpr const char* kAmazonApps = "AmazonApps";

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };
const char* ProductTypeName(ProductType type);

enum class InitializationFailureReason { PurchasingUnavailable = 0, NoProductsAvailable = 1, AppNotKnown = 2 };

enum class PurchaseFailureReason {
  PurchasingUnavailable = 0,
  ExistingPurchasePending = 1,
  ProductUnavailable = 2,
  SignatureInvalid = 3,
  UserCancelled = 4,
  PaymentDeclined = 5,
  DuplicateTransaction = 6,
  Unknown = 7
};

// What the listener tells the store about a purchase it has been handed.
enum class ProcessingResult { Complete = 0, Pending = 1 };

// How the test store answers purchases: Default completes each one by itself in the next
// frame; StandardUser waits, as a person at a store dialog would, until a test or the runner
// decides (TestStore::CompletePending, FailPending, DeferPending).
enum class TestStoreUiMode { Default = 0, StandardUser = 1 };

struct ProductDefinition {
  std::string id;
  std::string storeSpecificId;
  ProductType type = ProductType::Consumable;
  bool enabled = true;
};

struct ProductMetadata {
  std::string localizedTitle;
  std::string localizedDescription;
  std::string isoCurrencyCode;
  double localizedPrice = 0;
  std::string localizedPriceString;
};

struct Product {
  ProductDefinition definition;
  ProductMetadata metadata;
  bool availableToPurchase = false;
  // Set while a purchase of the product is being handed over; empty otherwise.
  std::string transactionID;
  std::string receipt;
  bool hasReceipt() const { return !receipt.empty(); }
};

// The identifiers a product has in particular stores, where they differ from its own.
class StoreSpecificIds {
 public:
  StoreSpecificIds& Add(std::string id, std::string storeName);
  // The identifier for that store; nullptr when none was added for it.
  const std::string* For(const std::string& storeName) const;
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }  // store, id

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

struct ProductEntry {
  std::string id;
  ProductType type = ProductType::Consumable;
  StoreSpecificIds storeIds;
};

class GooglePlayConfiguration {
 public:
  // The Base64 text of the app's public key; checked by the store against its signatures.
  void SetPublicKey(std::string key) { publicKey_ = std::move(key); }
  bool hasPublicKey() const { return !publicKey_.empty(); }

 private:
  std::string publicKey_;  // secret: never logged, printed or returned
};

class AmazonConfiguration {
 public:
  // Writes the sandbox description of the products: a JSON object keyed by product id.
  void WriteSandboxJson(const std::vector<ProductEntry>& products);
  const std::string& sandboxJson() const { return sandboxJson_; }

 private:
  std::string sandboxJson_;
};

// The standard purchasing module: the library's settings that outlive a configuration.
class PurchasingModule {
 public:
  static PurchasingModule& Instance();
  TestStoreUiMode useTestStoreUiMode = TestStoreUiMode::Default;
};

class ConfigurationBuilder {
 public:
  // A configuration for the module, with no further modules.
  static ConfigurationBuilder Instance(const PurchasingModule& module);

  ConfigurationBuilder& AddProduct(const std::string& id, ProductType type, const StoreSpecificIds& storeIds);
  GooglePlayConfiguration& googlePlay() { return googlePlay_; }
  const GooglePlayConfiguration& googlePlay() const { return googlePlay_; }
  AmazonConfiguration& amazon() { return amazon_; }
  const AmazonConfiguration& amazon() const { return amazon_; }
  const std::vector<ProductEntry>& products() const { return products_; }
  TestStoreUiMode testStoreUiMode() const { return uiMode_; }

 private:
  ConfigurationBuilder() = default;
  std::vector<ProductEntry> products_;
  GooglePlayConfiguration googlePlay_;
  AmazonConfiguration amazon_;
  TestStoreUiMode uiMode_ = TestStoreUiMode::Default;
};

// The store as the app sees it once initialisation has succeeded.
class StoreController {
 public:
  StoreController() = default;
  // Present while the store behind it lives.
  explicit operator bool() const;
  // Every product of the configuration, in the order they were added (empty when absent).
  const std::vector<Product>& all() const;
  const Product* WithID(const std::string& id) const;
  // Asks the store to sell the product; the result comes to the listener.
  void InitiatePurchase(const Product& product, const std::string& payload) const;
  // Ends a purchase that the listener reported Pending.
  void ConfirmPendingPurchase(const Product& product) const;

 private:
  friend class TestStore;
  explicit StoreController(Ref<TestStore> store) : store_(store) {}
  Ref<TestStore> store_;
};

class AppleExtensions {
 public:
  AppleExtensions() = default;
  explicit operator bool() const;
  // Heard when a purchase waits for someone's approval (Ask to Buy); the purchase stays open.
  void RegisterPurchaseDeferredListener(std::function<void(const Product&)> listener) const;

 private:
  friend class ExtensionProvider;
  explicit AppleExtensions(Ref<TestStore> store) : store_(store) {}
  Ref<TestStore> store_;
};

class ExtensionProvider {
 public:
  ExtensionProvider() = default;
  AppleExtensions GetAppleExtensions() const { return AppleExtensions(store_); }

 private:
  friend class TestStore;
  explicit ExtensionProvider(Ref<TestStore> store) : store_(store) {}
  Ref<TestStore> store_;
};

struct PurchaseEventArgs {
  const Product& purchasedProduct;
};

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(StoreController controller, ExtensionProvider extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
  virtual ProcessingResult ProcessPurchase(const PurchaseEventArgs& e) = 0;
  virtual void OnPurchaseFailed(const Product& item, PurchaseFailureReason r) = 0;
};

namespace Purchasing {
// Hands the configuration to the store; the answer comes to `listener` later.
void Initialize(StoreListener* listener, const ConfigurationBuilder& builder);
}  // namespace Purchasing

}  // namespace al::store

AL_ENUM(al::store::ProductType, {"Consumable", 0}, {"NonConsumable", 1}, {"Subscription", 2})
AL_ENUM(al::store::InitializationFailureReason, {"PurchasingUnavailable", 0}, {"NoProductsAvailable", 1},
        {"AppNotKnown", 2})
AL_ENUM(al::store::PurchaseFailureReason, {"PurchasingUnavailable", 0}, {"ExistingPurchasePending", 1},
        {"ProductUnavailable", 2}, {"SignatureInvalid", 3}, {"UserCancelled", 4}, {"PaymentDeclined", 5},
        {"DuplicateTransaction", 6}, {"Unknown", 7})
AL_ENUM(al::store::TestStoreUiMode, {"Default", 0}, {"StandardUser", 1})
