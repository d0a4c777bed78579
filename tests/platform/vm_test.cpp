// The stand-in VM's own promises: static constructors run once, exceptions
// match their base types, calls test their receiver, values copy as values.
#include <gtest/gtest.h>

#include "brennik/bkscript/assembly_format.hpp"
#include "brennik/bkscript/vm.hpp"
#include "support/assembly_vm.hpp"

namespace bk = brennik::bkscript;
namespace fmt = brennik::bkscript::format;

namespace {

// An assembly of our own: a struct type, a class with a static
// constructor, and the exception types the tests raise.
std::string TinyAssembly() {
  // The order of the pushes fixes the numbers the tests use. Pair is type 0 and WithStatics type
  // 1; .cctor is method 0 and Work method 1; the external at position n is reached by the token n
  // | kExternalBit. A record put in between shifts the ones after it, and the tests have to
  // follow.
  fmt::AssemblyImage image;
  image.types.push_back({"Pair", "T", fmt::kNoToken, bk::kTypeValueType, 8, 4, 0, -1});
  image.types.push_back({"WithStatics", "T", fmt::kNoToken, 0, 0, 8, 0, 0});
  image.methods.push_back({1, ".cctor", bk::kMethodStaticConstructor | bk::kMethodStatic, 0});
  image.methods.push_back({1, "Work", 0, 0});
  image.externals.push_back({"System.Exception", fmt::kExternalType, 0, 0, 0});
  image.externals.push_back({"System.ArgumentException", fmt::kExternalType, 0, 0, 0});
  image.externals.push_back({"System.NullReferenceException", fmt::kExternalType, 0, 0, 0});
  image.externals.push_back({"System.ArgumentNullException::.ctor(System.String)", fmt::kExternalMember, 0, 1, 0});
  image.literals.push_back("héllo wörld");
  return fmt::WriteAssembly(image);
}

using TinyVm = orv::test::AssemblyVmTest<&TinyAssembly>;

// The invokers are plain functions without captures, so what they see and how they should behave
// pass through globals. These outlive a test; each test that installs CountingStaticConstructor
// sets the count and the flag first.
int g_cctorRuns = 0;
int g_nestedState = -1;
bool g_cctorRaises = false;

// The count goes up before the nested request and the raise comes last. A nested request that was
// not turned away would enter again and count more than once, and a failing run still counts as a
// run.
void CountingStaticConstructor(bk::BkVm& vm, const bk::Value*, int32_t, bk::Value* result) {
  ++g_cctorRuns;
  bk::RtType* self = vm.Type(1);
  g_nestedState = self->staticInitState;
  vm.RunStaticConstructor(self);  // a request from inside returns at once
  *result = {};
  if (g_cctorRaises) vm.Throw("System.InvalidOperationException", "static constructor failed");
}

// Packs the argument count and the first argument's tag into one number: one argument gives 100 +
// its tag, none gives 0. The caller can see from the result both that a receiver was passed and in
// which form.
void RecordingInvoker(bk::BkVm&, const bk::Value* args, int32_t count, bk::Value* result) {
  *result = bk::Value::Int32(count * 100 + (count > 0 ? args[0].tag : 0));
}

}  // namespace

// The count of 1 covers two promises: the second outer call finds the type done, and the request
// from inside the constructor finds it running. g_nestedState holds the state seen in mid-run.
TEST_F(TinyVm, StaticConstructorRunsOnceAndNotWhileRunning) {
  g_cctorRuns = 0;
  g_cctorRaises = false;
  bk::RtType* type = vm.Type(1);
  type->staticConstructor->invoker = &CountingStaticConstructor;
  vm.RunStaticConstructor(type);
  vm.RunStaticConstructor(type);
  EXPECT_EQ(g_cctorRuns, 1);
  EXPECT_EQ(g_nestedState, bk::kStaticInitRunning);
  EXPECT_EQ(type->staticInitState, bk::kStaticInitDone);
}

// A failed run must not leave the type marked done, or the next request would skip the
// constructor. Which lower state it falls back to is left open by the less-than test. The second
// call, with the raise turned off, is run number 2 and ends at done.
TEST_F(TinyVm, RaisingStaticConstructorStaysBelowDoneAndRunsAgain) {
  g_cctorRuns = 0;
  g_cctorRaises = true;
  bk::RtType* type = vm.Type(1);
  type->staticConstructor->invoker = &CountingStaticConstructor;
  EXPECT_THROW(vm.RunStaticConstructor(type), bk::BkThrow);
  EXPECT_LT(type->staticInitState, bk::kStaticInitDone);
  g_cctorRaises = false;
  vm.RunStaticConstructor(type);
  EXPECT_EQ(g_cctorRuns, 2);
  EXPECT_EQ(type->staticInitState, bk::kStaticInitDone);
}

TEST_F(TinyVm, ExceptionsMatchTheirOwnTypeAndBases) {
  // Positions in the externals of TinyAssembly, marked by the bit. Without the bit a token names a
  // type of the assembly itself, so the plain 0 in the last check below is Pair.
  const int32_t exception = 0 | bk::kExternalBit, argument = 1 | bk::kExternalBit, nullRef = 2 | bk::kExternalBit;
  bk::ObjectHeader* e = vm.NewException("System.ArgumentNullException", "key");
  EXPECT_TRUE(vm.ExceptionMatches(e, argument));
  EXPECT_TRUE(vm.ExceptionMatches(e, exception));
  EXPECT_FALSE(vm.ExceptionMatches(e, nullRef));
  EXPECT_FALSE(vm.ExceptionMatches(nullptr, exception));
  EXPECT_FALSE(vm.ExceptionMatches(e, 0)) << "a script type that is no exception";
}

TEST_F(TinyVm, RaisedExceptionsCarryTypeAndMessage) {
  try {
    vm.Throw("System.IndexOutOfRangeException", "Index was outside the bounds of the array.");
    FAIL();
  } catch (const bk::BkThrow& t) {
    EXPECT_EQ(vm.ExceptionTypeName(t.exception), "System.IndexOutOfRangeException");
    EXPECT_EQ(vm.ExceptionMessage(t.exception), "Index was outside the bounds of the array.");
  }
  // Constructed through the base library, as a script `throw new` does.
  bk::Value message = bk::Value::Object(vm.NewStringUtf8("key"));
  // Token 3 is the constructor among the externals. The message is its one argument, with no
  // receiver in front, and the new exception comes back as the result.
  bk::Value made = vm.CallExternalDirect(vm.External(3 | bk::kExternalBit), &message, 1, true, false);
  ASSERT_EQ(made.tag, bk::kTagObject);
  EXPECT_EQ(vm.ExceptionTypeName(made.AsObject()), "System.ArgumentNullException");
  EXPECT_EQ(vm.ExceptionMessage(made.AsObject()), "key");
  try {
    vm.ThrowObject(nullptr);
    FAIL();
  } catch (const bk::BkThrow& t) {
    EXPECT_EQ(vm.ExceptionTypeName(t.exception), "System.NullReferenceException");
  }
}

// The receiver travels as argument 0. A form that leads to no object must raise before the invoker
// runs; for a pointer, the pointee kind tells how to read what lies at the address.
TEST_F(TinyVm, CallsTestTheReceiverBeforeTheInvoker) {
  bk::RtMethod* work = vm.Method(1);
  work->invoker = &RecordingInvoker;
  bk::ObjectHeader* object = vm.NewInstance(vm.Type(1));
  bk::ObjectHeader* emptySlot = nullptr;
  bk::ObjectHeader* fullSlot = object;
  bk::Value nullValue = bk::Value::Null();
  bk::Value objectValue = bk::Value::Object(object);
  int32_t number = 7;
  struct Case {
    const char* why;
    bk::Value receiver;
    bool raises;
  } cases[] = {
      {"null", bk::Value::Null(), true},
      {"an integer is no object", bk::Value::Int32(5), true},
      {"a null pointer", bk::Value::Pointer(nullptr, bk::pointee::kObjectSlot), true},
      {"a pointer to an object slot that holds null", bk::Value::Pointer(&emptySlot, bk::pointee::kObjectSlot), true},
      {"a pointer to a null value", bk::Value::Pointer(&nullValue, bk::pointee::kWholeValue), true},
      {"a pointer to an integer holds no object", bk::Value::Pointer(&number, bk::pointee::kInt32), true},
      {"an object", bk::Value::Object(object), false},
      {"a pointer to a slot holding an object", bk::Value::Pointer(&fullSlot, bk::pointee::kObjectSlot), false},
      {"a pointer to a value holding an object", bk::Value::Pointer(&objectValue, bk::pointee::kWholeValue), false},
  };
  for (const auto& c : cases) {
    if (c.raises) {
      try {
        vm.Invoke(work, &c.receiver, 1);
        ADD_FAILURE() << c.why;
      } catch (const bk::BkThrow& t) {
        EXPECT_EQ(vm.ExceptionTypeName(t.exception), "System.NullReferenceException") << c.why;
      }
    } else {
      // The expected tag is that of the receiver as given. In the pointer cases it is the
      // pointer's own tag, so the test looks through the pointer but hands it on unchanged.
      EXPECT_EQ(vm.Invoke(work, &c.receiver, 1).AsInt32(), 100 + c.receiver.tag) << c.why;
    }
  }
  // The same holds for a delegate bound to no target.
  bk::DelegateObject* d = vm.NewDelegate(nullptr, work);
  EXPECT_THROW(vm.InvokeDelegate(d, nullptr, 0), bk::BkThrow);
  d->target = object;
  // No arguments are passed, yet one is counted: 1 * 100 plus the tag of the target.
  EXPECT_EQ(vm.InvokeDelegate(d, nullptr, 0).AsInt32(), 100 + bk::kTagObject) << "the target comes first";
  EXPECT_THROW(vm.InvokeDelegate(object, nullptr, 0), bk::BkThrow) << "not a delegate";
}

// The receiver is a real object, so the receiver test passes and the raise has to come from the
// missing invoker.
TEST_F(TinyVm, MethodWithoutBodyRaisesAClearException) {
  bk::Value receiver = bk::Value::Object(vm.NewInstance(vm.Type(1)));
  try {
    vm.CallResolved(vm.Method(1), &receiver, 1, false);
    FAIL();
  } catch (const bk::BkThrow& t) {
    EXPECT_EQ(vm.ExceptionTypeName(t.exception), "System.MissingMethodException");
    EXPECT_EQ(vm.ExceptionMessage(t.exception), "no native body for T.WithStatics::Work");
  }
}

TEST_F(TinyVm, StringsTravelAsUtf16AndComeBackAsUtf8) {
  EXPECT_EQ(vm.StringOf(bk::Value::Object(vm.Literal(0))), "héllo wörld");
  // U+1F600 does not fit one 16-bit unit, so the length is 1 + 2 + 1 = 4, and the way back must
  // join the pair into one character again.
  bk::StringObject* s = vm.NewString(u"a\U0001F600b");
  EXPECT_EQ(s->length, 4) << "a surrogate pair is two units";
  EXPECT_EQ(vm.StringOf(bk::Value::Object(s)), "a\U0001F600b");
  // Malformed text does not raise in either direction: the part that cannot be converted becomes
  // U+FFFD and its neighbours stay.
  EXPECT_EQ(vm.StringOf(bk::Value::Object(vm.NewString(u"x\xD800y"))), "x\uFFFDy") << "a lone surrogate";
  EXPECT_EQ(vm.StringOf(bk::Value::Object(vm.NewStringUtf8("\xFF" "ok"))), "\uFFFDok") << "a bad byte";
  EXPECT_EQ(vm.StringOf(bk::Value::Int32(3)), "");
  EXPECT_EQ(vm.StringOf(bk::Value::Object(vm.NewInstance(vm.Type(1)))), "") << "not a string";
}

TEST_F(TinyVm, InlineStructsCopyAsValues) {
  bk::ObjectHeader* pair = vm.NewInstance(vm.Type(0));
  EXPECT_EQ(pair->inlineStruct, 1);
  auto* data = reinterpret_cast<int32_t*>(bk::InstanceData(pair));
  data[0] = 7;
  data[1] = 9;
  bk::Value copy = vm.Copy(bk::Value::Object(pair));
  // An assert, because the next write goes through the copy; were it the same object, data[0]
  // would turn from 7 to 1.
  ASSERT_NE(copy.AsObject(), pair);
  reinterpret_cast<int32_t*>(bk::InstanceData(copy.AsObject()))[0] = 1;
  EXPECT_EQ(data[0], 7) << "the copy is its own value";

  bk::ObjectHeader* other = vm.NewInstance(vm.Type(0));
  EXPECT_TRUE(bk::AssignTupleCellInPlace(other, bk::Value::Object(pair)));
  EXPECT_EQ(reinterpret_cast<int32_t*>(bk::InstanceData(other))[1], 9);
  EXPECT_TRUE(bk::AssignTupleCellInPlace(other, bk::Value::Null()));
  EXPECT_EQ(reinterpret_cast<int32_t*>(bk::InstanceData(other))[1], 0) << "null assigns the default value";
  EXPECT_FALSE(bk::AssignTupleCellInPlace(other, bk::Value::Object(vm.NewInstance(vm.Type(1))))) << "another type";

  // Plain memory instead of an object: InlineStructStore writes the struct's bytes at the address,
  // so the room must cover the two int32 cells of Pair.
  int32_t stored[2] = {0, 0};
  bk::InlineStructStore(stored, vm.Type(0), bk::Value::Object(vm.NewBox(bk::Value::Object(pair), 0)));
  EXPECT_EQ(stored[1], 9) << "through a box";
  bk::InlineStructStore(stored, vm.Type(0), bk::Value::Int32(4));
  EXPECT_EQ(stored[1], 0) << "anything else stores zeros";
}

TEST_F(TinyVm, LoadThroughReadsEachPointeeKind) {
  int32_t i32 = -5;
  // Wider than 32 bits: a read that kept the low half would give 0.
  int64_t i64 = int64_t{1} << 40;
  float f = 1.5f;
  // The narrow values show the right widening: 200 read as signed would give -56 and 60000 would
  // give -5536, while -3 read as unsigned would give 253.
  uint8_t u8 = 200;
  int8_t i8 = -3;
  int16_t i16 = -300;
  uint16_t u16 = 60000;
  float vec[3] = {1, 2, 3};
  bk::Value whole = bk::Value::Int64(42);
  float vf[3] = {4, 5, 6};
  bk::Value vector = bk::Value::Vector(vf, 3);
  // The integer kinds below 32 bits come out as Int32 and a float as Float64. The expected number
  // is a double for all of them, which is exact even for 2^40.
  struct Case {
    uint8_t kind;
    void* address;
    uint8_t tag;
    double expect;
  } cases[] = {
      {bk::pointee::kInt32, &i32, bk::kTagInt32, -5},
      {bk::pointee::kInt64, &i64, bk::kTagInt64, static_cast<double>(i64)},
      {bk::pointee::kFloat32, &f, bk::kTagFloat64, 1.5},
      {bk::pointee::kUInt8, &u8, bk::kTagInt32, 200},
      {bk::pointee::kInt8, &i8, bk::kTagInt32, -3},
      {bk::pointee::kInt16, &i16, bk::kTagInt32, -300},
      {bk::pointee::kUInt16, &u16, bk::kTagInt32, 60000},
      {bk::pointee::kWholeValue, &whole, bk::kTagInt64, 42},
      {2, &vector, bk::kTagFloat64, 6},  // the third float of an inline vector
  };
  for (const auto& c : cases) {
    bk::Value v = bk::LoadThrough(bk::Value::Pointer(c.address, c.kind));
    EXPECT_EQ(v.tag, c.tag) << "kind " << int(c.kind);
    double got = v.tag == bk::kTagFloat64 ? v.AsDouble() : v.tag == bk::kTagInt64 ? double(v.AsInt64()) : v.AsInt32();
    EXPECT_EQ(got, c.expect) << "kind " << int(c.kind);
  }
  bk::Value v3 = bk::LoadThrough(bk::Value::Pointer(vec, bk::pointee::kVec3));
  EXPECT_EQ(v3.tag, bk::kTagVector);
  EXPECT_EQ(v3.sub, 3);
  EXPECT_EQ(v3.Floats()[2], 3.0f);
  // A raw pointer does not say what lies there, and a null one has nothing there; both raise
  // instead of being read.
  EXPECT_THROW(bk::LoadThrough(bk::Value::Pointer(&i32, bk::pointee::kRaw)), bk::BkThrow);
  EXPECT_THROW(bk::LoadThrough(bk::Value::Pointer(nullptr, bk::pointee::kInt32)), bk::BkThrow);
}

TEST(BkVmLoading, RefusesToLoadWhatItCannotRead) {
  bk::BkVm vm;
  std::string error;
  EXPECT_FALSE(vm.LoadAssembly("/nonexistent/Orvandel.Scripts.dll", &error));
  EXPECT_FALSE(error.empty());
  // The counts line announces one record, but the end follows at once. The load must fail and
  // leave no methods behind.
  EXPECT_FALSE(vm.LoadAssemblyBytes("bkasm\t1\ncounts\t1\t0\t0\t0\t0\nend\n", &error));
  EXPECT_TRUE(vm.methods.empty());
}

TEST(PoolMemory, AccountsEveryByte) {
  // The total is shared by the whole process, so the test compares with what was in use at its
  // start. It counts the sizes asked for, 100 + 28 = 128, without rounding up, and the same sizes
  // are given again at release.
  size_t before = bk::BkPoolBytesInUse();
  void* a = bk::BkPoolAlloc(100);
  void* b = bk::BkPoolAlloc(28);
  EXPECT_EQ(bk::BkPoolBytesInUse(), before + 128);
  EXPECT_EQ(static_cast<unsigned char*>(a)[99], 0) << "zeroed";
  bk::BkPoolFree(a, 100);
  bk::BkPoolFree(b, 28);
  EXPECT_EQ(bk::BkPoolBytesInUse(), before);
}

namespace {

// The collector reads a whole reference, or a whole tagged value, at every
// field of such a kind; a field too narrow for it is refused at load, or the
// collector would read past the object. Each width is tried on both sides.
TEST(VmLoad, AFieldNarrowerThanWhatItsKindHoldsIsRefused) {
  struct Case {
    const char* kind;
    int32_t size;
    bool loads;
    const char* why;
  };
  const Case cases[] = {
      {"value", 24, true, "a whole value"},
      {"value", 8, false, "a value in the room of a reference"},
      {"str", 8, true, "a whole reference"},
      {"obj:Holder", 4, false, "half a reference"},
      {"i32", 4, true, "no reference at all"},
  };
  for (const Case& c : cases) {
    fmt::AssemblyImage image;
    // Holder has room for 24 bytes, enough for the widest field tried, so the width of the field
    // decides and not the size of the type.
    image.types.push_back({"Holder", "T", fmt::kNoToken, 0, 24, 8, 0, -1});
    fmt::FieldRecord f;
    f.owner = 0;
    f.name = "Held";
    f.kind = c.kind;
    f.size = c.size;
    image.fields.push_back(f);
    bk::BkVm vm;
    std::string error;
    EXPECT_EQ(vm.LoadAssemblyBytes(fmt::WriteAssembly(image), &error), c.loads) << c.why << ": " << error;
  }
}

}  // namespace
