// Reasons of the rule checks. A check finds its reason as a Refusal, plain
// numbers: the operations that run the check first only ask whether there
// is one, and the text is built only when the interface asks for it. Also
// the reason texts that are assembled rather than taken whole.
#pragma once

#include "model/model.hpp"

namespace orv::model {

struct Refusal {
  enum Form : uint8_t { kNone, kLiteral, kJoined, kShortage };
  Form form = kNone;
  int32_t literal = 0;  // the reason's literal; for a shortage the unit name
  int32_t detail = 0;   // joined: the literal after it; shortage: the missing amount

  explicit operator bool() const { return form != kNone; }

  static Refusal Of(int32_t literal) { return {kLiteral, literal, 0}; }
  static Refusal Joined(int32_t first, int32_t second) { return {kJoined, first, second}; }
  // The shortage of a price in a stock; none when the stock covers it (equal
  // is enough).
  static Refusal Short(int32_t price, int32_t stock, int32_t unitLiteral) {
    return stock < price ? Refusal{kShortage, unitLiteral, Sub(price, stock)} : Refusal{};
  }
};

// "short by <amount><unit>": the shortage prefix, the missing amount as plain
// decimal text and the unit name of the stock that is short, as one string.
bk::StringObject* ShortageText(bk::BkVm& vm, int32_t missing, int32_t unitLiteral);

// The refusal's text; the empty text when there is none.
bk::StringObject* TextOf(bk::BkVm& vm, const Refusal& refusal);

// The shortage of a price in a stock, or null when the stock covers it.
inline bk::StringObject* ShortageOf(bk::BkVm& vm, int32_t price, int32_t stock, int32_t unitLiteral) {
  return stock < price ? ShortageText(vm, Sub(price, stock), unitLiteral) : nullptr;
}

}  // namespace orv::model
