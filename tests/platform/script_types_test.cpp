// The engine's side of script-type registration: the delegate constructors
// of the base library and what a ScriptTypeInfo record keeps.
#include <gtest/gtest.h>

#include <string>

#include "assembly/ids.hpp"
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/script_types.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "runtime/calls.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;

// What goes into the constructor and what should come out. When expectMethod is -1, keepsTarget is
// not looked at, since no delegate is made.
struct DelegateCase {
  const char* why;
  bool withTarget;
  bk::Value method;
  int32_t expectMethod;  // -1: refused
  bool keepsTarget;
};

TEST(DelegateConstructors, BindTheTargetAndTheMethodOfTheIndexOrRefuse) {
  EngineHost host;
  bk::BkVm& vm = host.vm();
  // An instance of the class that owns the instance method below, so it is a fitting target for
  // it.
  bk::ObjectHeader* holder = vm.NewInstance(rt::TypeTable[ty::GameRegistryLambdaHolder]);
  const int32_t instanceMethod = meth::GameRegistryLambdaHolder_CreateGameDirector;
  const int32_t staticMethod = meth::GameDirectorReflection_CaptureState;
  // The valid indices run from 0 to kMethodCount - 1, so kMethodCount is the first one past the
  // end. The last case uses a good index and a good target and differs from the first only in the
  // integer's width, which alone must get it refused.
  const DelegateCase cases[] = {
      {"an instance method on its target", true, bk::Value::Int64(instanceMethod), instanceMethod, true},
      {"a static method without a target", false, bk::Value::Int64(staticMethod), staticMethod, false},
      {"a static method drops a target it is given", true, bk::Value::Int64(staticMethod), staticMethod, false},
      {"an instance method needs its target", false, bk::Value::Int64(instanceMethod), -1, false},
      {"an index past the method table", false, bk::Value::Int64(kMethodCount), -1, false},
      {"a negative index", false, bk::Value::Int64(-1), -1, false},
      {"the index must come as a 64-bit integer", true, bk::Value::Int32(instanceMethod), -1, false},
  };
  for (const DelegateCase& c : cases) {
    SCOPED_TRACE(c.why);
    // The target comes first and the method index second. A missing target is passed as a null
    // value, not left out, so the count stays 2.
    bk::Value args[2] = {c.withTarget ? bk::Value::Object(holder) : bk::Value::Null(), c.method};
    bk::Value made;
    std::string raised = Raised(vm, [&] { made = rt::CallExternal(vm, ext::ScriptFactoryDelegate_New, args, 2, true); });
    if (c.expectMethod < 0) {
      // A refusal is an argument exception for the script. Nothing was assigned to made, so the
      // loop must move on before reading it.
      EXPECT_EQ(raised.rfind("System.ArgumentException", 0), 0u) << raised;
      continue;
    }
    ASSERT_EQ(raised, "no exception");
    // The cast itself checks nothing, so the kind is compared below to show that the object really
    // is a delegate.
    auto* d = static_cast<bk::DelegateObject*>(bk::ValueToObject(made));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, bk::kKindDelegate);
    // The delegate holds the table's own entry and not the index, so the pointers can be compared.
    EXPECT_EQ(d->method, rt::MethodTable[c.expectMethod]);
    // For a static method null is expected even when holder was passed in: the target is dropped,
    // not kept unused.
    EXPECT_EQ(d->target, c.keepsTarget ? holder : nullptr);
  }
}

TEST(ScriptTypeRecords, KeepWhatTheConstructorAndTheSettersWereGiven) {
  EngineHost host;
  // Has to exist before the setters run, since the call counts at the end are read from its log.
  RecordedCalls calls;
  bk::BkVm& vm = host.vm();
  bk::ObjectHeader* record = vm.NewInstance(rt::TypeTable[ty::ScriptTypeInfo]);
  // The factory and the capture delegate wrap the same method but are two objects. Comparing
  // pointers therefore shows whether the constructor put each in its own slot.
  bk::ObjectHeader* factory = vm.NewDelegate(nullptr, rt::MethodTable[meth::GameDirectorReflection_CaptureState]);
  bk::ObjectHeader* capture = vm.NewDelegate(nullptr, rt::MethodTable[meth::GameDirectorReflection_CaptureState]);
  bk::ObjectHeader* fields = vm.NewArray(bk::kSlotObject, ty::ScriptFieldInfo, 0);
  bk::ObjectHeader* signals = vm.NewInstance(rt::TypeTable[ty::ScriptSignalTable]);
  auto text = [&](const char* t) { return bk::Value::Object(vm.NewStringUtf8(t)); };
  bk::Value n = bk::Value::Null();
  // The instance above was made without running a constructor, so this call is what fills it. The
  // arguments passed as n are the parts a type may lack.
  api::ScriptTypeInfo_ctor(vm, api::Self{record}, text("A.B"), text("B"), bk::Value::Object(factory),
                           bk::Value::Object(fields), n, n, bk::Value::Object(capture), n, 0x501, 0, n);
  bk::ScriptTypeRecord r;
  ASSERT_TRUE(bk::ReadScriptTypeRecord(vm, record, &r));
  EXPECT_EQ(r.qualifiedName, "A.B");
  EXPECT_EQ(r.shortName, "B");
  EXPECT_EQ(r.factory, factory);
  EXPECT_EQ(r.fields, fields);
  EXPECT_EQ(r.captureState, capture);
  // A delegate passed as null must read back as nullptr, so that a reader can test for it before
  // calling.
  EXPECT_EQ(r.setFieldFromText, nullptr);
  EXPECT_EQ(r.hookMask, 0x501u);
  // Neither setter has run yet: a base name that was not given reads as an empty text, and the
  // signal table as null.
  EXPECT_EQ(r.baseTypeName, "");
  EXPECT_EQ(r.signals, nullptr);
  api::ScriptTypeInfo_set_BaseTypeName(vm, api::Self{record}, text("Base"));
  api::ScriptTypeInfo_set_Signals(vm, api::Self{record}, bk::Value::Object(signals));
  // r is a copy made at the time of reading, so the record has to be read again before the
  // setters' values show.
  ASSERT_TRUE(bk::ReadScriptTypeRecord(vm, record, &r));
  EXPECT_EQ(r.baseTypeName, "Base");
  EXPECT_EQ(r.signals, signals);
  EXPECT_EQ(calls.log.CallsOf("ScriptTypeInfo_set_BaseTypeName").size(), 1u);
  EXPECT_EQ(calls.log.CallsOf("ScriptTypeInfo_set_Signals").size(), 1u);
  // The reader checks the class of what it is given and answers false for another class or for
  // null, without raising. Callers have to test the result before using r.
  EXPECT_FALSE(bk::ReadScriptTypeRecord(vm, signals, &r)) << "another class is no record";
  EXPECT_FALSE(bk::ReadScriptTypeRecord(vm, nullptr, &r));
}

}  // namespace
}  // namespace orv::test
