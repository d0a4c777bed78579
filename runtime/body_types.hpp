// Parameter and result types of native bodies beyond the plain scalars.
#pragma once

namespace orv::rt {

// A float32 parameter or result: carried as a double that holds a value
// already rounded to float32 (the invoker rounds; a result is rounded when it
// becomes a Value).
struct Float32 {
  double value = 0;
  constexpr Float32() = default;
  constexpr Float32(double v) : value(v) {}  // NOLINT: converts like a double
  constexpr operator double() const { return value; }  // NOLINT
};

// A struct passed by reference: the address of its data.
template <typename T>
struct Ref {
  T* address = nullptr;
  T& operator*() const { return *address; }
  T* operator->() const { return address; }
};

}  // namespace orv::rt
