#include "base_library.hpp"

#include <cstring>
#include <string>

#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript {

const BuiltinTypeDef kBuiltinTypes[] = {
    {"System.Object", nullptr, 0},
    {"System.ValueType", "System.Object", 0},
    {"System.Enum", "System.ValueType", 0},
    {"System.String", "System.Object", 0},
    {"System.Delegate", "System.Object", 0},
    {"System.Exception", "System.Object", sizeof(ExceptionData)},
    {"System.SystemException", "System.Exception", sizeof(ExceptionData)},
    {"System.NullReferenceException", "System.SystemException", sizeof(ExceptionData)},
    {"System.IndexOutOfRangeException", "System.SystemException", sizeof(ExceptionData)},
    {"System.InvalidCastException", "System.SystemException", sizeof(ExceptionData)},
    {"System.ArithmeticException", "System.SystemException", sizeof(ExceptionData)},
    {"System.DivideByZeroException", "System.ArithmeticException", sizeof(ExceptionData)},
    {"System.OverflowException", "System.ArithmeticException", sizeof(ExceptionData)},
    {"System.NotSupportedException", "System.SystemException", sizeof(ExceptionData)},
    {"System.NotImplementedException", "System.SystemException", sizeof(ExceptionData)},
    {"System.InvalidOperationException", "System.SystemException", sizeof(ExceptionData)},
    {"System.ObjectDisposedException", "System.InvalidOperationException", sizeof(ExceptionData)},
    {"System.ArgumentException", "System.SystemException", sizeof(ExceptionData)},
    {"System.ArgumentNullException", "System.ArgumentException", sizeof(ExceptionData)},
    {"System.ArgumentOutOfRangeException", "System.ArgumentException", sizeof(ExceptionData)},
    {"System.FormatException", "System.SystemException", sizeof(ExceptionData)},
    {"System.MemberAccessException", "System.SystemException", sizeof(ExceptionData)},
    {"System.MissingMemberException", "System.MemberAccessException", sizeof(ExceptionData)},
    {"System.MissingMethodException", "System.MissingMemberException", sizeof(ExceptionData)},
    {"System.Collections.Generic.KeyNotFoundException", "System.SystemException", sizeof(ExceptionData)},
    {"System.OperationCanceledException", "System.SystemException", sizeof(ExceptionData)},
    {"System.IO.IOException", "System.SystemException", sizeof(ExceptionData)},
    {"System.Net.Http.HttpRequestException", "System.Exception", sizeof(ExceptionData)},
};
const int kBuiltinTypeCount = sizeof(kBuiltinTypes) / sizeof(kBuiltinTypes[0]);

namespace {

// "Type::.ctor(System.String)" and "Type::.ctor()" of every exception type.
Value ExceptionCtor(BkVm& vm, const RtExternal& ext, const Value* args, int32_t count) {
  std::string_view name = ext.name;
  std::string typeName(name.substr(0, name.find("::")));
  std::string message = count > 0 ? vm.StringOf(args[0]) : std::string();
  return Value::Object(vm.NewException(typeName.c_str(), message));
}

}  // namespace

BaseLibraryFn FindBaseMember(std::string_view name, bool* isExceptionCtor) {
  *isExceptionCtor = false;
  size_t sep = name.find("::");
  if (sep == std::string_view::npos) return nullptr;
  std::string_view type = name.substr(0, sep);
  std::string_view member = name.substr(sep + 2);
  if (member == ".ctor(System.String)" || member == ".ctor()") {
    for (int i = 0; i < kBuiltinTypeCount; ++i) {
      if (type != kBuiltinTypes[i].fullName) continue;
      // Only types below System.Exception construct exceptions.
      for (const char* p = kBuiltinTypes[i].fullName; p != nullptr;) {
        if (std::strcmp(p, "System.Exception") == 0) {
          *isExceptionCtor = true;
          return &ExceptionCtor;
        }
        const char* parent = nullptr;
        for (int j = 0; j < kBuiltinTypeCount; ++j)
          if (std::strcmp(kBuiltinTypes[j].fullName, p) == 0) parent = kBuiltinTypes[j].parent;
        p = parent;
      }
    }
  }
  return nullptr;
}

}  // namespace brennik::bkscript
