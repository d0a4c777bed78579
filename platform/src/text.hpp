// UTF-8 and UTF-16 conversion; ill-formed input becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace brennik::bkscript {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace brennik::bkscript
