// Argument types of the engine functions that script bindings call.
#pragma once

#include <cstdint>

#include "brennik/bkscript/object.hpp"
#include "brennik/bkscript/value.hpp"
#include "brennik/math.hpp"

namespace brennik::bkscript {
class BkVm;
}

namespace brennik::bkscript::api {

using brennik::Aabb;
using brennik::Color;
using brennik::Mat4;
using brennik::Quat;
using brennik::Vec2;
using brennik::Vec3;

// The script object of an instance member (the receiver).
struct Self {
  ObjectHeader* object = nullptr;
};

// The type argument of a member of a generic engine class.
struct TypeArg {
  RtType* type = nullptr;
  int32_t token = 0;
};

// A collision as the engine reports it; handed on unread.
struct CollisionInfo {
  uint64_t other = 0;
  float point[3] = {};
  float normal[3] = {};
  float impulse = 0;
  int32_t flags = 0;
};
static_assert(sizeof(CollisionInfo) == 40, "a collision record is 40 bytes");

}  // namespace brennik::bkscript::api
