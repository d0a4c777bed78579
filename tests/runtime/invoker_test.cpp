// How the VM's tagged values become a body's arguments and its result a
// tagged value again, and how delegates reach bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstring>
#include <limits>

#include "brennik/bkscript/assembly_format.hpp"
#include "runtime/calls.hpp"
#include "runtime/invoker.hpp"
#include "runtime/values.hpp"

namespace bk = brennik::bkscript;
namespace fmt = brennik::bkscript::format;
namespace rt = orv::rt;
using brennik::Vec3;

namespace {

// Plain two-field struct that Unpack can fill straight from instance data. Its layout and
// kTypeIndex must agree with the type the tests load at index 0: 8 bytes in all, with b at byte 4.
struct Pair {  // a script struct as the generator lays one out
  static constexpr int32_t kTypeIndex = 0;
  static constexpr bool kIsValueType = true;
  int32_t a;
  int32_t b;
};

template <typename T>
T Through(bk::BkVm& vm, const bk::Value& v) {
  return rt::Unpack<T>(vm, v);
}

}  // namespace

TEST(Invoker, UnpacksIntegersByTheParameterKind) {
  bk::BkVm vm;
  // No assembly is loaded here, so the type is borrowed from an exception the VM can make by
  // itself; the test needs some real object, not an exception as such.
  bk::ObjectHeader* object = vm.NewInstance(vm.NewException("System.Exception", "")->type);
  const int64_t objectBits = static_cast<int64_t>(reinterpret_cast<uintptr_t>(object));
  // One value is unpacked twice, so a row shows that the parameter type picks the conversion and
  // not the tag alone: 2^32 + 1 is 1 as int32 but whole as int64, and 1e300 stops at the end of
  // whichever range is asked for. A bare C++ cast of NaN or of an out-of-range double is
  // undefined, so those rows pin down results that Unpack has to produce itself.
  struct Case {
    const char* why;
    bk::Value v;
    int32_t asInt32;
    int64_t asInt64;
  } cases[] = {
      {"float64 truncates toward zero", bk::Value::Float64(-2.7), -2, -2},
      {"int64 keeps its low 32 bits for int32", bk::Value::Int64((int64_t{1} << 32) + 1), 1, (int64_t{1} << 32) + 1},
      {"int32 sign-extends", bk::Value::Int32(-1), -1, -1},
      {"an object is 0 as int32 and its raw bits as int64", bk::Value::Object(object), 0, objectBits},
      {"null is zero", bk::Value::Null(), 0, 0},
      {"NaN gives 0", bk::Value::Float64(std::nan("")), 0, 0},
      {"beyond the range gives its end", bk::Value::Float64(1e300), INT32_MAX, INT64_MAX},
      {"minus infinity gives the low end", bk::Value::Float64(-INFINITY), INT32_MIN, INT64_MIN},
      {"a vector is zero", bk::Value::Vector(std::array<float, 3>{1, 2, 3}.data(), 3), 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Through<int32_t>(vm, c.v), c.asInt32) << c.why;
    EXPECT_EQ(Through<int64_t>(vm, c.v), c.asInt64) << c.why;
  }
}

TEST(Invoker, UnpacksFloatsAndVectors) {
  bk::BkVm vm;
  // 2^24 + 1 is 16777217, which float32 cannot hold. It lies halfway between two float32 values
  // and rounds to the even one, 16777216.
  EXPECT_EQ(Through<rt::Float32>(vm, bk::Value::Int32((1 << 24) + 1)).value, 16777216.0) << "nearest float32";
  // The expected value is 0.1f widened back to double, which differs from the double 0.1; a
  // Float32 that kept full precision would fail here.
  EXPECT_EQ(Through<rt::Float32>(vm, bk::Value::Float64(0.1)).value, static_cast<double>(0.1f));
  EXPECT_EQ(Through<double>(vm, bk::Value::Float64(0.1)), 0.1) << "float64 is not narrowed";
  EXPECT_EQ(Through<rt::Float32>(vm, bk::Value::Object(vm.NewStringUtf8("x"))).value, 0.0);

  float f[3] = {1, 2, 3};
  bk::Value vector = bk::Value::Vector(f, 3);
  Vec3 direct = Through<Vec3>(vm, vector);
  Vec3 boxed = Through<Vec3>(vm, bk::Value::Object(vm.NewBox(vector, 0)));
  Vec3 none = Through<Vec3>(vm, bk::Value::Null());
  EXPECT_EQ(direct.z, 3);
  EXPECT_EQ(boxed.y, 2) << "a box holding a vector";
  EXPECT_EQ(none.x + none.y + none.z, 0) << "null gives zeros";
  // An identity quaternion has w = 1, so w is the one component that tells it apart from all
  // zeros.
  brennik::Quat q = Through<brennik::Quat>(vm, bk::Value::Int32(1));
  EXPECT_EQ(q.w, 0) << "zeros, not the identity";
}

TEST(Invoker, UnpacksStructsByValue) {
  bk::BkVm vm;
  std::string error;
  // One struct type of two int32 fields.
  ASSERT_TRUE(vm.LoadAssemblyBytes("bkasm\t1\ncounts\t1\t0\t0\t0\t0\nT\tPair\tT\t-1\t1\t8\t4\t0\t-1\nend\n", &error)) << error;
  bk::ObjectHeader* pair = vm.NewInstance(vm.Type(0));
  // Index 1 of the instance data read as int32 is byte offset 4, the place of Pair::b. Writing
  // there directly sets the field without relying on the unpacking under test.
  reinterpret_cast<int32_t*>(bk::InstanceData(pair))[1] = 42;
  EXPECT_EQ(Through<Pair>(vm, bk::Value::Object(pair)).b, 42);
  EXPECT_EQ(Through<Pair>(vm, bk::Value::Object(vm.NewBox(bk::Value::Object(pair), 0))).b, 42) << "through a box";
  EXPECT_EQ(Through<Pair>(vm, bk::Value::Int32(7)).b, 0) << "anything else gives zeros";
  // Unpack hands back a value, so writing 1 into the copy must leave the 42 in the VM's object
  // alone.
  Pair copy = Through<Pair>(vm, bk::Value::Object(pair));
  copy.b = 1;
  EXPECT_EQ(copy.b, 1);
  EXPECT_EQ(reinterpret_cast<int32_t*>(bk::InstanceData(pair))[1], 42) << "the body has its own copy";
}

// The rows compare the four raw fields of a value instead of reading it back through an accessor,
// so stray bits show up. An int32 of -1 must have the payload 0x00000000FFFFFFFF; a sign-extended
// payload has the same low 32 bits but fails.
TEST(Invoker, PacksResultsByTheResultKind) {
  bk::BkVm vm;
  struct Case {
    const char* why;
    bk::Value got;
    uint8_t tag, sub;
    uint64_t payload, extra;
  };
  // Packing a pointer must carry the address of the field itself, with the pointee kind in sub.
  // Each kind therefore gets a real variable whose address the rows can compare with the payload.
  int32_t field32 = 0;
  int64_t field64 = 0;
  float fieldF = 0;
  double fieldD = 0;
  Vec3 fieldV;
  uint8_t fieldB = 0;
  float third = 3.0f;
  uint32_t thirdBits;
  // memcpy reads the bits of a float without breaking the aliasing rules, as a cast pointer would.
  std::memcpy(&thirdBits, &third, 4);
  float one = 1.0f, two = 2.0f;
  uint32_t oneBits, twoBits;
  std::memcpy(&oneBits, &one, 4);
  std::memcpy(&twoBits, &two, 4);
  // A float32 result travels as a float64, so the expected payload is 0.1 rounded to float first
  // and then widened. The 1 in sub is what sets it apart from an ordinary float64.
  double narrowed = static_cast<double>(0.1f);
  uint64_t narrowedBits;
  std::memcpy(&narrowedBits, &narrowed, 8);
  auto addr = [](void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); };
  Case cases[] = {
      {"bool true is int32 1", rt::Pack<int32_t>(vm, 1), bk::kTagInt32, 0, 1, 0},
      {"negative int32 is zero-extended", rt::Pack<int32_t>(vm, -1), bk::kTagInt32, 0, 0xFFFFFFFFu, 0},
      {"int64", rt::Pack<int64_t>(vm, -2), bk::kTagInt64, 0, static_cast<uint64_t>(-2), 0},
      {"float32 rounds and is marked", rt::Pack<rt::Float32>(vm, rt::Float32(0.1)), bk::kTagFloat64, 1, narrowedBits, 0},
      {"null object is null", rt::Pack<bk::ObjectHeader*>(vm, nullptr), bk::kTagNull, 0, 0, 0},
      {"Vec3: x low, y high, z in extra", rt::Pack<Vec3>(vm, Vec3{1, 2, 3}), bk::kTagVector, 3,
       (uint64_t{twoBits} << 32) | oneBits, thirdBits},
      {"int32 field", rt::Pack<int32_t*>(vm, &field32), bk::kTagPointer, 0x40, addr(&field32), 0},
      {"int64 field", rt::Pack<int64_t*>(vm, &field64), bk::kTagPointer, 'A', addr(&field64), 0},
      {"float32 field", rt::Pack<float*>(vm, &fieldF), bk::kTagPointer, 'B', addr(&fieldF), 0},
      {"float64 field", rt::Pack<double*>(vm, &fieldD), bk::kTagPointer, 'C', addr(&fieldD), 0},
      {"Vec3 field", rt::Pack<Vec3*>(vm, &fieldV), bk::kTagPointer, 'F', addr(&fieldV), 0},
      {"bool field, one byte", rt::Pack<uint8_t*>(vm, &fieldB), bk::kTagPointer, 'I', addr(&fieldB), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.tag, c.tag) << c.why;
    EXPECT_EQ(c.got.sub, c.sub) << c.why;
    EXPECT_EQ(c.got.payload, c.payload) << c.why;
    EXPECT_EQ(c.got.extra, c.extra) << c.why;
  }
}

namespace {

int g_calls = 0;
// The third argument of Sum has no part in its result, so it is recorded here for the test to
// check.
int64_t g_lastWide = 0;

// A body takes the VM, then the object if it is an instance body, then its parameters. Here a and
// b show in the result and c in g_lastWide, so a wrong conversion or a shifted argument becomes
// visible.
int32_t Sum(bk::BkVm&, bk::ObjectHeader* self, int32_t a, rt::Float32 b, int64_t c) {
  ++g_calls;
  g_lastWide = c;
  return a + static_cast<int32_t>(b.value * 10);
}

void Nothing(bk::BkVm&) { ++g_calls; }

}  // namespace

TEST(Invoker, CallsTheBodyWithUnpackedArgumentsAndIgnoresTheCount) {
  bk::BkVm vm;
  bk::ObjectHeader* self = vm.NewStringUtf8("self");
  // Element 0 is the receiver and the parameters start at 1. Each of them arrives with a tag other
  // than the one its parameter suggests: 5.9 truncates to 5, the int 2 becomes 2.0 and the int32
  // -7 widens to int64.
  bk::Value args[4] = {bk::Value::Object(self), bk::Value::Float64(5.9), bk::Value::Int32(2), bk::Value::Int32(-7)};
  // The same four values are passed with counts that are too small, negative and too large. Invoke
  // reads as many values as the body's signature asks for, so the count is no bounds check: the
  // caller must supply a long enough array.
  for (int32_t count : {4, 0, -3, 1000}) {
    bk::Value result;
    rt::Invoke<&Sum, rt::kInstance>(vm, args, count, &result);
    EXPECT_EQ(result.tag, bk::kTagInt32);
    EXPECT_EQ(result.AsInt32(), 25) << "5 + 2.0 * 10, count " << count;
    EXPECT_EQ(g_lastWide, -7);
  }
  // Starting from 9 means that a result left untouched would fail the null check below.
  bk::Value result = bk::Value::Int32(9);
  rt::Invoke<&Nothing, rt::kStatic>(vm, nullptr, 0, &result);
  EXPECT_EQ(result.tag, bk::kTagNull) << "no result is null";
}

TEST(Invoker, ObjectArgumentIsFoundThroughPointers) {
  bk::BkVm vm;
  bk::ObjectHeader* o = vm.NewStringUtf8("o");
  bk::ObjectHeader* slot = o;
  bk::Value whole = bk::Value::Object(o);
  bk::Value wholeInt = bk::Value::Int32(3);
  int32_t scalar = 5;
  float fv[2] = {1, 2};
  bk::Value vector = bk::Value::Vector(fv, 2);
  // The object is found directly, through a slot holding an object pointer, or through a whole
  // value that holds an object. The other rows give nullptr instead of raising, and the null
  // address must not be followed.
  struct Case {
    const char* why;
    bk::Value v;
    bk::ObjectHeader* expect;
  } cases[] = {
      {"tag 4", bk::Value::Object(o), o},
      {"object slot", bk::Value::Pointer(&slot, bk::pointee::kObjectSlot), o},
      {"whole value holding an object", bk::Value::Pointer(&whole, bk::pointee::kWholeValue), o},
      {"whole value holding an int", bk::Value::Pointer(&wholeInt, bk::pointee::kWholeValue), nullptr},
      {"a scalar", bk::Value::Pointer(&scalar, bk::pointee::kInt32), nullptr},
      {"a float of an inline vector", bk::Value::Pointer(&vector, 1), nullptr},
      {"a null pointer", bk::Value::Pointer(nullptr, bk::pointee::kObjectSlot), nullptr},
      {"an int", bk::Value::Int32(1), nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::UnboxObjectArgument(c.v), c.expect) << c.why;
  // A raw pointee differs from the scalar rows: it raises rather than reporting that there is no
  // object.
  EXPECT_THROW(rt::UnboxObjectArgument(bk::Value::Pointer(&scalar, bk::pointee::kRaw)), bk::BkThrow);
}

bk::ObjectHeader* g_receivedObject = nullptr;
// Looks up the receiver with the same function the test calls directly, so the two results can be
// compared by address.
void ReceivingInvoker(bk::BkVm&, const bk::Value* args, int32_t, bk::Value* result) {
  g_receivedObject = rt::UnboxObjectArgument(args[0]);
  *result = bk::Value::Int32(1);
}

// The VM refuses a receiver with the null-reference exception before the
// invoker runs, so it must refuse exactly the pointers in which the invoker
// would find no object, whatever the pointee kind says the target is.
TEST(Invoker, TheVmPassesAReceiverExactlyWhenTheInvokerFindsAnObject) {
  bk::BkVm vm;
  std::string error;
  fmt::AssemblyImage image;
  image.types.push_back({"Thing", "T", fmt::kNoToken, 0, 8, 8, 0, -1});
  image.methods.push_back({0, "Work", 0, 0});
  ASSERT_TRUE(vm.LoadAssemblyBytes(fmt::WriteAssembly(image), &error)) << error;
  bk::RtMethod* work = vm.Method(0);
  ASSERT_NE(work, nullptr);
  // The method record exists only once the assembly is loaded, and Method returns the VM's own
  // record, so the invoker set here is the one vm.Invoke runs.
  work->invoker = &ReceivingInvoker;
  bk::ObjectHeader* object = vm.NewInstance(vm.Type(0));
  // Building from a real object keeps the object tag while only the payload is zeroed, which gives
  // a different value from the plain null in the table below.
  bk::Value nullObject = bk::Value::Object(object);
  nullObject.payload = 0;  // as a slot asked for an object address holds it
  float fv[4] = {1, 2, 3, 4};
  struct Target {
    const char* why;
    bk::Value held;
  } targets[] = {
      {"a value holding an object", bk::Value::Object(object)},
      {"a value holding a null object reference", nullObject},
      {"a null value", bk::Value::Null()},
      {"an integer", bk::Value::Int32(7)},
      {"a float vector", bk::Value::Vector(fv, 4)},
  };
  for (const Target& t : targets) {
    // The kind is one byte, so the loop covers every value it can take, including those without a
    // named constant.
    for (int kind = 0; kind < 256; ++kind) {
      if (kind == bk::pointee::kRaw || kind == bk::pointee::kStruct) continue;  // they raise, or copy, in the invoker
      // A fresh copy for each kind keeps one round from affecting the next. The receiver holds its
      // address, so it must stay alive until Invoke returns.
      bk::Value target = t.held;
      bk::Value receiver = bk::Value::Pointer(&target, static_cast<uint8_t>(kind));
      bk::ObjectHeader* found = rt::UnboxObjectArgument(receiver);
      // Cleared each round, otherwise an object left from the round before could satisfy the
      // comparison below.
      g_receivedObject = nullptr;
      bool refused = false;
      try {
        vm.Invoke(work, &receiver, 1);
      } catch (const bk::BkThrow&) {
        refused = true;
      }
      // The check runs both ways. An integer seen as a whole value holds no object, so Invoke must
      // throw; an object seen the same way is found, so Invoke must go through and hand over that
      // very object.
      EXPECT_EQ(refused, found == nullptr) << t.why << ", kind " << kind;
      if (!refused) {
        EXPECT_EQ(g_receivedObject, found) << t.why << ", kind " << kind;
      }
    }
  }
}

// The results are compared as addresses, which shows that a struct reference points at the
// original storage and not at a copy. Such a pointer is good only as long as the value, box or
// instance it leads into.
TEST(Invoker, StructReferenceFindsDataOrRaises) {
  bk::BkVm vm;
  std::string error;
  ASSERT_TRUE(vm.LoadAssemblyBytes("bkasm\t1\ncounts\t1\t0\t0\t0\t0\nT\tPair\tT\t-1\t1\t8\t4\t0\t-1\nend\n", &error));
  bk::ObjectHeader* pair = vm.NewInstance(vm.Type(0));
  int32_t data[2] = {};
  float fv[3] = {1, 2, 3};
  bk::Value vector = bk::Value::Vector(fv, 3);
  bk::Value holdsPair = bk::Value::Object(pair);
  bk::BoxObject* boxedVector = vm.NewBox(vector, 0);
  bk::Value args[] = {vector};
  EXPECT_EQ(rt::UnboxRefArgument(vm, bk::Value::Pointer(data, bk::pointee::kStruct)), data);
  EXPECT_EQ(rt::UnboxRefArgument(vm, bk::Value::Pointer(&vector, bk::pointee::kWholeValue)), vector.Floats());
  EXPECT_EQ(rt::UnboxRefArgument(vm, bk::Value::Pointer(&holdsPair, bk::pointee::kWholeValue)), bk::InstanceData(pair));
  EXPECT_EQ(rt::UnboxRefArgument(vm, args[0]), args[0].Floats()) << "the argument's own floats";
  EXPECT_EQ(rt::UnboxRefArgument(vm, bk::Value::Object(pair)), bk::InstanceData(pair));
  EXPECT_EQ(rt::UnboxRefArgument(vm, bk::Value::Object(boxedVector)), boxedVector->value.Floats());
  // The box holds a reference to the pair, so the lookup goes one step further than for the boxed
  // vector and ends at the pair's own data.
  EXPECT_EQ(rt::UnboxRefArgument(vm, bk::Value::Object(vm.NewBox(holdsPair, 0))), bk::InstanceData(pair));
  bk::Value wholeNull = bk::Value::Null();
  // A struct reference needs real storage behind it, so each of these must raise instead of
  // yielding a null pointer, unlike the object lookup above.
  for (const bk::Value& bad : {bk::Value::Null(), bk::Value::Int32(3), bk::Value::Pointer(nullptr, bk::pointee::kStruct),
                               bk::Value::Pointer(&wholeNull, bk::pointee::kWholeValue),
                               bk::Value::Object(vm.NewStringUtf8("no struct"))}) {
    try {
      rt::UnboxRefArgument(vm, bad);
      // Without this a call that returned normally would let the test pass.
      ADD_FAILURE() << "tag " << int(bad.tag);
    } catch (const bk::BkThrow& t) {
      EXPECT_EQ(vm.ExceptionTypeName(t.exception), "System.NullReferenceException");
    }
  }
}

// Equal hashes let a delegate call the body directly with C++ arguments, so shapes that are called
// differently must not share one. Float32 and double differ for that reason, though both travel as
// float64 values.
TEST(SignatureHash, EqualShapesShareAHashAndOthersDoNot) {
  constexpr int32_t intTwo = rt::ShapeHash<rt::kInstance, int32_t, int32_t, int32_t>();
  EXPECT_EQ(intTwo, (rt::ShapeHash<rt::kInstance, int32_t, int32_t, int32_t>()));
  EXPECT_NE(intTwo, (rt::ShapeHash<rt::kStatic, int32_t, int32_t, int32_t>())) << "with or without an object";
  EXPECT_NE(intTwo, (rt::ShapeHash<rt::kInstance, int64_t, int32_t, int32_t>())) << "another result";
  EXPECT_NE(intTwo, (rt::ShapeHash<rt::kInstance, int32_t, int32_t, rt::Float32>())) << "another parameter";
  EXPECT_NE((rt::ShapeHash<rt::kInstance, void, rt::Float32>()), (rt::ShapeHash<rt::kInstance, void, double>()));
  EXPECT_EQ((rt::ShapeHash<rt::kInstance, void, bk::StringObject*>()),
            (rt::ShapeHash<rt::kInstance, void, bk::ObjectHeader*>()))
      << "every reference unpacks alike";
  // The hash taken from the function covers the result and the script parameters only; the VM and
  // the object do not appear as parameters in the matching shape.
  EXPECT_EQ((rt::SignatureHash<&Sum, rt::kInstance>()),
            (rt::ShapeHash<rt::kInstance, int32_t, int32_t, rt::Float32, int64_t>()));
}

namespace {

int g_direct = 0;
int g_packed = 0;

int32_t Twice(bk::BkVm&, bk::ObjectHeader* self, int32_t x) {
  ++g_direct;
  return 2 * x;
}
int32_t Thrice(bk::BkVm&, int32_t x) {
  ++g_direct;
  return 3 * x;
}

// The decrement here and the increment in the body cancel out, so a packed call ends with g_direct
// 0 and g_packed 1, and a direct call with 1 and 0.
template <auto Body, bool HasSelf>
void CountingInvoker(bk::BkVm& vm, const bk::Value* args, int32_t count, bk::Value* result) {
  ++g_packed;
  --g_direct;  // the body below counts itself; only the packed path is counted here
  rt::Invoke<Body, HasSelf>(vm, args, count, result);
}

// Builds a method record by hand, so a test can pair a body with any hash or flags without loading
// it from an assembly.
bk::RtMethod Method(bk::Invoker invoker, void* body, int32_t hash, uint32_t flags) {
  bk::RtMethod m;
  m.invoker = invoker;
  m.body = body;
  m.signatureHash = hash;
  m.flags = flags;
  return m;
}

}  // namespace

TEST(DelegateCall, DirectWhenTheShapeMatchesElseThroughTheVm) {
  bk::BkVm vm;
  std::string error;
  // Holder becomes type 0, a reference type, and Pair type 1, a value type; the targets below
  // depend on that order.
  ASSERT_TRUE(vm.LoadAssemblyBytes(
      "bkasm\t1\ncounts\t2\t0\t0\t0\t0\nT\tHolder\tT\t-1\t0\t0\t8\t0\t-1\nT\tPair\tT\t-1\t1\t8\t4\t0\t-1\nend\n", &error));
  bk::RtMethod twice = Method(&CountingInvoker<&Twice, rt::kInstance>, reinterpret_cast<void*>(&Twice),
                              rt::SignatureHash<&Twice, rt::kInstance>(), 0);
  bk::RtMethod thrice = Method(&CountingInvoker<&Thrice, rt::kStatic>, reinterpret_cast<void*>(&Thrice),
                               rt::SignatureHash<&Thrice, rt::kStatic>(), bk::kMethodStatic);
  bk::RtMethod twiceOddHash = twice;
  // Flipping one bit is certain to give another hash, while the body and the invoker still work.
  // The call must therefore fall back to the packed path and still return 14.
  twiceOddHash.signatureHash ^= 1;
  bk::ObjectHeader* holder = vm.NewInstance(vm.Type(0));
  bk::ObjectHeader* valueTarget = vm.NewInstance(vm.Type(1));
  // A matching hash is not enough for a direct call. Thrice has no object parameter, so when it is
  // bound to a target the call goes through the VM, which still gives 3 * 7 = 21.
  struct Case {
    const char* why;
    bk::ObjectHeader* target;
    bk::RtMethod* method;
    int32_t expect;
    bool direct;
  } cases[] = {
      {"instance target, matching shape", holder, &twice, 14, true},
      {"static target, matching shape", nullptr, &thrice, 21, true},
      {"shape differs", holder, &twiceOddHash, 14, false},
      {"a value-type target", valueTarget, &twice, 14, false},
      {"a static method bound to a target", holder, &thrice, 21, false},
  };
  for (const auto& c : cases) {
    g_direct = g_packed = 0;
    // The argument is spelled as int32_t because its type has to match the parameter in the body's
    // shape.
    int32_t got = rt::CallDelegate<int32_t>(vm, vm.NewDelegate(c.target, c.method), int32_t{7});
    EXPECT_EQ(got, c.expect) << c.why;
    EXPECT_EQ(g_direct, c.direct ? 1 : 0) << c.why;
    EXPECT_EQ(g_packed, c.direct ? 0 : 1) << c.why;
  }
  // A null and an object that is no delegate end in the same message. The cast gives both list
  // elements one type, without which the loop would not compile.
  for (bk::ObjectHeader* notADelegate : {static_cast<bk::ObjectHeader*>(nullptr), holder}) {
    try {
      rt::CallDelegate<int32_t>(vm, notADelegate, int32_t{1});
      ADD_FAILURE();
    } catch (const bk::BkThrow& t) {
      EXPECT_EQ(vm.ExceptionMessage(t.exception), "delegate invoke on null");
    }
  }
}
