#pragma once
// A data asset with a single instance, loaded on first use from the app's resources:
//
//   struct GameTuning : SingletonDataAsset<GameTuning> { float speed = 1; };
//   AL_STRUCT_DECL(GameTuning)              // in the header
//   AL_STRUCT(GameTuning) { r.field("speed", &GameTuning::speed); }   // in a source file
//
// GameTuning::Instance() reads the packed file "resources/GameTuning.json", named exactly
// like the type: { "type": "GameTuning", "speed": 2.5 }. A file that is missing, malformed
// or of another type leaves the instance absent (the reason is logged), and the next call
// tries again.
#include <memory>
#include <string>

#include "platform/core/registry.h"

namespace DataAssets {
// Reads "resources/<info.name>.json" into a map value of the struct's fields; false with
// the reason when the file is missing, malformed or not of that type.
bool Load(const al::StructInfo& info, al::Value& out, std::string& error);
}  // namespace DataAssets

template <class T>
class SingletonDataAsset {
 public:
  static T* Instance() {
    if (!instance()) instance() = LoadAsset();
    return instance().get();
  }

 protected:
  // Performs the same first load, then replaces the instance.
  static void SetInstance(std::unique_ptr<T> value) {
    Instance();
    instance() = std::move(value);
  }

 private:
  static std::unique_ptr<T>& instance() {
    static std::unique_ptr<T> i;
    return i;
  }
  static std::unique_ptr<T> LoadAsset() {
    al::Value v;
    std::string error;
    if (!DataAssets::Load(al::StructTraits<T>::info(), v, error)) return nullptr;
    auto asset = std::make_unique<T>();
    if (!al::ValueTraits<T>::from(v, *asset, error)) return nullptr;
    return asset;
  }
};
