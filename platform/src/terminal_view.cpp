/*
 * Turns a 3D scene into a character map seen from above, with a legend and label texts, and turns
 * map cells back into screen pixels. WindowForCamera first chooses the patch of ground to show;
 * DrawScene then fills its cells, and PixelOfCell must get the same camera and window for a click
 * to land where the map shows it. The GlyphTable is the only state kept between drawings, so a
 * group keeps its character from frame to frame. Columns follow world x and rows follow world z,
 * both growing from the window's left and top.
 */
#include "brennik/terminal_view.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "brennik/engine.hpp"

namespace brennik {

namespace {

// The ground width shown when the camera's rays give no usable span.
constexpr float kFallbackWidth = 20.0f;

// Where the camera's ray through a pixel meets the ground plane, if it does
// in front of the camera.
std::optional<Vec3> GroundPoint(const CameraView& camera, Vec2 pixel) {
  // Two points on the same ray, at depths 1 and 2, give its direction.
  Vec3 a = ScreenToWorld(camera, pixel, 1.0f);
  Vec3 b = ScreenToWorld(camera, pixel, 2.0f);
  float dy = b.y - a.y;
  // The ray must start above the ground and go down. Written as negated comparisons so that NaN
  // fails as well.
  if (!(dy < 0.0f) || !(a.y > 0.0f)) return std::nullopt;
  // The number of steps from a to height 0: with a.y = 9 and b.y = 7, t is 4.5.
  float t = a.y / -dy;
  return Vec3{a.x + (b.x - a.x) * t, 0.0f, a.z + (b.z - a.z) * t};
}

bool IsDrawnOnMap(const GameObject& o) {
  return o.Find<UiControlComponent>() == nullptr && o.Find<CameraComponent3D>() == nullptr &&
         o.Find<LightComponent>() == nullptr && o.Find<ui::next::Canvas>() == nullptr;
}

// Visible controls of active, live objects, in reading order.
template <typename Pick>
std::vector<const GameObject*> ControlsInReadingOrder(const Scene& scene, Pick pick) {
  std::vector<const GameObject*> found;
  for (const auto& o : scene.objects()) {
    if (o->destroyed() || !o->active()) continue;
    const auto* c = o->Find<UiControlComponent>();
    if (c != nullptr && c->visible && pick(*c)) found.push_back(o.get());
  }
  // Sorted top to bottom, then left to right; controls at the same corner keep their scene order.
  std::stable_sort(found.begin(), found.end(), [](const GameObject* a, const GameObject* b) {
    const PixelRect& ra = a->Find<UiControlComponent>()->rect;
    const PixelRect& rb = b->Find<UiControlComponent>()->rect;
    return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
  });
  return found;
}

struct Footprint {
  float area;
  char glyph;
  int32_t c0, r0, c1, r1;  // the cells covered, inclusive
};

}  // namespace

// Prefers the group's own letters, upper case before lower: if "Tank" comes first it takes T, and
// "Tree" then gets t. Once every candidate is taken, further groups share '?', which is never
// marked as taken.
char GlyphTable::GlyphOf(const std::string& group) {
  for (const auto& [g, glyph] : glyphs_)
    if (g == group) return glyph;
  std::string tries;
  for (char c : group)
    if (std::isalpha(static_cast<unsigned char>(c))) {
      tries += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      tries += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  tries += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789*+=%&@$~^<>";
  char glyph = '?';
  for (char c : tries)
    if (taken_.find(c) == std::string::npos) {
      glyph = c;
      taken_ += c;
      break;
    }
  glyphs_.emplace_back(group, glyph);
  return glyph;
}

Vec3 MapWindow::CellCentre(int32_t column, int32_t row) const {
  return {left + (static_cast<float>(column) + 0.5f) * cellWidth, 0.0f,
          top + (static_cast<float>(row) + 0.5f) * cellDepth};
}

// The range is tested while the values are still floats, since converting NaN or a value too large
// for the integer is undefined. The outputs are written only on success.
bool MapWindow::CellOf(Vec3 world, int32_t* column, int32_t* row) const {
  float c = std::floor((world.x - left) / cellWidth);
  float r = std::floor((world.z - top) / cellDepth);
  if (!(c >= 0 && r >= 0 && c < static_cast<float>(columns) && r < static_cast<float>(rows))) return false;
  *column = static_cast<int32_t>(c);
  *row = static_cast<int32_t>(r);
  return true;
}

// The span is the ground distance between the view's left and right edges at mid-height. With a
// span of 20 and 80 columns a cell is 0.25 wide.
MapWindow WindowForCamera(const CameraView& camera, int32_t columns, int32_t rows) {
  MapWindow w;
  // At least one cell each way, which also keeps the division by the column count valid.
  w.columns = std::max(columns, 1);
  w.rows = std::max(rows, 1);
  float width = static_cast<float>(camera.viewport.width), height = static_cast<float>(camera.viewport.height);
  std::optional<Vec3> centre = GroundPoint(camera, {width / 2, height / 2});
  std::optional<Vec3> leftEdge = GroundPoint(camera, {0, height / 2});
  std::optional<Vec3> rightEdge = GroundPoint(camera, {width, height / 2});
  float span = kFallbackWidth;
  Vec3 middle{camera.position.x, 0, camera.position.z};
  // All three rays must meet the ground; otherwise the window is centred below the camera at the
  // fallback width.
  if (centre && leftEdge && rightEdge) {
    middle = *centre;
    float dx = rightEdge->x - leftEdge->x, dz = rightEdge->z - leftEdge->z;
    float across = std::sqrt(dx * dx + dz * dz);
    if (across > 0 && std::isfinite(across)) span = across;
  }
  w.cellWidth = span / static_cast<float>(w.columns);
  // Depth follows from the cell width, not from the view's height, so the map may show ground that
  // the camera does not.
  w.cellDepth = w.cellWidth * kCellAspect;
  w.left = middle.x - span / 2;
  w.top = middle.z - w.cellDepth * static_cast<float>(w.rows) / 2;
  return w;
}

// The first live main camera in scene order; whether its object is active is not asked.
const GameObject* MainCameraObject(const Scene& scene) {
  for (const auto& o : scene.objects())
    if (const auto* c = o->Find<CameraComponent3D>(); c != nullptr && c->isMain && !o->destroyed()) return o.get();
  return nullptr;
}

// "Tree_12" and "Tree-3" both give "Tree". A name made only of digits and separators, such as
// "42", stays whole so that no group is empty.
std::string NameGroup(const std::string& name) {
  std::string group;
  for (char c : name)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '_' && c != '-') group += c;
  return group.empty() ? name : group;
}

SceneDrawing DrawScene(const Scene& scene, const MapWindow& window, GlyphTable& glyphs) {
  SceneDrawing d;
  d.map.assign(static_cast<size_t>(window.rows), std::string(static_cast<size_t>(window.columns), ' '));
  std::vector<std::string> groups;
  std::vector<Footprint> drawn;
  for (const auto& o : scene.objects()) {
    if (o->destroyed() || !o->active() || !IsDrawnOnMap(*o)) continue;
    const Transform& t = o->transform;
    // A mirrored object has a negative scale but still covers ground.
    float sx = std::fabs(t.scale.x), sz = std::fabs(t.scale.z);
    if (const auto* mesh = o->Find<MeshRendererComponent>()) {
      sx *= std::fabs(mesh->size.x);
      sz *= std::fabs(mesh->size.z);
    }
    if (!std::isfinite(sx) || !std::isfinite(sz) || !std::isfinite(t.position.x) || !std::isfinite(t.position.z))
      continue;
    // The footprint's cells, clipped to the window; one that lies wholly
    // outside it is not drawn.
    auto cellX = [&](float x) { return std::floor((x - window.left) / window.cellWidth); };
    auto cellZ = [&](float z) { return std::floor((z - window.top) / window.cellDepth); };
    float c0 = cellX(t.position.x - sx / 2), c1 = cellX(t.position.x + sx / 2);
    float r0 = cellZ(t.position.z - sz / 2), r1 = cellZ(t.position.z + sz / 2);
    // An edge that falls exactly on a cell border does not reach the next cell.
    if (c1 > c0 && window.left + c1 * window.cellWidth >= t.position.x + sx / 2) c1 -= 1;
    // With top 0, depth 0.5 and an object from z 0 to 1, r1 comes out as 2 and drops to 1, so two
    // rows are filled. The r1 > r0 test leaves an object of no depth its one cell.
    if (r1 > r0 && window.top + r1 * window.cellDepth >= t.position.z + sz / 2) r1 -= 1;
    float cols = static_cast<float>(window.columns), rows = static_cast<float>(window.rows);
    if (c1 < 0 || r1 < 0 || c0 >= cols || r0 >= rows) continue;
    std::string group = NameGroup(o->name());
    // Asked for only after the clipping test, so objects outside the window use up no glyphs.
    char glyph = glyphs.GlyphOf(group);
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) {
      groups.push_back(group);
      d.legend.push_back({glyph, group});
    }
    // Clamped to the window before the conversion, so the fill loop needs no bounds checks.
    drawn.push_back({sx * sz, glyph, static_cast<int32_t>(std::max(c0, 0.0f)),
                     static_cast<int32_t>(std::max(r0, 0.0f)), static_cast<int32_t>(std::min(c1, cols - 1)),
                     static_cast<int32_t>(std::min(r1, rows - 1))});
  }
  // Large footprints are drawn first and small ones over them, so a crate stays visible on a
  // floor. Among equal areas the later object in the scene wins.
  std::stable_sort(drawn.begin(), drawn.end(), [](const Footprint& a, const Footprint& b) { return a.area > b.area; });
  for (const Footprint& f : drawn)
    for (int32_t r = f.r0; r <= f.r1; ++r)
      for (int32_t c = f.c0; c <= f.c1; ++c) d.map[static_cast<size_t>(r)][static_cast<size_t>(c)] = f.glyph;
  // A group whose glyph was wholly drawn over leaves the legend.
  std::erase_if(d.legend, [&](const LegendEntry& e) {
    for (const std::string& row : d.map)
      if (row.find(e.glyph) != std::string::npos) return false;
    return true;
  });
  for (const GameObject* o :
       ControlsInReadingOrder(scene, [](const UiControlComponent& c) { return c.kind == ControlKind::kLabel; })) {
    const std::string& text = o->Find<UiControlComponent>()->text;
    if (!text.empty()) d.labels.push_back({o->name(), text});
  }
  return d;
}

std::vector<ScreenButton> ScreenButtons(const Scene& scene) {
  std::vector<ScreenButton> buttons;
  for (const GameObject* o :
       ControlsInReadingOrder(scene, [](const UiControlComponent& c) { return c.kind == ControlKind::kButton; }))
    buttons.push_back({o->name(), o->Find<UiControlComponent>()->text});
  return buttons;
}

// Goes from the cell to the ground point at its centre, and from there to the screen. False when
// that point does not project or falls outside the viewport; the pixel is then left alone.
bool PixelOfCell(const CameraView& camera, const MapWindow& window, int32_t column, int32_t row, Vec2* pixel) {
  std::optional<Vec3> screen = WorldToScreen(camera, window.CellCentre(column, row));
  if (!screen) return false;
  if (!(screen->x >= 0 && screen->y >= 0 && screen->x < static_cast<float>(camera.viewport.width) &&
        screen->y < static_cast<float>(camera.viewport.height)))
    return false;
  *pixel = {screen->x, screen->y};
  return true;
}

}  // namespace brennik
