#pragma once
// The developers' performance overlay: the frame rate (current value, average, minimum and
// maximum, coloured by level) in one label and up to three memory figures in another.
//
// Once created it survives every later scene change. Two timed sequences measure, in game
// time: the memory figures every `memoryUpdateInterval` seconds and the frame rate over
// every `fpsUpdateInterval` seconds (frames counted over the real time those seconds took,
// so the time scale does not change the figure; cut toward zero with a thousandth of a frame
// a second allowed for the clock's float rounding). Both rebuild their text into a builder
// that is made once and reused; every frame only copies the two texts to the labels.
//
// Texts, with NEW_LINE between lines:
//   memory   "MEM (total): 57 MB" / "MEM (alloc): ..." / "MEM (mono): ...", the enabled
//            figures in that order; whole megabytes (cut toward zero), or with
//            `preciseValues` megabytes with two decimals ("1.50 MB")
//   rate     "FPS: 60\n", then "AVG: 59\n" (showAverage), then "MIN: 30\tMAX: 61"
//            (showMinMax)
// The rate is drawn in colorNormal from warningLevelValue up, in colorCritical at or below
// criticalLevelValue, and in colorWarning between.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/ui/graphic.h"
#include "ui/process_memory.h"

class PerfHUD_uUI : public al::Component {
  AL_COMPONENT(PerfHUD_uUI, al::Component)
 public:
  static constexpr uint32_t MEMORY_DIVIDER = 1048576;
  static constexpr const char* NEW_LINE = "\n";
  static constexpr const char* LINE_START_TOTAL = "MEM (total): ";
  static constexpr const char* LINE_START_ALLOCATED = "MEM (alloc): ";
  static constexpr const char* LINE_START_MONO = "MEM (mono): ";
  static constexpr const char* LINE_END = " MB";
  static constexpr const char* FPS_TEXT_START = "FPS: ";
  static constexpr const char* AVG_TEXT_START = "AVG: ";
  static constexpr const char* MIN_TEXT_START = "MIN: ";
  static constexpr const char* MAX_TEXT_START = "MAX: ";

  // Where the memory figures come from (the process itself unless a test says otherwise).
  using MemoryReader = MemoryFigures (*)();
  static inline MemoryReader memoryReader = &ReadProcessMemory;

  void Awake() override;
  void Start() override;
  void Update() override;

  void UpdateMemoryValue();
  void UpdateFpsValue();
  void ResetAverage();
  // The mean of the ring's entries over the measurements it holds.
  float GetAverageFromAccumulatedSamples() const;

  al::Ref<al::Text> memDestText;
  al::Ref<al::Text> fpsDestText;

  float memoryUpdateInterval = 1;
  bool preciseValues = false;
  bool totalReserved = true;
  bool allocated = true;
  bool monoUsage = true;
  uint32_t lastTotalValue = 0;
  uint32_t lastAllocatedValue = 0;
  int64_t lastMonoValue = 0;

  float fpsUpdateInterval = 0.5f;
  bool showAverage = true;
  bool showMinMax = true;
  int32_t averageFromSamples = 100;
  int32_t lastAverageValue = 0;
  int32_t currentAverageSamples = 0;
  float currentAverageRaw = 0;
  std::vector<float> accumulatedAverageSamples;
  int32_t lastMinimumValue = -1;
  int32_t lastMaximumValue = -1;
  int32_t warningLevelValue = 30;
  int32_t criticalLevelValue = 10;
  al::Color colorNormal{85 / 255.0f, 218 / 255.0f, 102 / 255.0f, 1};
  al::Color colorWarning{236 / 255.0f, 224 / 255.0f, 88 / 255.0f, 1};
  al::Color colorCritical{249 / 255.0f, 91 / 255.0f, 91 / 255.0f, 1};
  int32_t newFpsValue = 0;
  int32_t lastFpsValue = 0;

  std::string memText;
  std::string fpsText;

 private:
  al::Seq MemorySequence();
  al::Seq FpsSequence();
};
