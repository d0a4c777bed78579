// The reflection records, the field text parser, the state bag, the data
// assets and the scripting exceptions; and the five small members that call
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "assembly/statics.hpp"
#include "bindings/body_cases.hpp"
#include "runtime/statics.hpp"

namespace orv {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
using api::CallArg;
using api::EngineCall;
using bk::Value;

namespace test {

// Builds the table of calls that checks the reflection methods. A row holds a description, the
// method, the arguments as its invoker takes them, the engine function it should reach (nullptr
// for none), the arguments that function should receive, the answer it gives, the value the script
// should get back, and further engine calls in order. The objects are made first, so a row can
// name the same object both as an argument and as an expectation.
std::vector<BodyCase> ReflectionCases(CaseWorld& w) {
  bk::BkVm& vm = w.host.vm();
  // Two different objects, so that with null there are three distinguishable references:
  // exchanging the fourth and fifth arguments of the type record, null and other, would break its
  // expected list.
  Value text = Value::Object(vm.NewStringUtf8("Orvandel.Scripts.GameDirector"));
  Value other = Value::Object(w.New(ty::Behaviour));
  bk::ObjectHeader* typeInfo = w.New(ty::ScriptTypeInfo);
  bk::ObjectHeader* fieldInfo = w.New(ty::ScriptFieldInfo);
  bk::ObjectHeader* connectable = w.New(ty::ScriptConnectableMethod);
  bk::ObjectHeader* signals = w.New(ty::ScriptSignalTable);
  bk::ObjectHeader* bag = w.New(ty::StateBag);
  bk::ObjectHeader* asset = w.New(ty::DataAsset);
  // The getter rows run no constructor, so the fields they read are filled here by hand. The
  // constructor's row for the same object passes the same text and other, so the getters' expected
  // results hold whichever row runs first.
  auto* loadFailure = static_cast<scr::DataAssetLoadException*>(w.New(ty::DataAssetLoadException));
  loadFailure->AssetPath = text.AsObject();
  loadFailure->LoadError = other.AsObject();
  auto* malformed = static_cast<scr::MalformedMessageException*>(w.New(ty::MalformedMessageException));
  malformed->RawMessage = other.AsObject();
  bk::ObjectHeader* scriptError = w.New(ty::ScriptError);
  bk::ObjectHeader* missing = w.New(ty::MissingScriptException);
  bk::ObjectHeader* context = w.New(ty::BrennikSynchronizationContext);
  // Marks an expected receiver as api::Self; ordinary object arguments in the same lists stay
  // plain Values.
  auto s = [](bk::ObjectHeader* o) { return api::Self{o}; };
  Value n = Value::Null();

  // In the field record the bounds go in as doubles and must arrive as 0.1f and 2.5f, the default
  // must stay Int64(-9), and the flag 42 must arrive as true. MigrateJson has a row for both
  // outcomes: an object result comes back as it is, kNotObject comes back as null. The registry's
  // row names its first engine call in the function column and the second in the last column.
  return {
      {"a type record: eight references, two integers unchanged, an object", meth::ScriptTypeInfo_ctor,
       {Value::Object(typeInfo), text, text, n, other, n, n, n, n, Value::Int32(0x501), Value::Int32(-1), n},
       "ScriptTypeInfo_ctor", {s(typeInfo), text, text, n, other, n, n, n, n, int32_t{0x501}, int32_t{-1}, n}, {}, {}},
      {"a field record: ranges narrowed, a plain default as it came, the bool as 1", meth::ScriptFieldInfo_ctor,
       {Value::Object(fieldInfo), text, Value::Int32(3), text, n, n, Value::Float64(0.1), Value::Float64(2.5), n, n,
        Value::Int64(-9), n, Value::Int32(42)},
       "ScriptFieldInfo_ctor",
       {s(fieldInfo), text, int32_t{3}, text, n, n, 0.1f, 2.5f, n, n, Value::Int64(-9), n, true}, {}, {}},
      {"a connectable method", meth::ScriptConnectableMethod_ctor, {Value::Object(connectable), text, n},
       "ScriptConnectableMethod_ctor", {s(connectable), text, n}, {}, {}},
      {"a signal table: five references in order", meth::ScriptSignalTable_ctor,
       {Value::Object(signals), other, n, n, other, n}, "ScriptSignalTable_ctor", {s(signals), other, n, n, other, n},
       {}, {}},
      {"the parser's static constructor asks for its object", meth::ScriptFieldParse_cctor, {}, "ScriptFieldParse_Inv", {},
       {}, {}},
      {"a state bag", meth::StateBag_ctor, {Value::Object(bag)}, "StateBag_ctor", {s(bag)}, {}, {}},
      {"the script factory's static constructor", meth::ScriptFactory_cctor, {}, "ScriptFactory_cctor", {}, {}, {}},
      {"the registries handed to the script factory, as an object", meth::ScriptFactory_UseRegistries, {other},
       "ScriptFactory_UseRegistries", {other}, {}, {}},
      {"no registries: tag 0, unchecked", meth::ScriptFactory_UseRegistries, {n}, "ScriptFactory_UseRegistries", {n},
       {}, {}},
      {"MigrateJson takes no VM and passes a negative integer unchanged", meth::DataAsset_MigrateJson,
       {Value::Object(asset), other, Value::Int32(-3)}, "DataAsset_MigrateJson", {s(asset), other, int32_t{-3}},
       CallArg(other), other},
      {"MigrateJson of a result that is no object gives null", meth::DataAsset_MigrateJson,
       {Value::Object(asset), n, Value::Int32(1)}, "DataAsset_MigrateJson", {s(asset), n, int32_t{1}},
       CallArg(kNotObject), n},
      {"the registry's static constructor: the cache, then the options", meth::DataAssetRegistry_cctor, {},
       "DataAssetRegistry_cache", {}, {}, {}, {EngineCall{"DataAssetRegistry_options", {}}}},
      {"a load failure", meth::DataAssetLoadException_ctor, {Value::Object(loadFailure), text, other},
       "DataAssetLoadException_ctor", {s(loadFailure), text, other}, {}, {}},
      {"a script error", meth::ScriptError_ctor, {Value::Object(scriptError)}, "ScriptError_ctor", {s(scriptError)}, {},
       {}},
      {"a missing script's 64-bit id bit for bit", meth::MissingScriptException_ctor,
       {Value::Object(missing), Value::Int64(static_cast<int64_t>(kTopBit)), text}, "MissingScriptException_ctor",
       {s(missing), kTopBit, text}, {}, {}},
      // the five that call nothing
      {"an empty method", meth::BrennikSynchronizationContext_OperationStarted, {Value::Object(context)}, nullptr, {}, {},
       n},
      {"the other empty method", meth::BrennikSynchronizationContext_OperationCompleted, {Value::Object(context)},
       nullptr, {}, {}, n},
      {"the first field", meth::DataAssetLoadException_get_AssetPath, {Value::Object(loadFailure)}, nullptr, {}, {},
       text},
      {"the second field", meth::DataAssetLoadException_get_LoadError, {Value::Object(loadFailure)}, nullptr, {}, {},
       other},
      {"the raw message", meth::MalformedMessageException_get_RawMessage, {Value::Object(malformed)}, nullptr, {}, {},
       other},
  };
}

}  // namespace test

namespace {

class ReflectionSupport : public ::testing::Test, public test::CaseWorld {
 protected:
  // Builds a field record with the given bounds, default value and last flag.
  std::vector<CallArg> FieldInfo(Value rangeMin, Value rangeMax, Value defaultValue, Value flag) {
    // FieldInfo runs several times within one test, so the log is emptied first; otherwise the
    // count below would exceed one and calls()[0] would belong to an earlier run.
    calls.log.Reset(true);
    // The receiver is slot 0, the bounds are slots 6 and 7, the default value is slot 10 and the
    // flag slot 12. The engine's argument list keeps these positions, which is why the tests read
    // args[6], args[7], args[10] and args[12].
    Value args[13] = {Value::Object(New(ty::ScriptFieldInfo)), {}, {}, {}, {}, {}, rangeMin, rangeMax, {}, {},
                      defaultValue, {}, flag};
    Value result;
    rt::MethodTable[meth::ScriptFieldInfo_ctor]->invoker(host.vm(), args, 13, &result);
    // An EXPECT, because ASSERT returns without a value and cannot stand in a function that
    // returns a vector. If no call was logged the result is empty, and the callers' check for 13
    // arguments stops them before they index it.
    EXPECT_EQ(calls.log.calls().size(), 1u);
    return calls.log.calls().empty() ? std::vector<CallArg>{} : calls.log.calls()[0].args;
  }
};

TEST_F(ReflectionSupport, NaNBoundsReachTheEngineAsFloatNaNs) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Both signs of NaN are tried. A NaN compares unequal even to itself, so the results are checked
  // with isnan instead of an equality.
  std::vector<CallArg> args = FieldInfo(Value::Float64(nan), Value::Float64(-nan), Value::Null(), Value::Int32(1));
  ASSERT_EQ(args.size(), 13u);
  // The kind is checked first: the bound must arrive as a float, already narrowed from the
  // script's double.
  EXPECT_EQ(args[6].kind(), CallArg::Kind::kFloat);
  EXPECT_TRUE(std::isnan(args[6].As<float>()));
  EXPECT_TRUE(std::isnan(args[7].As<float>()));
}

TEST_F(ReflectionSupport, TheLastFlagArrivesAsExactlyZeroOrOne) {
  struct Case {
    Value flag;
    // The value 256 has a zero low byte, so a flag cut down to eight bits before the test for zero
    // would turn false; -7 shows that a negative number counts as true.
    bool expected;
  } cases[] = {{Value::Int32(0), false}, {Value::Int32(1), true}, {Value::Int32(-7), true}, {Value::Int32(256), true}};
  for (const Case& c : cases) {
    std::vector<CallArg> args = FieldInfo(Value::Float64(0), Value::Float64(1), Value::Null(), c.flag);
    ASSERT_EQ(args.size(), 13u);
    EXPECT_EQ(args[12], CallArg(c.expected)) << c.flag.payload;
  }
}

TEST_F(ReflectionSupport, AStructDefaultReachesTheEngineAsACopy) {
  brennik::Vec3 start{1, 2, 3};
  bk::ObjectHeader* original = New(ty::Aabb);  // an inline struct held in the field list
  // The three floats fill the front of the instance's data; the first of them, 1, is the one read
  // back from the copy below.
  std::memcpy(bk::InstanceData(original), &start, sizeof start);
  std::vector<CallArg> args = FieldInfo(Value::Float64(0), Value::Float64(1), Value::Object(original), Value::Int32(1));
  ASSERT_EQ(args.size(), 13u);
  Value handed = args[10].As<Value>();
  ASSERT_EQ(handed.tag, bk::kTagObject);
  EXPECT_NE(handed.AsObject(), original) << "the engine gets its own copy";
  // A different object address alone would not prove that the data is separate. Overwriting the
  // original's first float with 99 and still reading 1 from the engine's object does.
  static_cast<float*>(bk::InstanceData(original))[0] = 99;
  EXPECT_EQ(static_cast<float*>(bk::InstanceData(handed.AsObject()))[0], 1.0f)
      << "changing the field list's value afterwards does not reach the engine";

  // A string or a plain number is handed on whole, sub-kind and extra word included.
  bk::ObjectHeader* text = host.vm().NewStringUtf8("7");
  Value vector = Value::Vector(&start.x, 3);
  // Comparing all four words shows that nothing is dropped. For the string, an equal payload also
  // means the same object is passed, unlike the struct above, which is copied.
  for (Value plain : {Value::Object(text), Value::Float32(0.5f), vector}) {
    std::vector<CallArg> got = FieldInfo(Value::Float64(0), Value::Float64(1), plain, Value::Int32(1));
    ASSERT_EQ(got.size(), 13u);
    Value v = got[10].As<Value>();
    EXPECT_EQ(v.tag, plain.tag);
    EXPECT_EQ(v.sub, plain.sub);
    EXPECT_EQ(v.payload, plain.payload);
    EXPECT_EQ(v.extra, plain.extra);
  }
}

TEST_F(ReflectionSupport, StaticConstructorsStoreTheEnginesObjectsOrNull) {
  bk::ObjectHeader* cache = New(ty::Behaviour);
  bk::ObjectHeader* parser = New(ty::Behaviour);
  // If the constructor left the slot alone on a non-object answer, this old reference would
  // survive and the check for nullptr would fail.
  rt::StaticSlot<st::DataAssetRegistry_options>() = cache;  // stale, to be replaced
  // The answers have to be in place before the constructors run, since those ask the engine during
  // the call. The options getter answers with the number 1, which is no object and must be stored
  // as null.
  calls.log.ProgramResult("DataAssetRegistry_cache", CallArg(Value::Object(cache)));
  calls.log.ProgramResult("DataAssetRegistry_options", CallArg(Value::Int32(1)));
  calls.log.ProgramResult("ScriptFieldParse_Inv", CallArg(Value::Object(parser)));
  Value result;
  // A static constructor has no receiver, so its invoker gets no argument array and a count of
  // zero.
  rt::MethodTable[meth::DataAssetRegistry_cctor]->invoker(host.vm(), nullptr, 0, &result);
  rt::MethodTable[meth::ScriptFieldParse_cctor]->invoker(host.vm(), nullptr, 0, &result);
  EXPECT_EQ(rt::StaticSlot<st::DataAssetRegistry_cache>(), cache);
  EXPECT_EQ(rt::StaticSlot<st::DataAssetRegistry_options>(), nullptr);
  EXPECT_EQ(rt::StaticSlot<st::ScriptFieldParse_Inv>(), parser);
}

}  // namespace
}  // namespace orv
