// What the terminal front end shows of a scene, worked out without a
// terminal: the world seen from straight above around the point the main
// camera looks at, as a grid of glyphs, and beside it the texts of the labels
// and the buttons a player can press.
//
// Everything is read from the scene's active objects alone: their names,
// positions, scales, meshes and controls. Nothing here knows the game; a
// glyph stands for a group of objects whose names differ only in their
// numbers, and the legend says which.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennik/camera_projection.hpp"
#include "brennik/math.hpp"

namespace brennik {

class GameObject;
class Scene;

// The world rectangle a grid of cells shows, seen from above: x grows to the
// right, z grows down the grid, so the far side of a camera looking along -z
// is at the top.
struct MapWindow {
  float left = 0;        // world x of the grid's left edge
  float top = 0;         // world z of the grid's top edge
  float cellWidth = 1;   // world units across one cell
  float cellDepth = 1;   // world units down one cell
  int32_t columns = 0;
  int32_t rows = 0;

  // The world point on the ground plane (y = 0) at the centre of a cell.
  Vec3 CellCentre(int32_t column, int32_t row) const;
  // The cell a world point lies over; false when it lies outside the grid.
  bool CellOf(Vec3 world, int32_t* column, int32_t* row) const;
};

// A terminal cell is about twice as tall as it is wide: a cell covers twice
// as much ground down the grid as across it, so the map keeps its shape.
inline constexpr float kCellAspect = 2.0f;

// The window of `columns` by `rows` cells centred where the camera's middle
// pixel looks onto the ground plane, and as wide as the ground its middle
// row of pixels spans there. A camera that does not look down onto the
// ground is centred over its own position, 20 units wide.
MapWindow WindowForCamera(const CameraView& camera, int32_t columns, int32_t rows);

// The main camera of the scene's active objects, or null.
const GameObject* MainCameraObject(const Scene& scene);

struct LegendEntry {
  char glyph = ' ';
  std::string group;  // the objects' name with its numbers left out
};

// The glyph of each group of names, kept from frame to frame so that a
// group keeps its glyph while others come and go. A new group takes the
// first of its own letters (its first one upper case first) no group took
// before it; failing that, a sign of its own, and '?' when none is left.
class GlyphTable {
 public:
  char GlyphOf(const std::string& group);

 private:
  std::vector<std::pair<std::string, char>> glyphs_;
  std::string taken_ = " ";
};

struct LabelLine {
  std::string name;  // the label's object
  std::string text;
};

struct SceneDrawing {
  // `rows` texts of `columns` glyphs; a blank is ground no object covers.
  std::vector<std::string> map;
  // Every glyph the map shows, in the order the scene holds the groups; a
  // group whose objects are all drawn over is left out.
  std::vector<LegendEntry> legend;
  // The visible labels of active objects, as a player reads the screen:
  // top to bottom, then left to right; labels without a text are left out.
  std::vector<LabelLine> labels;
};

// Draws the scene's active objects into the window. An object covers the
// cells under its footprint: its mesh's size times its scale across x and z,
// or its scale alone when it has no mesh, and at least the cell it stands
// over. Larger footprints are drawn first, so what stands on the ground is
// drawn over it. Controls, cameras and lights are not drawn on the map.
SceneDrawing DrawScene(const Scene& scene, const MapWindow& window, GlyphTable& glyphs);

// The group an object's name belongs to: the name with its digits, and the
// signs that join numbers ('_', '-'), left out.
std::string NameGroup(const std::string& name);

struct ScreenButton {
  std::string name;  // the object's name
  std::string text;  // what the button reads, when it has a text
};

// The buttons of the current screen: the visible button controls of active
// objects, in reading order.
std::vector<ScreenButton> ScreenButtons(const Scene& scene);

// The engine pixel a click on a map cell stands for: the pixel at which the
// main camera shows the cell's ground point. False when the camera cannot
// see that point or lies outside the viewport.
bool PixelOfCell(const CameraView& camera, const MapWindow& window, int32_t column, int32_t row, Vec2* pixel);

}  // namespace brennik
