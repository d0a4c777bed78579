#include "model/reasons.hpp"

#include <string>

#include "runtime/strings.hpp"

namespace orv::model {

bk::StringObject* ShortageText(bk::BkVm& vm, int32_t missing, int32_t unitLiteral) {
  std::u16string text;
  rt::AppendStringObject(text, Text(lit::ShortagePrefixText));
  rt::AppendInt32Text(text, missing);
  rt::AppendStringObject(text, Text(unitLiteral));
  return rt::FinishInterpolation(vm, text);
}

}  // namespace orv::model
