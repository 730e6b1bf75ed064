// Camera zones: how far the camera may travel sideways in each stage part and the portal hall, and
// the vertical limits of the zone the player stands in. Rewritten every stage update; the boss,
// rematch and final rooms write nothing and keep the values of the area played before.
#include <algorithm>
#include <cstddef>
#include <iterator>

#include "objects/objects.h"
#include "stage/stage.h"

namespace {

// From player cx >= x on: the view's top edge stays between top and bottom.
struct Zone {
  int x;
  int top;
  int bottom;
};

struct AreaCamera {
  int area;
  int min_x;
  int max_x;
  int top;  // limits left of the first zone
  int bottom;
  const Zone* zones;
  size_t zone_count;
};

// Some zones have a top limit below their bottom limit; they hold as they are.
constexpr Zone kZones0[] = {
    {6272, 256, 420}, {6656, 256, 292}, {8000, 256, 324}, {8512, 256, 356}, {9920, 160, 356},
    {11008, 256, 356}, {11392, 256, 324}, {11840, 256, 356}, {12160, 256, 324}, {12288, 256, 388},
    {16032, 192, 388}, {17600, 192, 324},
};
constexpr Zone kZones2[] = {
    {1504, 320, 452}, {2784, 160, 452}, {4800, 96, 452}, {7296, 96, 388}, {7936, 288, 388},
    {8608, 288, 292}, {8832, 256, 292}, {9344, 256, 324}, {9632, 256, 420}, {9728, 352, 420},
    {10976, 96, 420}, {11360, 96, 452}, {13088, 96, 420}, {14144, 32, 420}, {14752, 32, 452},
    {15584, 256, 452}, {16544, 256, 356}, {18080, 256, 452},
};
constexpr Zone kZones4[] = {
    {2528, 256, 452}, {5120, 96, 452}, {6400, 96, 260}, {6784, 0, 260}, {8192, 0, 452},
    {8468, 192, 452}, {12000, 224, 452}, {14400, 160, 452}, {16672, 64, 452},
};
constexpr Zone kZones6[] = {
    {2432, 256, 420}, {3008, 256, 452}, {3904, 256, 420}, {5184, 416, 452}, {6720, 320, 452},
    {6976, 320, 356}, {8064, 320, 452}, {9184, 192, 452}, {10208, 256, 452}, {11488, 384, 452},
    {12512, 64, 452}, {13440, 64, 292}, {14432, 160, 292}, {15712, 192, 292}, {16384, 160, 292},
    {16768, 160, 356}, {16832, 256, 356}, {17888, 32, 356}, {18016, 32, 36},
};
constexpr Zone kZones8[] = {
    {1856, 288, 356}, {2336, 288, 324}, {2976, 320, 324}, {4512, 256, 324}, {4608, 256, 260},
    {5280, 192, 260}, {5440, 192, 196}, {5792, 192, 356}, {6496, 416, 356}, {7200, 192, 356},
    {7648, 128, 356}, {7840, 128, 68}, {8672, 128, 196}, {8832, 128, 452}, {9440, 480, 452},
    {10176, 288, 452}, {10784, 288, 388}, {13184, 224, 388}, {13728, 224, 452}, {14688, 320, 452},
    {15232, 320, 292}, {15456, 224, 292}, {16000, 160, 292}, {16160, 160, 260}, {16512, 32, 260},
    {16736, 32, 196}, {17088, 0, 196}, {18144, 0, 68},
};
constexpr Zone kZones10[] = {
    {1760, 320, 356}, {2688, 352, 356}, {4384, 320, 356}, {5024, 320, 324}, {5504, 160, 324},
    {6304, 224, 324}, {6464, 224, 292}, {6496, 320, 292}, {6688, 288, 292}, {8278, 288, 132},
    {8288, 96, 132}, {9356, 96, 228}, {9728, 224, 228}, {10592, 224, 164}, {11136, 128, 164},
    {11520, 160, 164}, {11648, 160, 228}, {11936, 288, 228}, {13152, 160, 228}, {13472, 160, 196},
    {14848, 160, 260}, {15168, 64, 260}, {16256, 320, 260}, {17376, 64, 260}, {17568, 64, 228},
    {17920, 64, 196},
};
constexpr Zone kZones12[] = {
    {1280, 384, 420}, {1760, 288, 420}, {2592, 224, 420}, {2948, 224, 228}, {3744, 224, 452},
    {4064, 160, 452}, {5248, 160, 228}, {5888, 32, 228}, {6976, 32, 292}, {7488, 288, 292},
    {8288, 288, 356}, {8832, 320, 356}, {9728, 96, 356}, {10616, 96, 260}, {10752, 224, 260},
    {11808, 224, 324}, {12640, 32, 324}, {13632, 32, 292}, {14432, 256, 292}, {16288, 256, 324},
    {16800, 128, 324}, {17888, 128, 292}, {18592, 256, 292}, {18816, 256, 356}, {19584, 256, 324},
    {21376, 256, 260}, {21888, 192, 260}, {22176, 192, 164},
};
constexpr Zone kZones14[] = {
    {2720, 32, 420}, {3680, 32, 164},
};
// area 16: no zones
constexpr AreaCamera kAreaCameras[] = {
    {0, 128, 18288, 384, 420, kZones0, std::size(kZones0)},
    {2, 256, 18672, 320, 388, kZones2, std::size(kZones2)},
    {4, 192, 17104, 384, 452, kZones4, std::size(kZones4)},
    {6, 320, 18192, 384, 420, kZones6, std::size(kZones6)},
    {8, 224, 18512, 320, 356, kZones8, std::size(kZones8)},
    {10, 224, 18416, 352, 356, kZones10, std::size(kZones10)},
    {12, 32, 22576, 128, 420, kZones12, std::size(kZones12)},
    {14, 32, 3888, 640, 420, kZones14, std::size(kZones14)},
    {16, 96, 272, 64, 260, nullptr, 0},
};

const AreaCamera* camera_of(int area) {
  for (const AreaCamera& camera : kAreaCameras)
    if (camera.area == area) return &camera;
  return nullptr;
}

// The limits of the zone the player at cx stands in; some have the top below the bottom.
CameraRows limits_at(const AreaCamera& camera, float cx) {
  CameraRows out{camera.top, camera.bottom};
  for (size_t i = 0; i < camera.zone_count && static_cast<float>(camera.zones[i].x) <= cx; ++i)
    out = {camera.zones[i].top, camera.zones[i].bottom};
  return out;
}

}  // namespace

void update_camera_zones() {
  if (Area % 2 != 0 || Area > 16) return;
  if (const AreaCamera* camera = camera_of(Area)) {
    g_camera_min_x = camera->min_x;
    g_camera_max_x = camera->max_x;
    const CameraRows limits = limits_at(*camera, g_objects[0].cx);
    g_camera_top_limit = limits.top;
    g_camera_bottom_limit = limits.bottom;
  }
}

CameraColumns camera_columns(int area) {
  const AreaCamera* camera = camera_of(area);
  return camera ? CameraColumns{camera->min_x, camera->max_x} : CameraColumns{0, 0};
}

CameraRows camera_rows(int area, int player_x) {
  const AreaCamera* camera = camera_of(area);
  if (!camera) return {0, 0};
  const CameraRows limits = limits_at(*camera, static_cast<float>(player_x));
  return {std::min(limits.top, limits.bottom), std::max(limits.top, limits.bottom)};
}
