// What the terminal front end shows of a scene, without a terminal: the
// ground seen from above around where the camera looks, the objects drawn by
// their footprints with one glyph per group of names, the labels in reading
// order, the buttons of the screen, and the pixel a click on a cell stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brennik/engine.hpp"
#include "brennik/terminal_view.hpp"
#include "support/engine_host.hpp"

namespace {

using brennik::CameraView;
using brennik::MapWindow;
using brennik::Vec2;
using brennik::Vec3;

// Twenty cells across x from -10, ten down z from -10, each 1 by 2 units.
MapWindow SmallWindow() {
  // A point's column is its distance from the left edge divided by 1, its row the distance from
  // the top divided by 2. The point (0.5, 0, 1) lies 10.5 columns and 5.5 rows in, so it falls in
  // column 10, row 5.
  MapWindow w;
  w.left = -10;
  w.top = -10;
  w.cellWidth = 1;
  w.cellDepth = 2;
  w.columns = 20;
  w.rows = 10;
  return w;
}

// The order of the objects matters: the legend is expected in this order, and Marker1 stands
// before Field so that being drawn later cannot explain why it ends up on top. A rect gives left,
// top, width and height. The labels are listed out of reading order, so that the sorting has work
// to do.
constexpr const char* kScene = R"({"format": "bkscene", "version": 1, "name": "Main", "objects": [
    {"name": "Marker1", "position": [0.5, 3, 1]},
    {"name": "Field", "position": [0, 0, 0], "components": [{"type": "MeshRenderer", "shape": 5, "size": [6, 1, 4]}]},
    {"name": "Marker2", "position": [-4.5, 0, -3]},
    {"name": "Wide", "position": [7, 0, 8], "scale": [4, 1, 2]},
    {"name": "Sleeping", "active": false, "position": [0.5, 0, 1]},
    {"name": "Far", "position": [100, 0, 0]},
    {"name": "Camera", "components": [{"type": "Camera", "isMain": true}]},
    {"name": "Lower", "components": [{"type": "Control", "kind": "label", "rect": [10, 300, 100, 20]}]},
    {"name": "UpperRight", "components": [{"type": "Control", "kind": "label", "rect": [500, 100, 100, 20]}]},
    {"name": "UpperLeft", "components": [{"type": "Control", "kind": "label", "rect": [10, 100, 100, 20]}]},
    {"name": "Blank", "components": [{"type": "Control", "kind": "label", "rect": [10, 0, 100, 20]}]},
    {"name": "Unseen", "components": [{"type": "Control", "kind": "label", "rect": [10, 10, 100, 20]}]},
    {"name": "Off", "active": false, "components": [{"type": "Control", "kind": "label", "rect": [10, 20, 100, 20]}]},
    {"name": "Go", "components": [{"type": "Control", "kind": "button", "rect": [300, 400, 100, 20]}]},
    {"name": "Back", "components": [{"type": "Control", "kind": "button", "rect": [100, 400, 100, 20]}]},
    {"name": "Gone", "active": false, "components": [{"type": "Control", "kind": "button", "rect": [0, 0, 100, 20]}]},
    {"name": "Entry", "components": [{"type": "Control", "kind": "lineedit", "rect": [0, 500, 100, 20]}]}]})";

struct TerminalView : ::testing::Test {
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a null
    // scene.
    ASSERT_TRUE(host.engine->sceneManager().LoadSceneText(kScene, &error)) << error;
    scene = host.engine->sceneManager().Active();
    // The scene text gives no control a text, so the texts are set here. Blank is left out on
    // purpose and stays the label without one.
    Control("Lower").text = "third";
    Control("UpperRight").text = "second";
    Control("UpperLeft").text = "first";
    Control("Unseen").text = "hidden";
    Control("Unseen").visible = false;
    Control("Off").text = "off";
    Control("Go").text = "Go on";
    Control("Entry").text = "a secret";
  }
  // Neither step is checked for null, so the name must belong to an object of the scene that
  // carries a control.
  brennik::UiControlComponent& Control(const char* name) {
    return *scene->FindByName(name)->Find<brennik::UiControlComponent>();
  }
  // Works only for a drawing made with SmallWindow, since the cell is computed from that same
  // window. The map is indexed by row first, then by column.
  char At(const brennik::SceneDrawing& d, Vec3 world) {
    // Both start at 0, so that a point outside the window is reported as a failure but still reads
    // a cell that exists.
    int32_t c = 0, r = 0;
    EXPECT_TRUE(SmallWindow().CellOf(world, &c, &r));
    return d.map[static_cast<size_t>(r)][static_cast<size_t>(c)];
  }

  orv::test::EngineHost host;
  // Not owned: the scene belongs to the engine inside host.
  brennik::Scene* scene = nullptr;
  // Kept across the drawings of one test, because it remembers which group holds which glyph; a
  // new test starts with an empty table.
  brennik::GlyphTable glyphs;
};

TEST_F(TerminalView, ObjectsCoverTheirFootprintsAndWhatStandsOnTheGroundIsDrawnOverIt) {
  brennik::SceneDrawing d = DrawScene(*scene, SmallWindow(), glyphs);
  // Both sizes are asserted before any cell is read, since At indexes the rows without checking
  // them.
  ASSERT_EQ(d.map.size(), 10u);
  for (const std::string& row : d.map) ASSERT_EQ(row.size(), 20u);
  // Legend first, so that the glyphs below are read by their groups.
  std::vector<std::pair<char, std::string>> legend;
  for (const brennik::LegendEntry& e : d.legend) legend.emplace_back(e.glyph, e.group);
  // The first free letter of a group is its initial, and both markers share one entry because
  // their numbers are dropped from the name.
  const std::vector<std::pair<char, std::string>> expected = {{'M', "Marker"}, {'F', "Field"}, {'W', "Wide"}};
  EXPECT_EQ(legend, expected) << "one entry per group, in scene order; the inactive and the far one are left out";

  struct Case {
    const char* why;
    Vec3 world;
    char glyph;
  };
  // Field is 6 wide and 4 deep around the origin: x from -3 to 3 fills columns 7 to 12, z from -2
  // to 2 fills rows 4 and 5. So x 2.5 is column 12 and drawn, while x 3.5 is column 13 and blank.
  // Wide spans x from 5 to 9, columns 15 to 18, which leaves 9.5 in the empty column 19.
  const std::vector<Case> cases = {
      {"a marker earlier in the scene is drawn over the larger field", {0.5f, 0, 1}, 'M'},
      {"a marker of the same group shares its glyph", {-4.5f, 0, -3}, 'M'},
      {"the field's mesh covers 6 by 4 units: its left edge", {-2.5f, 0, 0}, 'F'},
      {"and its far edge", {2.5f, 0, -1.5f}, 'F'},
      {"just past the mesh's side nothing is drawn", {3.5f, 0, 0}, ' '},
      {"just past its near side, a cell further down, nothing either", {0, 0, 2.5f}, ' '},
      {"an object without a mesh covers its scale: 4 units across", {5.5f, 0, 8}, 'W'},
      {"to its right edge", {8.5f, 0, 8}, 'W'},
      {"and not beyond", {9.5f, 0, 8}, ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(At(d, c.world), c.glyph);
  }
}

TEST_F(TerminalView, AGroupKeepsItsGlyphFromFrameToFrameWhileOthersComeAndGo) {
  // The new name begins with M, so the mound and the markers now compete for the same letter.
  scene->FindByName("Field")->SetName("Mound");
  for (const char* name : {"Marker1", "Marker2"}) scene->FindByName(name)->SetActive(false);
  // The result is not needed. This frame runs while the markers are inactive, so that the mound
  // claims M before they appear; without it the markers, which come first in the scene, would be
  // served first.
  DrawScene(*scene, SmallWindow(), glyphs);
  for (const char* name : {"Marker1", "Marker2"}) scene->FindByName(name)->SetActive(true);
  brennik::SceneDrawing d = DrawScene(*scene, SmallWindow(), glyphs);
  EXPECT_EQ(At(d, {-2.5f, 0, 0}), 'M') << "the mound took M first and keeps it";
  EXPECT_EQ(At(d, {0.5f, 0, 1}), 'm') << "the markers, later, take their letter in lower case";
  EXPECT_EQ(glyphs.GlyphOf("Marker"), 'm');
  // MM offers only the letter M, whose upper case is held by the mound and lower case by the
  // markers.
  EXPECT_EQ(glyphs.GlyphOf("MM"), 'A') << "a group whose letters are all taken takes a free sign";
}

TEST_F(TerminalView, LabelsAreReadTopToBottomThenLeftToRightAndOnlyWhatAPlayerSees) {
  brennik::SceneDrawing d = DrawScene(*scene, SmallWindow(), glyphs);
  std::vector<std::string> seen;
  // Name and text are joined so that one comparison checks order, selection and content together.
  // Height decides first: the two labels at 100 come before the one at 300, and between them left
  // 10 goes before left 500.
  for (const brennik::LabelLine& l : d.labels) seen.push_back(l.name + "=" + l.text);
  // Left out: a label without text, an invisible one, one of an inactive
  // object, and the line edit (whose text may be a secret).
  EXPECT_EQ(seen, (std::vector<std::string>{"UpperLeft=first", "UpperRight=second", "Lower=third"}));
}

TEST_F(TerminalView, TheButtonsOfTheScreenAreTheVisibleButtonsOfActiveObjectsInReadingOrder) {
  // With Back hidden and Gone inactive, Go is the only button left; Entry is on screen but is a
  // line edit.
  Control("Back").visible = false;
  std::vector<brennik::ScreenButton> buttons = ScreenButtons(*scene);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].name, "Go");
  EXPECT_EQ(buttons[0].text, "Go on");
  Control("Back").visible = true;
  // The list has to be asked for again after a change, as the earlier one is a plain copy of what
  // was visible then. Both buttons have their top at 400, so the left edges decide: 100 before
  // 300, although Go comes first in the scene.
  buttons = ScreenButtons(*scene);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].name, "Back") << "left of Go on the same row";
}

TEST(TerminalWindow, NamesGroupWithoutTheirNumbers) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Site3", "Site"}, {"Ground4_5", "Ground"}, {"Variant2Ground0_1", "VariantGround"},
      {"HomeCornerA-1-1", "HomeCornerA"}, {"Expedition at home", "Expedition at home"},
      {"42", "42"},  // nothing but a number: the name itself
  };
  // Digits go wherever they stand, along with the underscores and hyphens that join them, while
  // the spaces inside a name stay.
  for (const auto& [name, group] : cases) EXPECT_EQ(brennik::NameGroup(name), group) << name;
}

// A pitch of -90 degrees points the view straight down, so the middle of the picture is the ground
// right below the position. With this projection the height does not change how much is seen.
CameraView LookingDown(Vec3 position, float orthographicSize) {
  CameraView v;
  v.projection = brennik::Projection::kOrthographic;
  v.orthographicSize = orthographicSize;
  v.position = position;
  v.rotation = brennik::Quat::FromEulerDegrees({-90, 0, 0});
  return v;
}

TEST(TerminalWindow, TheWindowIsCentredWhereTheCameraLooksAndAsWideAsItsMiddleRowSees) {
  // Half the height 5.625 units: 11.25 high, 20 across a 16:9 viewport.
  MapWindow w = WindowForCamera(LookingDown({3, 40, -7}, 5.625f), 40, 10);
  // The 20 units across are shared by 40 columns, which gives 0.5 each, and a row is twice as
  // deep, so 1. Half of the grid is then 10 units across and 5 down, taken from the camera's x of
  // 3 and z of -7.
  EXPECT_NEAR(w.cellWidth, 0.5f, 1e-4f);
  EXPECT_NEAR(w.cellDepth, 1.0f, 1e-4f) << "a cell covers twice the ground down the grid";
  EXPECT_NEAR(w.left, 3 - 10, 1e-3f);
  EXPECT_NEAR(w.top, -7 - 5, 1e-3f);

  CameraView tilted;  // the host's camera: from (0, 8, 10) down onto the origin
  tilted.position = {0, 8, 10};
  // The angle comes from the position: 8 up and 10 back has the arctangent of 0.8, about 38.66
  // degrees. The middle ray therefore meets the ground at the origin, and the wider tolerance
  // below allows for the rounded angle.
  tilted.rotation = brennik::Quat::FromEulerDegrees({-38.66f, 0, 0});
  MapWindow t = WindowForCamera(tilted, 80, 20);
  EXPECT_NEAR(t.left + t.cellWidth * 40, 0, 1e-2f);
  EXPECT_NEAR(t.top + t.cellDepth * 10, 0, 1e-2f);

  CameraView up = tilted;  // looking up: the ground is not in view
  up.rotation = brennik::Quat::FromEulerDegrees({30, 0, 0});
  MapWindow u = WindowForCamera(up, 20, 10);
  EXPECT_NEAR(u.cellWidth, 1.0f, 1e-4f) << "20 units across";
  EXPECT_NEAR(u.left, -10, 1e-3f) << "centred over the camera";
  // Ten rows of depth 2 make 20 units, so the top lies 10 before the camera's z of 10.
  EXPECT_NEAR(u.top, 10 - 10, 1e-3f);
}

TEST(TerminalWindow, AClickOnACellIsThePixelTheCameraShowsItsGroundPointAt) {
  CameraView camera;
  camera.position = {0, 8, 10};
  camera.rotation = brennik::Quat::FromEulerDegrees({-38.66f, 0, 0});
  MapWindow w = WindowForCamera(camera, 80, 20);
  struct Case {
    const char* why;
    int32_t column, row;
    bool seen;
  };
  const std::vector<Case> cases = {
      {"the middle cell", 40, 10, true},
      {"left of the middle, further off", 10, 3, true},
      {"a near corner the view's narrow foot does not reach", 0, 19, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Vec2 pixel{-1, -1};
    ASSERT_EQ(PixelOfCell(camera, w, c.column, c.row, &pixel), c.seen);
    // A cell out of view has no pixel, so there is nothing to trace back.
    if (!c.seen) continue;
    // Back through the camera, the pixel's ray meets the ground in that cell.
    Vec3 a = ScreenToWorld(camera, pixel, 1), b = ScreenToWorld(camera, pixel, 2);
    // The share of the way from a to b, carried on past b, at which the height reaches 0. For the
    // middle ray a is about 7.38 high and b about 6.75, so t is about 11.8. The division holds as
    // long as the ray slopes down, which it does for the cells marked as seen.
    float t = a.y / (a.y - b.y);
    Vec3 ground{a.x + (b.x - a.x) * t, 0, a.z + (b.z - a.z) * t};
    int32_t column = -1, row = -1;
    ASSERT_TRUE(w.CellOf(ground, &column, &row));
    // Cells are compared, not points, so small rounding errors on the way there and back do not
    // matter.
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, c.row);
  }
}

}  // namespace
