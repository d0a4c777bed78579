// The base library's StringBuilder as the VM holds it: an intrinsic object
// (kind 5, class kIntrinsicStringBuilder) whose payload owns a UTF-16 buffer.
// Native code appends to the buffer directly once it has checked the object.
#pragma once

#include <cstdint>
#include <string>

#include "brennik/bkscript/object.hpp"

namespace brennik::bkscript {

// The payload-kind byte of a string builder's payload. Distinct from the
// payload kinds of dates, time spans, tuples, nullables and type identities.
inline constexpr uint8_t kPayloadStringBuilder = 5;

struct StringBuilderPayload : IntrinsicPayload {
  StringBuilderPayload() { payloadKind = kPayloadStringBuilder; }
  std::u16string buffer;
};

// Whether the object is a string builder the VM made: kind, class and a
// payload of the builder's kind must all agree before the buffer is touched.
inline bool IsStringBuilder(const ObjectHeader* object) {
  if (object == nullptr || object->kind != kKindIntrinsic) return false;
  const auto* intrinsic = static_cast<const IntrinsicObject*>(object);
  return intrinsic->intrinsicClass == kIntrinsicStringBuilder && intrinsic->payload != nullptr &&
         intrinsic->payload->payloadKind == kPayloadStringBuilder;
}

// The buffer of an object that IsStringBuilder accepted.
inline std::u16string& StringBuilderPayloadBuffer(ObjectHeader* builder) {
  return static_cast<StringBuilderPayload*>(static_cast<IntrinsicObject*>(builder)->payload)->buffer;
}

}  // namespace brennik::bkscript
