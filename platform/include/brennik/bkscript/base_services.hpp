// The base-library members a game calls for text conversions, the
// environment, the UTC clock and the log, named as the assembly's external
// records name them. Numbers arrive as plain values, texts as string
// objects; the out-argument of the try-parse is a managed pointer.
#pragma once

#include <string_view>

#include "brennik/bkscript/object.hpp"

namespace brennik::bkscript {

inline constexpr const char* kInt32ToText = "System.Convert::ToString(System.Int32)";
inline constexpr const char* kInt64ToText = "System.Convert::ToString(System.Int64)";
inline constexpr const char* kFloatToText = "System.Convert::ToString(System.Single)";
inline constexpr const char* kBoolToText = "System.Convert::ToString(System.Boolean)";
inline constexpr const char* kParseInt64 = "System.Int64::Parse(System.String)";
inline constexpr const char* kTryParseInt64 = "System.Int64::TryParse(System.String,System.Int64&)";
inline constexpr const char* kConcatTexts = "System.String::Concat(System.String[])";
inline constexpr const char* kEnvironmentValue = "System.Environment::GetEnvironmentVariable(System.String)";
inline constexpr const char* kUnixSecondsNow = "System.DateTimeOffset::UtcNowUnixSeconds()";
inline constexpr const char* kFloor = "System.Math::Floor(System.Double)";
inline constexpr const char* kLogLine = "System.Console::WriteLine(System.String)";
inline constexpr const char* kTrimText = "System.String::Trim()";
// A stored resource, a file under the program's folder: (name, buffer or
// null, capacity) fills up to capacity bytes of the buffer and answers the
// resource's whole length, -1 when there is none. A name that is absolute or
// climbs out of the folder names none.
inline constexpr const char* kReadResource = "Brennik.Resources::Read(System.String,System.Byte[],System.Int32)";
// (bytes, start, count) decoded as UTF-8 text.
inline constexpr const char* kUtf8GetString = "System.Text.Encoding::UTF8GetString(System.Byte[],System.Int32,System.Int32)";

// The member of that external name among the above, or null.
BaseLibraryFn FindServiceMember(std::string_view name);

}  // namespace brennik::bkscript
