/*
 * Measures frame rate and memory on two independent timers and turns the results into label text.
 * Start launches both sequences: MemorySequence calls UpdateMemoryValue, and FpsSequence counts
 * frames over an interval, leaves the result in newFpsValue and calls UpdateFpsValue. These
 * rebuild memText and fpsText, which Update copies to the labels each frame. The average comes
 * either from a ring of recent samples or from a running mean over all samples since the last
 * reset, depending on averageFromSamples.
 */
#include "ui/perf_hud_uui.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "util/composite_format.h"

AL_REGISTER(PerfHUD_uUI) {
  using P = PerfHUD_uUI;
  r.field("memDestText", &P::memDestText);
  r.field("fpsDestText", &P::fpsDestText);
  r.field("memoryUpdateInterval", &P::memoryUpdateInterval);
  r.field("preciseValues", &P::preciseValues);
  r.field("totalReserved", &P::totalReserved);
  r.field("allocated", &P::allocated);
  r.field("monoUsage", &P::monoUsage);
  r.field("lastTotalValue", &P::lastTotalValue);
  r.field("lastAllocatedValue", &P::lastAllocatedValue);
  r.field("lastMonoValue", &P::lastMonoValue);
  r.field("fpsUpdateInterval", &P::fpsUpdateInterval);
  r.field("showAverage", &P::showAverage);
  r.field("showMinMax", &P::showMinMax);
  r.field("averageFromSamples", &P::averageFromSamples);
  r.field("lastAverageValue", &P::lastAverageValue);
  r.field("currentAverageSamples", &P::currentAverageSamples);
  r.field("currentAverageRaw", &P::currentAverageRaw);
  r.field("accumulatedAverageSamples", &P::accumulatedAverageSamples);
  r.field("lastMinimumValue", &P::lastMinimumValue);
  r.field("lastMaximumValue", &P::lastMaximumValue);
  r.field("warningLevelValue", &P::warningLevelValue);
  r.field("criticalLevelValue", &P::criticalLevelValue);
  r.field("colorNormal", &P::colorNormal);
  r.field("colorWarning", &P::colorWarning);
  r.field("colorCritical", &P::colorCritical);
  r.field("newFpsValue", &P::newFpsValue);
  r.field("lastFpsValue", &P::lastFpsValue);
  r.field("memText", &P::memText);
  r.field("fpsText", &P::fpsText);
  r.method("UpdateMemoryValue", &P::UpdateMemoryValue);
  r.method("UpdateFpsValue", &P::UpdateFpsValue);
  r.method("ResetAverage", &P::ResetAverage);
  r.method("GetAverageFromAccumulatedSamples", &P::GetAverageFromAccumulatedSamples);
}

namespace {

// Reserved once so that rebuilding a text need not allocate: the longest rate text, with four
// 11-character numbers, is 67 characters.
constexpr size_t kBuilderCapacity = 100;
// 30 frames over 0.50000003 s give 59.9999964, which this lifts past 60 before the cut; a rate of
// 59.99 still shows as 59.
constexpr double kClockRounding = 1e-3;  // frames per second

template <class T>
void AppendInteger(std::string& out, T value) {
  // The longest 64-bit integer takes 20 characters with its sign, so to_chars cannot run out of
  // room and its error code is not checked.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

// Cut toward zero, saturating where the value leaves the range (an interval that took no
// time at all).
int32_t TruncateToInt(double v) {
  // No frames over no time is 0/0, which is NaN. Some frames over no time is infinity, caught by
  // the next test; casting either to an integer would be undefined.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

void PerfHUD_uUI::Awake() { al::DontDestroyOnLoad(gameObject()); }

void PerfHUD_uUI::Start() {
  memText.clear();
  memText.reserve(kBuilderCapacity);
  fpsText.clear();
  fpsText.reserve(kBuilderCapacity);
  al::StartCoroutine(this, MemorySequence(), "MemorySequence");
  al::StartCoroutine(this, FpsSequence(), "FpsSequence");
}

void PerfHUD_uUI::Update() {
  if (memDestText) memDestText->text = memText;
  if (fpsDestText) fpsDestText->text = fpsText;
}

al::Seq PerfHUD_uUI::MemorySequence() {
  for (;;) {
    // Measures before the first wait, so the memory text does not have to wait out an interval;
    // the frame rate needs a full interval before it has a value.
    UpdateMemoryValue();
    co_await al::WaitForSeconds(memoryUpdateInterval);
  }
}

al::Seq PerfHUD_uUI::FpsSequence() {
  for (;;) {
    const al::Engine& engine = al::Engine::current();
    const double startTime = engine.time();
    const int64_t startFrame = engine.frameCount();
    // The interval is read anew on each pass, so a changed value applies from the next wait.
    co_await al::WaitForSeconds(fpsUpdateInterval);
    const al::Engine& now = al::Engine::current();
    // This is game time; dividing it by the time scale gives real time. At scale 2, half a game
    // second takes 0.25 real seconds, and 15 frames in it make 60 per second.
    const double elapsed = now.time() - startTime;
    const auto frames = static_cast<double>(now.frameCount() - startFrame);
    // Cut toward zero, allowing for the clock's rounding: the game clock adds up float frame
    // times, so 30 frames of 1/60 s read as 0.50000003 s and a steady 60 would show as 59.
    newFpsValue = TruncateToInt(frames / (elapsed / static_cast<double>(now.timeScale())) + kClockRounding);
    UpdateFpsValue();
  }
}

void PerfHUD_uUI::UpdateMemoryValue() {
  if (!totalReserved && !allocated && !monoUsage) return;
  const MemoryFigures figures = memoryReader ? memoryReader() : MemoryFigures{};
  // The last values are whole megabytes, or bytes when preciseValues is set, and the line lambda
  // below relies on the same flag to read them. 60000000 bytes are kept as 57 in the first case,
  // and shown as 57.22 in the second.
  if (totalReserved)
    lastTotalValue = static_cast<uint32_t>(preciseValues ? figures.totalReserved : figures.totalReserved / MEMORY_DIVIDER);
  if (allocated)
    lastAllocatedValue = static_cast<uint32_t>(preciseValues ? figures.allocated : figures.allocated / MEMORY_DIVIDER);
  if (monoUsage)
    lastMonoValue = preciseValues ? figures.objectHeap : figures.objectHeap / static_cast<int64_t>(MEMORY_DIVIDER);

  memText.clear();
  bool lineWritten = false;
  // The break goes before each line but the first, so the text never starts or ends with one,
  // whichever figures are on. The value is auto because the figures differ in type.
  auto line = [&](const char* start, auto value) {
    if (lineWritten) memText += NEW_LINE;
    lineWritten = true;
    memText += start;
    if (preciseValues)
      memText += FormatValue(FormatArg(static_cast<float>(value) * (1.0f / static_cast<float>(MEMORY_DIVIDER))), "F");
    else
      AppendInteger(memText, value);
    memText += LINE_END;
  };
  if (totalReserved) line(LINE_START_TOTAL, lastTotalValue);
  if (allocated) line(LINE_START_ALLOCATED, lastAllocatedValue);
  if (monoUsage) line(LINE_START_MONO, lastMonoValue);
}

void PerfHUD_uUI::UpdateFpsValue() {
  lastFpsValue = newFpsValue;

  int32_t shownAverage = 0;
  if (showAverage) {
    float average;
    if (averageFromSamples > 0) {
      // The ring is made on first use (and again should the scene change its length).
      if (accumulatedAverageSamples.size() != static_cast<size_t>(averageFromSamples)) {
        // Resizing clears the old samples, and ResetAverage sets the count back to 0, so writing
        // restarts at slot 0 and the mean does not count samples that are gone.
        accumulatedAverageSamples.assign(static_cast<size_t>(averageFromSamples), 0.0f);
        ResetAverage();
      }
      accumulatedAverageSamples[static_cast<size_t>(currentAverageSamples % averageFromSamples)] =
          static_cast<float>(lastFpsValue);
      ++currentAverageSamples;
      average = GetAverageFromAccumulatedSamples();
    } else {
      // A running mean that stores no samples: the mean moves by the difference divided by the
      // count. After 60 and then 30 it is 60 + (30 - 60) / 2 = 45. The count goes up first, so the
      // first sample divides by 1.
      ++currentAverageSamples;
      average = currentAverageRaw + (static_cast<float>(lastFpsValue) - currentAverageRaw) /
                                        static_cast<float>(currentAverageSamples);
    }
    // Kept unrounded, because the running mean builds on it at the next sample; only the shown
    // value is rounded.
    currentAverageRaw = average;
    lastAverageValue = TruncateToInt(std::nearbyint(average));  // halves to the even neighbour
    shownAverage = lastAverageValue;
  }

  if (showMinMax) {
    // -1 stands for no measurement yet, so the first rate becomes both minimum and maximum.
    if (lastMinimumValue == -1 || lastMinimumValue > lastFpsValue) lastMinimumValue = lastFpsValue;
    if (lastMaximumValue == -1 || lastMaximumValue < lastFpsValue) lastMaximumValue = lastFpsValue;
  }

  if (fpsDestText) {
    // With the default levels 30 is normal, 29 down to 11 is warning, and 10 or less is critical.
    if (lastFpsValue >= warningLevelValue)
      fpsDestText->color = colorNormal;
    else if (lastFpsValue > criticalLevelValue)
      fpsDestText->color = colorWarning;
    else
      fpsDestText->color = colorCritical;
  }

  fpsText.clear();
  fpsText += FPS_TEXT_START;
  AppendInteger(fpsText, lastFpsValue);
  fpsText += NEW_LINE;
  if (showAverage) {
    fpsText += AVG_TEXT_START;
    AppendInteger(fpsText, shownAverage);
    fpsText += NEW_LINE;
  }
  if (showMinMax) {
    fpsText += MIN_TEXT_START;
    AppendInteger(fpsText, lastMinimumValue);
    fpsText += '\t';
    fpsText += MAX_TEXT_START;
    AppendInteger(fpsText, lastMaximumValue);
  }
}

// Starts the average over but keeps the minimum and maximum. The ring has to be zeroed with the
// count, since the mean sums every slot, used or not.
void PerfHUD_uUI::ResetAverage() {
  lastAverageValue = 0;
  currentAverageSamples = 0;
  currentAverageRaw = 0;
  if (averageFromSamples > 0)
    for (float& v : accumulatedAverageSamples) v = 0;
}

float PerfHUD_uUI::GetAverageFromAccumulatedSamples() const {
  // Until the ring is full only the samples taken are counted; the unused slots are zero and add
  // nothing. 60 and 30 in a ring of 100 give 90 / 2 = 45, not 0.9.
  const int32_t count = std::min(currentAverageSamples, averageFromSamples);
  if (count <= 0 || accumulatedAverageSamples.empty()) return 0;
  float sum = 0;
  for (float v : accumulatedAverageSamples) sum += v;
  return sum / static_cast<float>(count);
}
