/*
 * Gathers the product configuration and passes the app's calls on to a store.
 * Purchasing::Initialize picks the store by the platform's hasStore flag; controller and extension
 * handles then forward to the test store through a Ref they test on each call. Products and store
 * ids sit in plain vectors searched from the front, and adding a known key overwrites its entry in
 * place.
 */
#include "platform/store/purchasing.h"

#include <nlohmann/json.hpp>

#include "platform/store/no_store.h"
#include "platform/store/test_store.h"

namespace al::store {

const char* ProductTypeName(ProductType type) {
  switch (type) {
    case ProductType::Consumable:
      return "Consumable";
    case ProductType::NonConsumable:
      return "NonConsumable";
    case ProductType::Subscription:
      return "Subscription";
  }
  return "Consumable";
}

StoreSpecificIds& StoreSpecificIds::Add(std::string id, std::string storeName) {
  for (auto& e : entries_)
    if (e.first == storeName) {
      // Add("a", kGooglePlay) followed by Add("b", kGooglePlay) leaves one entry, holding "b".
      e.second = std::move(id);
      return *this;
    }
  entries_.emplace_back(std::move(storeName), std::move(id));
  return *this;
}

// The result points into entries_, so a later Add can change its text or leave it dangling.
const std::string* StoreSpecificIds::For(const std::string& storeName) const {
  for (auto& e : entries_)
    if (e.first == storeName) return &e.second;
  return nullptr;
}

void AmazonConfiguration::WriteSandboxJson(const std::vector<ProductEntry>& products) {
  nlohmann::json doc = nlohmann::json::object();
  for (const ProductEntry& p : products) {
    const char* itemType = p.type == ProductType::Consumable      ? "CONSUMABLE"
                           : p.type == ProductType::NonConsumable ? "ENTITLED"
                                                                   : "SUBSCRIPTION";
    const std::string* amazonId = p.storeIds.For(kAmazonApps);
    // The key is the Amazon id if one was added, else the product's own id; of two products with
    // the same key, the later one's entry remains.
    doc[amazonId ? *amazonId : p.id] = {{"itemType", itemType}, {"title", p.id}, {"description", p.id}};
  }
  // Texts that are not valid UTF-8 are written with U+FFFD in place of the bad bytes.
  sandboxJson_ = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

PurchasingModule& PurchasingModule::Instance() {
  static PurchasingModule module;
  return module;
}

ConfigurationBuilder ConfigurationBuilder::Instance(const PurchasingModule& module) {
  ConfigurationBuilder b;
  // Copied by value: a mode set on the module after this call does not reach the builder.
  b.uiMode_ = module.useTestStoreUiMode;
  return b;
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type,
                                                       const StoreSpecificIds& storeIds) {
  for (auto& p : products_)
    if (p.id == id) {
      p.type = type;
      p.storeIds = storeIds;
      return *this;
    }
  products_.push_back({id, type, storeIds});
  return *this;
}

StoreController::operator bool() const { return static_cast<bool>(store_); }

const std::vector<Product>& StoreController::all() const {
  // Gives the returned reference something to name once the store is gone; WithID then loops over
  // nothing and returns nullptr.
  static const std::vector<Product> none;
  TestStore* s = store_.get();
  return s ? s->products() : none;
}

const Product* StoreController::WithID(const std::string& id) const {
  for (const Product& p : all())
    if (p.definition.id == id) return &p;
  return nullptr;
}

void StoreController::InitiatePurchase(const Product& product, const std::string& payload) const {
  if (TestStore* s = store_.get()) s->InitiatePurchase(product, payload);
}

void StoreController::ConfirmPendingPurchase(const Product& product) const {
  if (TestStore* s = store_.get()) s->ConfirmPendingPurchase(product);
}

AppleExtensions::operator bool() const { return static_cast<bool>(store_); }

void AppleExtensions::RegisterPurchaseDeferredListener(std::function<void(const Product&)> listener) const {
  if (TestStore* s = store_.get()) s->SetDeferredListener(std::move(listener));
}

namespace Purchasing {
void Initialize(StoreListener* listener, const ConfigurationBuilder& builder) {
  if (!listener) return;
  // The builder is not passed on in this branch, as NoStore fails whatever the products are.
  if (!Engine::current().platform.hasStore) {
    if (NoStore* s = NoStore::Instance()) s->Initialize(listener);
    return;
  }
  TestStore::Instance()->Initialize(listener, builder);
}
}  // namespace Purchasing

}  // namespace al::store
