// Sprite files: what they flatten to, how missing or broken sprites are reported, and the
// content check that names file and place.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "render_fixture.h"

using namespace al;

// These tests put sprite JSON under a path in the fixture's `files` and read back what the library
// makes of it, either as flattened shapes from `Find` or as draw commands from a scene's
// renderers. The last test writes a real directory instead, because `CheckAll` takes a folder on
// disk. Expected failures are read from `SpriteLibrary::reports()`, whose order and count matter,
// so the scene that breaks sprites lists its objects in the order the reports are compared.
class SpriteTest : public test::RenderTest {};

// Five top-level entries give five flat shapes, because the nested groups and the reference each
// hold a single drawable and leave no entry of their own.
TEST_F(SpriteTest, GroupsReferencesAndPaletteFlattenIntoPlacedShapes) {
  files["sprites/t/part.json"] = R"({"size": [20, 20], "shapes": [
    {"type": "circle", "center": [10, 10], "radius": 10, "color": "#00ff00"}]})";
  files["sprites/t/rich.json"] = R"({"size": [200, 100], "colors": {"skin": "#ff000080"},
    "shapes": [
      {"type": "ellipse", "center": [50, 40], "radii": [30, 20], "color": "skin", "stroke": "#000000"},
      {"type": "group", "offset": [50, 50], "rotation": 90, "pivot": [5, 5], "opacity": 0.5, "shapes": [
        {"type": "group", "scale": 2, "shapes": [
          {"type": "rect", "box": [0, 0, 10, 10], "color": [1, 1, 1, 0.5]}]}]},
      {"type": "sprite", "sprite": "t/part", "box": [100, 0, 40, 20]},
      {"type": "text", "box": [0, 80, 200, 20], "text": "研究所"},
      {"type": "roundedRect", "box": [0, 0, 10, 10], "radius": 3, "color": "none"}]})";
  // A null result means the sprite failed to load, so the first report is printed as the reason.
  // The check for an empty list keeps the message itself from indexing nothing.
  const Sprite* s = SpriteLibrary::Find("t/rich");
  ASSERT_NE(s, nullptr) << (SpriteLibrary::reports().empty() ? "" : SpriteLibrary::reports()[0]);
  EXPECT_EQ(s->width, 200);
  ASSERT_EQ(s->shapes.size(), 5u);

  // An ellipse is kept as its bounding box: x is 50 - 30 = 20 and the height is twice the radius
  // of 20.
  const SpriteShape& e = s->shapes[0];
  EXPECT_EQ(e.kind, SpriteShape::Kind::Ellipse);
  EXPECT_FLOAT_EQ(e.x, 20);
  EXPECT_FLOAT_EQ(e.h, 40);
  EXPECT_NEAR(e.color.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(e.strokeWidth, 1);  // an outline without a width gets 1

  // Doubled to (10, 0), turned a quarter about (5, 5) to (10, 10), moved by (50, 50).
  const SpriteShape& r = s->shapes[1];
  // The order of the steps matters: with the offset applied before the turn, the same corner would
  // land at (-40, 60) instead of (60, 60).
  Vec2 p = r.transform.apply({5, 0});
  EXPECT_NEAR(p.x, 60, 1e-4);
  EXPECT_NEAR(p.y, 60, 1e-4);
  // The rect's own alpha of 0.5 is multiplied by the outer group's opacity of 0.5.
  EXPECT_FLOAT_EQ(r.color.a, 0.25f);

  // The 20 x 20 part is stretched by 2 across and 1 down, so (10, 10) becomes (20, 10) and then
  // moves by 100 to the right.
  Vec2 centre = s->shapes[2].transform.apply({10, 10});  // t/part's centre in the 40 x 20 box
  EXPECT_NEAR(centre.x, 120, 1e-4);
  EXPECT_NEAR(centre.y, 10, 1e-4);

  const SpriteShape& t = s->shapes[3];
  EXPECT_EQ(t.text, "研究所");
  // The file gives neither an alignment nor a font size, so these two values are filled in on
  // loading.
  EXPECT_EQ(t.align, 1);
  EXPECT_FLOAT_EQ(t.fontSize, 16);
  // The colour "none" becomes alpha 0; the shape still takes its place in the list.
  EXPECT_EQ(s->shapes[4].color.a, 0);
  EXPECT_EQ(SpriteLibrary::Find("t/rich"), s);  // cached
}

TEST_F(SpriteTest, EachPolygonHasANumberOfItsOwnThatItsDrawCommandsCarry) {
  files["sprites/t/two.json"] = R"({"shapes": [
    {"type": "polygon", "points": [[0, 0], [50, 100], [100, 0]]},
    {"type": "rect", "box": [0, 0, 10, 10]},
    {"type": "polygon", "points": [[0, 0], [50, 100], [100, 0]]}]})";
  files["sprites/t/user.json"] = R"({"shapes": [{"type": "sprite", "sprite": "t/two", "box": [0, 0, 50, 50]}]})";
  const Sprite* two = SpriteLibrary::Find("t/two");
  const Sprite* user = SpriteLibrary::Find("t/user");
  ASSERT_TRUE(two && user);
  const uint32_t a = two->shapes[0].outline, b = two->shapes[2].outline;
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);  // the same points, yet two outlines
  // Zero marks a shape that has no outline, which is why neither polygon may have it.
  EXPECT_EQ(two->shapes[1].outline, 0u);

  DrawList list;
  // The second pass refills a cleared list, so the numbers must come from the sprite and not from
  // the list or the frame.
  for (int frame = 0; frame < 2; ++frame) {
    list.clear();
    EmitSprite(list, *user, Mat2D{}, 0, 0, 100, 100, Color(1, 1, 1, 1), 1);
    ASSERT_EQ(list.commands.size(), 3u);
    // The comparison is with the referencing sprite's own shapes, so it holds whether a reference
    // shares the numbers of "t/two" or gets new ones.
    EXPECT_EQ(list.commands[0].shape, user->shapes[0].outline);
    EXPECT_EQ(list.commands[1].shape, 0u);
    EXPECT_EQ(list.commands[2].shape, user->shapes[2].outline);
  }
}

TEST_F(SpriteTest, AMissingOrBrokenSpriteIsReportedOnceAndDrawsNothing) {
  files["sprites/ok.json"] = R"({"shapes": [{"type": "rect", "box": [0, 0, 100, 100]}]})";
  // The list and the outer object are never closed, so this fails in parsing, whereas the next
  // file is valid JSON with a box one number short.
  files["sprites/syntax.json"] = R"({"shapes": [{"type": "rect", "box": [0, 0, 1, 1]})";
  files["sprites/bad.json"] = R"({"shapes": [{"type": "rect", "box": [0, 0, 1]}]})";
  files["sprites/usesbad.json"] = R"({"shapes": [{"type": "sprite", "sprite": "bad", "box": [0, 0, 1, 1]}]})";
  std::string objects = R"([{"name": "Cam", "components": [{"type": "Camera"}]},
    {"name": "Good", "components": [{"type": "SpriteRenderer", "sprite": "ok"}]})";
  // "nope" comes twice to show that a second renderer adds no second report. The array stays open
  // here and is closed in the call to `open`.
  for (const char* name : {"nope", "syntax", "bad", "usesbad", "nope", "../ok"})
    objects += std::string(R"(, {"name": "X", "components": [{"type": "SpriteRenderer", "sprite": ")") + name + "\"}]}";
  open(objects + "]");

  testing::internal::CaptureStderr();
  // Several frames run, so a report repeated on each frame would push the counts past five.
  frames(5);
  std::string err = testing::internal::GetCapturedStderr();

  const DrawList& list = DrawSystem::current()->list();
  EXPECT_EQ(drawOrder(list), std::vector<std::string>{"Good"});
  const auto& reports = SpriteLibrary::reports();
  ASSERT_EQ(reports.size(), 5u) << err;  // nope, syntax, bad, usesbad, ../ok; bad only once
  EXPECT_NE(reports[0].find("no sprite \"nope\" (sprites/nope.json"), std::string::npos) << reports[0];
  EXPECT_NE(reports[1].find("sprites/syntax.json: syntax error at line 1"), std::string::npos) << reports[1];
  EXPECT_NE(reports[2].find("sprites/bad.json: shapes[0].box: expected [x, y, w, h]"), std::string::npos) << reports[2];
  EXPECT_NE(reports[3].find("sprites/usesbad.json: shapes[0].sprite: sprite \"bad\" is broken"), std::string::npos)
      << reports[3];
  EXPECT_NE(reports[4].find("\"../ok\" is not a sprite name"), std::string::npos) << reports[4];
  // The lines on stderr are counted separately from the stored reports, so each problem must also
  // be printed exactly once.
  size_t lines = 0;
  for (size_t at = err.find("SPRITE: "); at != std::string::npos; at = err.find("SPRITE: ", at + 1)) ++lines;
  EXPECT_EQ(lines, 5u) << err;

  // A renderer switched to another missing name reports that one, once.
  find("Good")->GetComponent<SpriteRenderer>()->sprite = "gone";
  // This capture only keeps the expected message out of the test's output; its text is dropped.
  testing::internal::CaptureStderr();
  frames(3);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(SpriteLibrary::reports().size(), 6u);
  // "Good" was the one object drawing, so an empty list shows that its former sprite is not kept
  // on screen.
  EXPECT_TRUE(DrawSystem::current()->list().commands.empty());
}

TEST_F(SpriteTest, CheckAllNamesEveryProblemWithFileAndPlace) {
  namespace fs = std::filesystem;
  // The process id keeps runs at the same time apart, and the removal that follows clears anything
  // left under a reused id.
  fs::path dir = fs::temp_directory_path() / ("sprite_check_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sprites" / "bad");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // check reads it.
  auto write = [&](const std::string& rel, const std::string& text) { std::ofstream(dir / "sprites" / rel) << text; };
  write("good.json", R"({"shapes": [{"type": "sprite", "sprite": "good2", "box": [0, 0, 1, 1]}]})");
  write("good2.json", R"({"shapes": [{"type": "circle", "center": [0, 0], "radius": 1}]})");
  // A file without the .json ending must add no problem, and neither may the two good sprites.
  write("notes.txt", "not a sprite");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"bad/syntax.json", "{\"shapes\": [\n  {\"type\": }]}"},
      {"bad/type.json", R"({"shapes": [{"type": "elipse", "box": [0, 0, 1, 1]}]})"},
      {"bad/key.json", R"({"shapes": [{"type": "rect", "box": [0, 0, 1, 1], "colour": "#fff"}]})"},
      {"bad/nested.json", R"({"colors": {"skin": "#ffffff"}, "shapes": [{"type": "group", "shapes": [
          {"type": "rect", "box": [0, 0, 1, 1], "color": "skin"}, {"type": "rect", "box": [0, 0, 1, 1], "color": "skn"}]}]})"},
      {"bad/size.json", R"({"size": [0, 10], "shapes": []})"},
      {"bad/points.json", R"({"shapes": [{"type": "polygon", "points": [[0, 0], [1, 1]]}]})"},
      {"bad/negative.json", R"({"shapes": [{"type": "rect", "box": [0, 0, -1, 1]}]})"},
      {"bad/missing.json", R"({"shapes": [{"type": "sprite", "sprite": "bad/none", "box": [0, 0, 1, 1]}]})"},
      {"bad/cycle_a.json", R"({"shapes": [{"type": "sprite", "sprite": "bad/cycle_b", "box": [0, 0, 1, 1]}]})"},
      {"bad/cycle_b.json", R"({"shapes": [{"type": "sprite", "sprite": "bad/cycle_a", "box": [0, 0, 1, 1]}]})"},
      {"bad/top.json", R"({"shape": []})"},
      {"bad/huge.json", R"({"shapes": [{"type": "rect", "box": [0, 0, 1e400, 1]}]})"},
      {"bad/wide.json", R"({"shapes": [{"type": "circle", "center": [0, 0], "radius": 1e300}]})"},
      {"bad/deep.json", "{\"shapes\": " + std::string(100000, '[')},
      {"bad/wrongtype.json", R"({"shapes": [{"type": "rect", "box": [0, 0, 1, 1], "opacity": "half"}]})"},
  };
  for (auto& [rel, text] : cases) write(rel, text);

  // Fifteen broken files give sixteen problems, as top.json has two. The cycle entries rely on
  // cycle_a being loaded first: it asks for cycle_b, which finds cycle_a still loading and is
  // blamed for the loop. In deep.json the outer object is level 1 and the first bracket stands at
  // column 12, so level 257 falls at column 267. 1e400 is too large even for a double, while 1e300
  // parses and is refused by its field.
  const std::vector<std::string> expected = {
      "sprites/bad/syntax.json: syntax error at line 2, column 12",
      "sprites/bad/type.json: shapes[0].type: unknown shape \"elipse\"",
      "sprites/bad/key.json: shapes[0]: unknown key \"colour\" for a rect",
      "sprites/bad/nested.json: shapes[0].shapes[1].color: no colour \"skn\" in the palette",
      "sprites/bad/size.json: size: expected [width, height], both above 0",
      "sprites/bad/points.json: shapes[0].points: expected a list of 3 points or more",
      "sprites/bad/negative.json: shapes[0].box: width and height must not be negative",
      "sprites/bad/missing.json: shapes[0].sprite: no sprite \"bad/none\" (sprites/bad/none.json)",
      "sprites/bad/cycle_b.json: shapes[0].sprite: \"bad/cycle_a\" leads back to this sprite",
      "sprites/bad/cycle_a.json: shapes[0].sprite: sprite \"bad/cycle_b\" is broken",
      "sprites/bad/top.json: unknown key \"shape\"",
      "sprites/bad/top.json: missing \"shapes\"",
      "sprites/bad/huge.json: number out of range at line 1, column 44",
      "sprites/bad/wide.json: shapes[0].radius: expected a number, 0 or more",
      "sprites/bad/deep.json: lists and objects nest deeper than 256 levels at line 1, column 267",
      "sprites/bad/wrongtype.json: shapes[0].opacity: expected a number from 0 to 1",
  };
  std::vector<std::string> problems = SpriteLibrary::CheckAll(dir.string());
  fs::remove_all(dir);
  for (const std::string& want : expected) {
    int hits = 0;
    // `rfind` from position 0 matches at the start alone, so a message may say more after the
    // expected text.
    for (const std::string& p : problems) hits += p.rfind(want, 0) == 0;
    EXPECT_EQ(hits, 1) << want;
  }
  // Each expected text matched once and equal totals together leave no room for an unexpected
  // problem.
  EXPECT_EQ(problems.size(), expected.size()) << testing::PrintToString(problems);
}
