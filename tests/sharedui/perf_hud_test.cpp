// The performance overlay of the app's content: frame rates measured over real time, their
// colours, average, minimum and maximum, the memory lines and their formats.
#include "sharedui_fixture.h"
#include "ui/perf_hud_uui.h"
#include "ui/process_memory.h"

using namespace al;

namespace {
// What FakeMemory reports. It is a global because memoryReader takes a plain function, and a test
// may change it while the overlay runs to see when the next reading happens.
MemoryFigures g_figures;
MemoryFigures FakeMemory() { return g_figures; }
constexpr uint64_t kMB = 1048576;
}  // namespace

// Replaces the memory reader by fixed figures and offers two ways to drive the overlay: OpenHud
// with real frames for timing, and Measure for the statistics without any waiting.
class PerfHud : public test::SharedUiFixture {
 protected:
  void SetUp() override {
    SharedUiFixture::SetUp();
    // Figures of 100.5 and 1.5 MB, whose halves tell the two formats apart: whole megabytes cut
    // them to 100 and 1, precise ones show 100.50 and 1.50. They are set before a test opens the
    // overlay, whose first frame already reads memory.
    g_figures = {100 * kMB + kMB / 2, kMB + kMB / 2, static_cast<int64_t>(kMB + kMB / 2)};
    PerfHUD_uUI::memoryReader = &FakeMemory;
  }
  void TearDown() override {
    // memoryReader is static and outlives the test, so the real reader has to be put back for
    // whatever runs next.
    PerfHUD_uUI::memoryReader = &ReadProcessMemory;
    SharedUiFixture::TearDown();
  }
  // The overlay's prefab beside an empty canvas; `before` runs on it before its first frame.
  PerfHUD_uUI* OpenHud(const std::function<void(PerfHUD_uUI&)>& before = nullptr, float dt = 1.0f / 64) {
    files["scenes/P.json"] = R"({"objects": [{"name": "PerfHUD", "prefab": "shared_ui/PerfHUD"}]})";
    EXPECT_TRUE(engine->openFirstScene("P")) << engine->failure();
    PerfHUD_uUI* hud = FindObjectOfType<PerfHUD_uUI>();
    // The settings are changed between loading and the first frame, since that frame already
    // builds the memory text from them.
    if (hud && before) before(*hud);
    frames(1, dt);
    return hud;
  }
  // Feeds one measurement through the frame-rate step.
  static void Measure(PerfHUD_uUI* hud, int fps) {
    // UpdateFpsValue takes its input from newFpsValue, so setting the field first stands in for a
    // whole measuring interval.
    hud->newFpsValue = fps;
    hud->UpdateFpsValue();
  }
};

// The interval runs in game time, but the rate is frames over real time. At time scale 0.5 and
// 1/64 s a frame, 0.5 s of game time takes 1 s and 64 frames, which gives 64. At scale 2 it takes
// 0.25 s and 16 frames, again 64.
TEST_F(PerfHud, CountsTheFramesOfEachIntervalOverTheRealTimeItTook) {
  struct Case {
    float timeScale;
    float dt;
    int fps;
  } cases[] = {
      {1, 1.0f / 64, 64},
      {2, 1.0f / 64, 64},    // 0.5 s of game time pass in 0.25 s
      {0.5f, 1.0f / 64, 64},
      {1, 1.0f / 60, 60},    // the clock's float rounding does not cost a frame
      {2, 1.0f / 60, 60},    // 30 frames over 1 s of game time, 0.5 s of real time
      {1, 1.0f / 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.timeScale << " " << 1 / c.dt);
    TearDown();
    SetUp();
    engine->setTimeScale(c.timeScale);
    // The interval is 1 s just for scale 2 at 1/60 s, as 1/64 is 0.0156 and stays below the 0.016
    // limit. The other cases use 0.5 s.
    PerfHUD_uUI* hud = OpenHud([&](PerfHUD_uUI& h) { h.fpsUpdateInterval = c.timeScale == 2 && c.dt > 0.016f ? 1 : 0.5f; },
                               c.dt);
    ASSERT_NE(hud, nullptr);
    // No interval has ended after the first frame, so there is no rate to show yet.
    EXPECT_EQ(hud->fpsText, "");
    until(hud->fpsUpdateInterval * 1.5, c.dt);
    EXPECT_EQ(hud->newFpsValue, c.fps);
    EXPECT_EQ(hud->lastMinimumValue, c.fps);  // the first measurement is both bounds
    EXPECT_EQ(hud->lastMaximumValue, c.fps);
    const std::string n = std::to_string(c.fps);
    EXPECT_EQ(hud->fpsText, "FPS: " + n + "\nAVG: " + n + "\nMIN: " + n + "\tMAX: " + n);
    frames(1, c.dt);
    EXPECT_EQ(hud->fpsDestText->text, hud->fpsText);
  }
}

// The cases sit on both sides of the two limits: 30 and 29 part normal from warning, 11 and 10
// part warning from critical. One overlay takes them all, which is why the bounds at the end are 0
// and 60.
TEST_F(PerfHud, TheRateIsColouredByLevel) {
  PerfHUD_uUI* hud = OpenHud();
  struct Case {
    int fps;
    Color PerfHUD_uUI::*color;
  } cases[] = {{60, &PerfHUD_uUI::colorNormal},   {30, &PerfHUD_uUI::colorNormal},  {29, &PerfHUD_uUI::colorWarning},
               {11, &PerfHUD_uUI::colorWarning},  {10, &PerfHUD_uUI::colorCritical}, {0, &PerfHUD_uUI::colorCritical}};
  for (const Case& c : cases) {
    Measure(hud, c.fps);
    EXPECT_EQ(hud->fpsDestText->color, hud->*c.color) << c.fps;
  }
  EXPECT_EQ(hud->colorNormal, Color(85 / 255.0f, 218 / 255.0f, 102 / 255.0f, 1));
  EXPECT_EQ(hud->lastMinimumValue, 0);
  EXPECT_EQ(hud->lastMaximumValue, 60);
}

TEST_F(PerfHud, TheAverageCoversTheLatestMeasurementsAndRoundsHalvesToEven) {
  PerfHUD_uUI* hud = OpenHud();
  ASSERT_EQ(hud->averageFromSamples, 100);
  // Fills all 100 sample slots with 10. The next value, 110, then overwrites slot 0, and the
  // average becomes (99 * 10 + 110) / 100 = 11. The sample counter runs on to 101 and doesn't wrap
  // with the slots.
  for (int i = 0; i < 100; ++i) Measure(hud, 10);
  EXPECT_EQ(hud->lastAverageValue, 10);
  Measure(hud, 110);  // the 101st replaces the first
  EXPECT_EQ(hud->accumulatedAverageSamples[0], 110);
  EXPECT_EQ(hud->currentAverageSamples, 101);
  EXPECT_FLOAT_EQ(hud->currentAverageRaw, 11);
  EXPECT_EQ(hud->lastAverageValue, 11);

  // Exact halves go to the even neighbour: 2.5 to 2, 3.5 to 4, 8.5 to 8. A sample count of 0
  // selects a running mean without a window, where 1, 2, 3 and 5 give 11 / 4 = 2.75, shown as 3.
  struct Case {
    int samples;
    std::vector<int> fps;
    int average;
  } cases[] = {
      {2, {2, 3}, 2},       // 2.5
      {2, {3, 4}, 4},       // 3.5
      {4, {8, 9}, 8},       // 8.5 over the two measurements so far
      {0, {1, 2, 3, 5}, 3}, // the running mean of all: 2.75
      {0, {1, 2}, 2},       // 1.5
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    hud = OpenHud([&](PerfHUD_uUI& h) { h.averageFromSamples = c.samples; });
    for (int f : c.fps) Measure(hud, f);
    EXPECT_EQ(hud->lastAverageValue, c.average) << c.samples << " " << c.fps.size();
    EXPECT_NE(hud->fpsText.find("AVG: " + std::to_string(c.average) + "\n"), std::string::npos);
  }
}

TEST_F(PerfHud, LinesLeftOutLeaveOnlyTheCurrentRate) {
  PerfHUD_uUI* hud = OpenHud([](PerfHUD_uUI& h) {
    h.showAverage = false;
    h.showMinMax = false;
  });
  Measure(hud, 42);
  EXPECT_EQ(hud->fpsText, "FPS: 42\n");
  // Switched-off figures are not computed at all: the minimum keeps its starting value of -1 and
  // no sample is counted.
  EXPECT_EQ(hud->lastMinimumValue, -1);
  EXPECT_EQ(hud->currentAverageSamples, 0);
}

TEST_F(PerfHud, MemoryLinesInWholeOrPreciseMegabytesForTheEnabledFigures) {
  struct Case {
    bool precise, total, allocated, mono;
    const char* text;
  } cases[] = {
      {false, true, true, true, "MEM (total): 100 MB\nMEM (alloc): 1 MB\nMEM (mono): 1 MB"},
      {true, true, true, true, "MEM (total): 100.50 MB\nMEM (alloc): 1.50 MB\nMEM (mono): 1.50 MB"},
      {false, false, true, false, "MEM (alloc): 1 MB"},
      {true, false, false, true, "MEM (mono): 1.50 MB"},
      {false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TearDown();
    SetUp();
    PerfHUD_uUI* hud = OpenHud([&](PerfHUD_uUI& h) {
      h.preciseValues = c.precise;
      h.totalReserved = c.total;
      h.allocated = c.allocated;
      h.monoUsage = c.mono;
    });
    EXPECT_EQ(hud->memText, c.text);
    EXPECT_EQ(hud->memDestText->text, c.text);  // copied in the same frame
    // The stored value changes its unit with the format: bytes when precise (105381888 for 100.5
    // MB), whole megabytes otherwise (100).
    if (c.total) {
      EXPECT_EQ(hud->lastTotalValue, c.precise ? 100 * kMB + kMB / 2 : 100u);
    }
    if (c.mono) {
      EXPECT_EQ(hud->lastMonoValue, c.precise ? static_cast<int64_t>(kMB + kMB / 2) : 1);
    }
  }
}

TEST_F(PerfHud, MemoryIsReadAgainEveryIntervalAndTheOverlaySurvivesSceneChanges) {
  PerfHUD_uUI* hud = OpenHud();
  EXPECT_EQ(hud->gameObject()->scene()->name(), "DontDestroyOnLoad");
  // The overlay has already read 100 MB on its first frame. The new figure must stay unnoticed at
  // 0.98 s and appear once a full second has passed.
  g_figures.totalReserved = 200 * kMB;
  until(0.98);
  EXPECT_EQ(hud->lastTotalValue, 100u);
  until(1.0);
  EXPECT_EQ(hud->lastTotalValue, 200u);
  frames(1);
  EXPECT_EQ(hud->memDestText->text.rfind("MEM (total): 200 MB", 0), 0u);

  files["scenes/Next.json"] = R"({"objects": [{"name": "Other"}]})";
  // Loading in Single mode replaces the scene the overlay came from. It survives because it has
  // moved to DontDestroyOnLoad, and the same pointer being found again shows that it was kept and
  // not created anew.
  engine->loadScene("Next", LoadSceneMode::Single);
  frames(40);
  ASSERT_EQ(FindObjectOfType<PerfHUD_uUI>(), hud);
  EXPECT_EQ(hud->newFpsValue, 60);
}

// The real figures differ between machines and runs, so just their relations are checked: more
// than 1 MiB resident, and at least as much allocated as the object heap holds. The heap figure is
// signed, hence the cast and the separate check against zero.
TEST(ProcessMemory, ThePlatformTellsTheResidentSizeAndTheAllocatorsFigures) {
  MemoryFigures f = ReadProcessMemory();
  EXPECT_GT(f.totalReserved, 1024u * 1024u);
  EXPECT_GE(f.allocated, static_cast<uint64_t>(f.objectHeap));
  EXPECT_GE(f.objectHeap, 0);
}
