// Reason texts that are assembled rather than taken whole from the literals.
#pragma once

#include "model/model.hpp"

namespace orv::model {

// "short by <amount><unit>": the shortage prefix, the missing amount as plain
// decimal text and the unit name of the stock that is short, as one string.
bk::StringObject* ShortageText(bk::BkVm& vm, int32_t missing, int32_t unitLiteral);

// The shortage of a price in a stock, or null when the stock covers it
// (equal is enough).
inline bk::StringObject* ShortageOf(bk::BkVm& vm, int32_t price, int32_t stock, int32_t unitLiteral) {
  return stock < price ? ShortageText(vm, Sub(price, stock), unitLiteral) : nullptr;
}

}  // namespace orv::model
