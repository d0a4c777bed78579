/*
 * Supplies the native side of the script base library: the built-in type table, exception and
 * delegate constructors, and the dictionary members. FindBaseMember turns an external member's
 * name into a function pointer, and the VM's values then pass through that function as an argument
 * array with a count. The functions check the count before they read, and report errors by
 * throwing script exceptions through the VM. Dictionary work itself is handed on to the VM.
 */
#include "base_library.hpp"

#include <cstring>
#include <string>

#include "brennik/bkscript/base_services.hpp"
#include "brennik/bkscript/state_bag.hpp"
#include "brennik/bkscript/intrinsics.hpp"
#include "brennik/bkscript/pointee_access.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript {

// FindBaseMember follows the parent names as a chain, for example DivideByZeroException,
// ArithmeticException, SystemException, Exception. Each parent must therefore be spelled exactly
// like the full name of another row; a misspelled one would end the walk early and leave the
// constructors below it unbound.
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
  // One function serves all exception types, so the type is cut from the bound name:
  // "System.FormatException::.ctor(System.String)" yields "System.FormatException".
  std::string_view name = ext.name;
  std::string typeName(name.substr(0, name.find("::")));
  // The parameterless constructor gives an exception with an empty message.
  std::string message = count > 0 ? vm.StringOf(args[0]) : std::string();
  return Value::Object(vm.NewException(typeName.c_str(), message));
}

// ---- dictionaries and the default comparer ----
//
// Dictionaries are intrinsic objects of the VM; one generic definition serves
// every instantiation, so the members are named by their open generic type:
//   System.Collections.Generic.EqualityComparer`1::get_Default()
//   System.Collections.Generic.Dictionary`2::.ctor()
//   System.Collections.Generic.Dictionary`2::.ctor(IEqualityComparer)
//   System.Collections.Generic.Dictionary`2::set_Item(TKey,TValue)
//   System.Collections.Generic.Dictionary`2::get_Item(TKey)
//   System.Collections.Generic.Dictionary`2::get_Count()
//   System.Collections.Generic.Dictionary`2::ContainsKey(TKey)
//   System.Collections.Generic.Dictionary`2::Remove(TKey)
//   System.Collections.Generic.Dictionary`2::Clear()
// Instance members take the dictionary first: a reference, or a managed
// pointer to a whole value or to an object slot.

void NeedArguments(BkVm& vm, int32_t count, int32_t needed) {
  // Callers read args straight after this check, so they rely on Throw not returning.
  if (count < needed) vm.Throw("System.ArgumentException", "too few arguments for a dictionary member");
}

// Finds the dictionary an instance member works on. Only the value's tag is tested, so an object
// of another kind gets through; the count member looks for the dictionary payload itself.
ObjectHeader* DictionaryReceiver(BkVm& vm, const Value* args, int32_t count) {
  NeedArguments(vm, count, 1);
  Value v = NullObjectAsNull(args[0]);
  // A pointer of these two kinds is followed once to the object it refers to. Pointers of other
  // kinds stay as they are and fail the tag test below, as null does.
  if (v.tag == kTagPointer && (v.sub == pointee::kWholeValue || v.sub == pointee::kObjectSlot))
    v = LoadPointee(v.AsAddress(), v.sub, nullptr);
  if (v.tag != kTagObject) vm.Throw("System.NullReferenceException", "Object reference not set to an instance of an object.");
  return v.AsObject();
}

Value ComparerGetDefault(BkVm& vm, const RtExternal&, const Value*, int32_t) {
  return Value::Object(vm.DefaultEqualityComparer());
}

Value DictionaryCtor(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  // Both constructor names bind here and the count tells them apart. The object is created here
  // and returned, so the first argument is the comparer and not a receiver.
  ObjectHeader* comparer = count > 0 ? ValueToObject(args[0]) : nullptr;
  return Value::Object(vm.NewDictionary(comparer));
}

Value DictionarySetItemMember(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  // The receiver is resolved before the full count is checked, so a null dictionary is reported
  // ahead of a missing key or value.
  ObjectHeader* d = DictionaryReceiver(vm, args, count);
  NeedArguments(vm, count, 3);
  vm.DictionarySet(d, args[1], args[2]);
  return Value::Null();
}

Value DictionaryGetItemMember(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  ObjectHeader* d = DictionaryReceiver(vm, args, count);
  NeedArguments(vm, count, 2);
  Value found;
  // The lookup's result decides between value and exception, so a key stored with a null value is
  // not mistaken for a missing one.
  if (!vm.DictionaryGet(d, args[1], &found))
    vm.Throw("System.Collections.Generic.KeyNotFoundException", "The given key was not present in the dictionary.");
  return found;
}

Value DictionaryCountMember(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  intr::DictPayload* p = intr::DictionaryPayloadOf(DictionaryReceiver(vm, args, count));
  if (p == nullptr) vm.Throw("System.InvalidCastException", "the object is not a dictionary");
  return Value::Int32(static_cast<int32_t>(p->entries.size()));
}

Value DictionaryContainsKeyMember(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  ObjectHeader* d = DictionaryReceiver(vm, args, count);
  NeedArguments(vm, count, 2);
  // No output slot is passed because only presence matters. Truth values go back to the script as
  // the integers 1 and 0.
  return Value::Int32(vm.DictionaryGet(d, args[1], nullptr) ? 1 : 0);
}

Value DictionaryRemoveMember(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  ObjectHeader* d = DictionaryReceiver(vm, args, count);
  NeedArguments(vm, count, 2);
  return Value::Int32(vm.DictionaryRemove(d, args[1]) ? 1 : 0);
}

Value DictionaryClearMember(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  vm.DictionaryClear(DictionaryReceiver(vm, args, count));
  return Value::Null();
}

// A delegate type's constructor as compiled code calls it: the target (null
// for a static method) and the method's index in the method table.
Value DelegateCtor(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  if (count < 2) vm.Throw("System.ArgumentException", "too few arguments for a delegate constructor");
  // The method index is accepted only as a 64-bit integer. Another tag gives null and ends in the
  // same exception as an index without a method.
  RtMethod* method = args[1].tag == kTagInt64 ? vm.Method(static_cast<int32_t>(args[1].AsInt64())) : nullptr;
  if (method == nullptr) vm.Throw("System.ArgumentException", "the delegate's method is no method of the assembly");
  ObjectHeader* target = ValueToObject(args[0]);
  // An instance method needs an object to run on, so the mistake is reported at construction and
  // not at the first call.
  if (!method->IsStatic() && target == nullptr)
    vm.Throw("System.ArgumentException", "Delegate to an instance method cannot have null 'this'.");
  // A target passed along with a static method is dropped, so such a delegate never carries one.
  return Value::Object(vm.NewDelegate(method->IsStatic() ? nullptr : target, method));
}

struct BaseMemberDef {
  const char* name;
  BaseLibraryFn fn;
};

// Names are compared as whole texts, parameter list included, so each overload needs a row of its
// own even where two share a function.
const BaseMemberDef kBaseMembers[] = {
    {"System.Collections.Generic.EqualityComparer`1::get_Default()", &ComparerGetDefault},
    {"System.Collections.Generic.Dictionary`2::.ctor()", &DictionaryCtor},
    {"System.Collections.Generic.Dictionary`2::.ctor(IEqualityComparer)", &DictionaryCtor},
    {"System.Collections.Generic.Dictionary`2::set_Item(TKey,TValue)", &DictionarySetItemMember},
    {"System.Collections.Generic.Dictionary`2::get_Item(TKey)", &DictionaryGetItemMember},
    {"System.Collections.Generic.Dictionary`2::get_Count()", &DictionaryCountMember},
    {"System.Collections.Generic.Dictionary`2::ContainsKey(TKey)", &DictionaryContainsKeyMember},
    {"System.Collections.Generic.Dictionary`2::Remove(TKey)", &DictionaryRemoveMember},
    {"System.Collections.Generic.Dictionary`2::Clear()", &DictionaryClearMember},
};

}  // namespace

// Looks for exact names first, in the table above, then the services, then the state bag, and only
// then tries the constructor patterns that cover many types. The flag is cleared at the start and
// set only together with ExceptionCtor, so callers can read it after any outcome, null included.
BaseLibraryFn FindBaseMember(std::string_view name, bool* isExceptionCtor) {
  *isExceptionCtor = false;
  for (const BaseMemberDef& m : kBaseMembers)
    if (name == m.name) return m.fn;
  if (BaseLibraryFn f = FindServiceMember(name)) return f;
  if (BaseLibraryFn f = FindStateBagMember(name)) return f;
  size_t sep = name.find("::");
  if (sep == std::string_view::npos) return nullptr;
  std::string_view type = name.substr(0, sep);
  std::string_view member = name.substr(sep + 2);
  // The type part is not looked at, because delegate types need no row in the built-in table; the
  // parameter list alone selects this constructor.
  if (member == ".ctor(System.Object,System.IntPtr)") return &DelegateCtor;
  // The built-in row is found first and its ancestors are then walked.
  // "System.FormatException::.ctor()" reaches System.Exception through System.SystemException and
  // binds, while "System.Object::.ctor()" has a row but runs out of parents, so the result is
  // null.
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
        // The parent is looked up by name on each step; a name without a row leaves null, which
        // ends the walk.
        for (int j = 0; j < kBuiltinTypeCount; ++j)
          if (std::strcmp(kBuiltinTypes[j].fullName, p) == 0) parent = kBuiltinTypes[j].parent;
        p = parent;
      }
    }
  }
  return nullptr;
}

}  // namespace brennik::bkscript
