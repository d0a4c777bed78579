/*
 * Builds a refusal's text from its numbers, passing a single literal through and assembling the
 * joined and shortage forms on each call.
 */
#include "model/reasons.hpp"

#include <string>

#include "runtime/strings.hpp"

namespace orv::model {

bk::StringObject* ShortageText(bk::BkVm& vm, int32_t missing, int32_t unitLiteral) {
  std::u16string text;
  // No separators are added, so any spacing must come from the literals.
  rt::AppendStringObject(text, Text(lit::ShortagePrefixText));
  rt::AppendInt32Text(text, missing);
  rt::AppendStringObject(text, Text(unitLiteral));
  return rt::FinishInterpolation(vm, text);
}

bk::StringObject* TextOf(bk::BkVm& vm, const Refusal& refusal) {
  switch (refusal.form) {
    case Refusal::kLiteral: return Text(refusal.literal);
    case Refusal::kJoined: return rt::ConcatStrings2(vm, Text(refusal.literal), Text(refusal.detail));
    // Here detail is the amount: price 6 against stock 4 gives 2.
    case Refusal::kShortage: return ShortageText(vm, refusal.detail, refusal.literal);
    default: return Allowed();
  }
}

}  // namespace orv::model
