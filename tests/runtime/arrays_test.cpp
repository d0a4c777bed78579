// Array element access: checks and their texts, narrow integer widths, the
// one-way turn to tagged storage, element addresses (also across that turn
// and for kinds the element cannot hold in place), packed pointers, and the
// write barrier on the array.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/assembly_format.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/arrays.hpp"
#include "support/assembly_vm.hpp"
#include "support/raised.hpp"

namespace bk = brennik::bkscript;
namespace fmt = brennik::bkscript::format;
namespace rt = orv::rt;

namespace {

// Script types of the assembly below, by token.
constexpr int32_t kPair = 0;     // struct { i32 a; i32 b; }
// Tokens of script types are positions in image.types, in the order ArrayAssembly pushes them. A
// type inserted there in the middle would shift the ones after it.
constexpr int32_t kWide = 1;     // struct of 16 bytes
constexpr int32_t kHolder = 2;   // struct { obj o; }
constexpr int32_t kThing = 3;    // class
constexpr int32_t kMode = 4;     // enum
constexpr int32_t kVector3 = 5;  // struct of three floats
// Base-library element types.
constexpr int32_t kByte = 0 | bk::kExternalBit;
// These count through image.externals separately from the script types; kExternalBit keeps token 1
// here apart from kWide.
constexpr int32_t kSByte = 1 | bk::kExternalBit;
constexpr int32_t kUInt16 = 2 | bk::kExternalBit;
constexpr int32_t kInt16 = 3 | bk::kExternalBit;
constexpr int32_t kInt32 = 4 | bk::kExternalBit;
constexpr int32_t kString = 5 | bk::kExternalBit;
constexpr int32_t kSingle = 6 | bk::kExternalBit;

// Builds the assembly the fixture loads. The type records give flags and sizes but no field list,
// so the tests read and write instance data as raw bytes of the sizes declared here.
std::string ArrayAssembly() {
  fmt::AssemblyImage image;
  image.types.push_back({"Pair", "T", fmt::kNoToken, bk::kTypeValueType, 8, 4, 0, -1});
  image.types.push_back({"Wide", "T", fmt::kNoToken, bk::kTypeValueType, 16, 8, 0, -1});
  image.types.push_back({"Holder", "T", fmt::kNoToken, bk::kTypeValueType, 8, 8, 0, -1});
  image.types.push_back({"Thing", "T", fmt::kNoToken, 0, 8, 8, 0, -1});
  // Mode carries the value type flag as well as the enum flag. Because of the former its arrays
  // get struct storage, which the slot kind test near the end relies on.
  image.types.push_back({"Mode", "T", fmt::kNoToken, bk::kTypeValueType | bk::kTypeEnum, 4, 4, 0, -1});
  image.types.push_back({"Vector3", "T", fmt::kNoToken, bk::kTypeValueType, 12, 4, 3, -1});
  // The five integer records share the int32 slot kind. Their arrays still differ in element size,
  // from one byte to four, so the width has to come from the type behind the token.
  image.externals.push_back({"System.Byte", fmt::kExternalType, bk::kSlotInt32, 0, 0});
  image.externals.push_back({"System.SByte", fmt::kExternalType, bk::kSlotInt32, 0, 0});
  image.externals.push_back({"System.UInt16", fmt::kExternalType, bk::kSlotInt32, 0, 0});
  image.externals.push_back({"System.Int16", fmt::kExternalType, bk::kSlotInt32, 0, 0});
  image.externals.push_back({"System.Int32", fmt::kExternalType, bk::kSlotInt32, 0, 0});
  image.externals.push_back({"System.String", fmt::kExternalType, bk::kSlotObject, 0, 0});
  image.externals.push_back({"System.Single", fmt::kExternalType, bk::kSlotFloat32, 0, 0});
  return fmt::WriteAssembly(image);
}

// Fixture with a VM that has the assembly above loaded, plus helpers that go through the checked
// int access or through raw instance bytes.
struct Arrays : orv::test::AssemblyVmTest<&ArrayAssembly> {
  // Fills the array through the checked store, so values are narrowed as the token declares: 300
  // given for a byte array is held as 44. An empty list gives an array of length zero.
  bk::ArrayObject* Ints(int32_t token, std::vector<int32_t> values) {
    bk::ArrayObject* a = vm.NewArray(bk::kSlotInt32, token, static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) rt::ArrayStoreInt(vm, a, static_cast<int32_t>(i), values[i]);
    return a;
  }
  // Uses checked loads instead of looking at the bytes, so it works the same before and after an
  // array turns tagged.
  std::vector<int32_t> Read(bk::ArrayObject* a) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < rt::ArrayLength(vm, a); ++i) out.push_back(rt::ArrayLoadInt(vm, a, i));
    return out;
  }
  // Writes both fields in one copy. The 8 bytes match the size declared for Pair; a changed record
  // needs a change here too.
  bk::ObjectHeader* PairOf(int32_t a, int32_t b) {
    bk::ObjectHeader* p = vm.NewInstance(vm.Type(kPair));
    int32_t fields[2] = {a, b};
    std::memcpy(bk::InstanceData(p), fields, sizeof fields);
    return p;
  }
  // Takes the address of instance data holding at least 8 bytes, as Pair does. The copy avoids
  // reading the memory through a pointer of another type.
  static std::vector<int32_t> PairFields(const void* data) {
    int32_t f[2];
    std::memcpy(f, data, sizeof f);
    return {f[0], f[1]};
  }
};

const std::string kNullArray = "System.NullReferenceException: array access on null";
// One text serves a negative index, an index equal to the count and an empty array.
const std::string kOutOfRange = "System.IndexOutOfRangeException: Index was outside the bounds of the array.";
// Address kinds outside the known range get this text as well; see the kinds 8 and -1 further
// down.
const std::string kFloat32Slot = "System.NotSupportedException: a managed pointer to a float32 inside a tagged slot";

// Gives the double nearest to what a float32 element can keep: 0.5 comes back unchanged, 1.1 comes
// back slightly larger.
double Float32Of(double d) { return static_cast<double>(static_cast<float>(d)); }

}  // namespace

// ---- checks ----

TEST_F(Arrays, EveryAccessChecksTheArrayThenTheIndexAndWritesNothingOnFailure) {
  bk::ArrayObject* three = Ints(kInt32, {7, 8, 9});
  bk::ArrayObject* empty = vm.NewArray(bk::kSlotInt32, kInt32, 0);
  // A string is a real heap object that is not an array. It must be refused like null, and it
  // doubles as the reference for the object store below.
  bk::ObjectHeader* notArray = vm.NewStringUtf8("abc");
  using Access = std::function<void(bk::ObjectHeader*, int32_t)>;
  // Each operation is wrapped to take any object and an index, so that the same failing cases run
  // against all six.
  struct Op {
    const char* name;
    Access access;
  } ops[] = {
      {"load int", [&](bk::ObjectHeader* a, int32_t i) { rt::ArrayLoadInt(vm, a, i); }},
      {"store int", [&](bk::ObjectHeader* a, int32_t i) { rt::ArrayStoreInt(vm, a, i, 1); }},
      {"load object", [&](bk::ObjectHeader* a, int32_t i) { rt::ArrayLoadObject(vm, a, i); }},
      {"store object", [&](bk::ObjectHeader* a, int32_t i) { rt::ArrayStoreObject(vm, a, i, notArray); }},
      {"store checked", [&](bk::ObjectHeader* a, int32_t i) { rt::ArrayStoreIntChecked(vm, a, i, 1, 8); }},
      {"address", [&](bk::ObjectHeader* a, int32_t i) { rt::ArrayElementAddress(vm, a, i, rt::kAddressInt64, nullptr, 0); }},
  };
  // The index cases sit on both edges of the valid range. INT32_MIN is there for a bounds check
  // that does arithmetic on the index before comparing.
  struct Case {
    const char* why;
    bk::ObjectHeader* array;
    int32_t index;
    std::string raised;
  } cases[] = {
      {"null array", nullptr, 0, kNullArray},
      {"an object that is no array", notArray, 0, kNullArray},
      {"index -1", three, -1, kOutOfRange},
      {"index == count", three, 3, kOutOfRange},
      {"the lowest index", three, INT32_MIN, kOutOfRange},
      {"index 0 of an empty array", empty, 0, kOutOfRange},
  };
  for (const auto& op : ops) {
    for (const auto& c : cases) {
      // The null and non-array cases use index 0, so their text shows that the array itself was
      // refused and not the index.
      EXPECT_EQ(Raised([&] { op.access(c.array, c.index); }), c.raised) << op.name << ": " << c.why;
    }
    // A new array for each operation, because the object store and the int64 address turn an int32
    // array tagged. Index 2 of three is the last one allowed.
    EXPECT_EQ(Raised([&] { op.access(Ints(kInt32, {1, 2, 3}), 2); }), "no exception") << op.name << ": the last index";
  }
  EXPECT_EQ(Read(three), (std::vector<int32_t>{7, 8, 9})) << "failed checks wrote nothing";
  // The object store and the int64 address would convert this array if they did so before checking
  // the index.
  EXPECT_TRUE(three->storage.isTyped) << "and converted nothing";
  EXPECT_EQ(Raised([&] { rt::ArrayLength(vm, nullptr); }), kNullArray);
  EXPECT_EQ(rt::ArrayLength(vm, empty), 0);
  // Compares just the start of the text: rfind with position 0 finds a match at the very beginning
  // or not at all.
  EXPECT_EQ(Raised([&] { vm.NewArray(bk::kSlotInt32, kInt32, -1); }).rfind("System.OverflowException", 0), 0u);
}

// ---- narrow integers ----

TEST_F(Arrays, NarrowElementsWrapToTheirDeclaredWidthWithoutTouchingNeighbours) {
  // Storing keeps the low bits and loading extends them by the declared sign: 200 as i8 is 200 -
  // 256 = -56, and 70000 as u16 is 70000 - 65536 = 4464.
  struct Case {
    const char* why;
    int32_t token;
    int32_t stored, reads;
    uint32_t bytes;
  } cases[] = {
      {"u8 keeps the low 8 bits", kByte, 300, 44, 1},
      {"u8 of -1", kByte, -1, 255, 1},
      {"i8 sign-extends", kSByte, 200, -56, 1},
      {"u16 keeps the low 16 bits", kUInt16, 70000, 4464, 2},
      {"i16 sign-extends", kInt16, 40000, -25536, 2},
      {"int32 unchanged", kInt32, -2000000000, -2000000000, 4},
  };
  for (const auto& c : cases) {
    // The store goes to the middle of three zeros, so a write that is too wide, or at the wrong
    // offset, shows in an element beside it.
    bk::ArrayObject* a = Ints(c.token, {0, 0, 0});
    EXPECT_EQ(a->storage.elementSize, c.bytes) << c.why;
    rt::ArrayStoreInt(vm, a, 1, c.stored);
    EXPECT_EQ(Read(a), (std::vector<int32_t>{0, c.reads, 0})) << c.why;
    // The declared width outlives the packed form.
    rt::ArrayStoreElement(a->storage, 0, bk::Value::Float64(0.5));
    // From here on the elements are full tagged values, so narrowing no longer follows from the
    // size of the memory and must be done from the declared type. Element 0 holds 0.5, which loads
    // as the int 0.
    ASSERT_FALSE(a->storage.isTyped) << c.why;
    rt::ArrayStoreInt(vm, a, 2, c.stored);
    EXPECT_EQ(Read(a), (std::vector<int32_t>{0, c.reads, c.reads})) << c.why << ", once tagged";
  }
}

// The width argument matters where the element is a plain int32. The value is then checked against
// a range covering both signed and unsigned use, so -128 and 255 both pass 8 bits unchanged, while
// 300 becomes 44 and -129 becomes 127.
TEST_F(Arrays, CheckedStoreMasksOutOfRangeValuesOnlyWhenTheArrayDeclaresNoWidth) {
  struct Case {
    const char* why;
    int32_t token, width, stored, reads;
  } cases[] = {
      {"8 bits: 300 is out of range", kInt32, 8, 300, 44},
      {"8 bits: -128 is in range", kInt32, 8, -128, -128},
      {"8 bits: 255 is in range", kInt32, 8, 255, 255},
      {"8 bits: -129 is out of range", kInt32, 8, -129, 127},
      {"16 bits: 70000 is out of range", kInt32, 16, 70000, 4464},
      {"16 bits: -32768 is in range", kInt32, 16, -32768, -32768},
      {"32 bits: never masked", kInt32, 32, 70000, 70000},
      {"a declared i8 narrows by itself", kSByte, 8, 200, -56},
  };
  for (const auto& c : cases) {
    bk::ArrayObject* a = Ints(c.token, {0});
    // For the declared i8 the value 200 passes the 8-bit range check and is narrowed afterwards by
    // the element itself, which gives -56.
    rt::ArrayStoreIntChecked(vm, a, 0, c.stored, c.width);
    EXPECT_EQ(rt::ArrayLoadInt(vm, a, 0), c.reads) << c.why;
  }
}

// ---- the turn to tagged storage ----

TEST_F(Arrays, AStoreThatDoesNotFitTurnsTheWholeArrayTaggedAndKeepsEveryOtherElement) {
  float v2[2] = {1, 2}, v3[3] = {1, 2, 3};
  bk::ObjectHeader* thing = vm.NewInstance(vm.Type(kThing));
  // Each case is a storage kind and one store at index 2. The rows ending in false must convert
  // the array; those ending in true must leave the packed form in place, though the value may have
  // another tag, as an int32 into int64.
  struct Case {
    const char* why;
    bk::SlotKind kind;
    int32_t token;
    bk::Value first;  // stored at 0 before, must load the same after
    bk::Value stored;  // stored at 2
    bool staysTyped;
  } cases[] = {
      {"int64 into int32", bk::kSlotInt32, kInt32, bk::Value::Int32(-7), bk::Value::Int64(5 + (int64_t{1} << 32)), false},
      {"float into int32", bk::kSlotInt32, kInt32, bk::Value::Int32(11), bk::Value::Float64(2.5), false},
      {"object into float32", bk::kSlotFloat32, kSingle, bk::Value::Float64(1.5), bk::Value::Object(thing), false},
      {"int into object", bk::kSlotObject, kString, bk::Value::Object(thing), bk::Value::Int32(3), false},
      {"vec2 into vec3", bk::kSlotVec3, kVector3, bk::Value::Vector(v3, 3), bk::Value::Vector(v2, 2), false},
      {"another struct into a struct", bk::kSlotStruct, kPair, bk::Value::Null(),
       bk::Value::Object(vm.NewInstance(vm.Type(kWide))), false},
      {"int32 into int64 fits", bk::kSlotInt64, kInt32, bk::Value::Int64(-1), bk::Value::Int32(4), true},
      {"int into float64 fits", bk::kSlotFloat64, kInt32, bk::Value::Float64(0.25), bk::Value::Int32(4), true},
      {"null into a struct fits", bk::kSlotStruct, kPair, bk::Value::Null(), bk::Value::Null(), true},
      {"its own struct fits", bk::kSlotStruct, kPair, bk::Value::Null(), bk::Value::Object(PairOf(1, 2)), true},
  };
  for (const auto& c : cases) {
    bk::ArrayObject* a = vm.NewArray(c.kind, c.token, 4);
    ASSERT_TRUE(a->storage.isTyped) << c.why;
    rt::ArrayStoreElement(a->storage, 0, c.first);
    // Taken while the array is still packed, so it records what a load gave before the turn. The
    // elements not stored to are compared with this afterwards.
    std::vector<bk::Value> before;
    for (int32_t i = 0; i < 4; ++i) before.push_back(rt::ArrayLoadElement(a->storage, i));
    rt::ArrayStoreElement(a->storage, 2, c.stored);
    const bk::ArrayStorage& s = a->storage;
    EXPECT_EQ(s.isTyped, c.staysTyped) << c.why;
    // A converted array must not keep part of its packed description: a leftover element size,
    // narrow code or struct type would describe bytes that are no longer the elements.
    if (!c.staysTyped) {
      EXPECT_EQ(s.slotKind, bk::kSlotObject) << c.why;
      EXPECT_EQ(s.elementSize, 0u) << c.why;
      EXPECT_EQ(s.narrowCode, 0) << c.why;
      EXPECT_EQ(s.structType, nullptr) << c.why;
      EXPECT_EQ(s.vmFlag, 0) << c.why;
      EXPECT_TRUE(s.typedBytes.empty()) << c.why;
      EXPECT_EQ(s.values.size(), 4u) << c.why;
      // The slot takes the value with its own tag and all its bits. An int64 of 5 + 2^32 stays
      // whole here, even though the array was declared as int32.
      EXPECT_EQ(s.values[2].tag, c.stored.tag) << c.why << ": the stored value as it came";
      EXPECT_EQ(s.values[2].payload, c.stored.payload) << c.why;
    }
    // Index 2 is left out because the store replaced it.
    for (int32_t i : {0, 1, 3}) {
      bk::Value now = rt::ArrayLoadElement(s, i);
      EXPECT_EQ(now.tag, before[i].tag) << c.why << " element " << i;
      // Loading a struct element makes a copy, so the two loads may give different objects with
      // equal fields. Comparing payloads would compare addresses; the fields are compared instead.
      // Other kinds are compared over 16 bytes, since three floats need more than the 8 of the
      // payload.
      if (now.tag == bk::kTagObject && now.AsObject()->inlineStruct != 0)
        EXPECT_EQ(PairFields(bk::InstanceData(now.AsObject())), PairFields(bk::InstanceData(before[i].AsObject())));
      else
        EXPECT_EQ(std::memcmp(&now.payload, &before[i].payload, 16), 0) << c.why << " element " << i;
    }
  }
}

// The declared type still governs int loads after the turn: the slot keeps the int64 5 + 2^32, and
// the load answers with its low 32 bits, 5. The neighbours keep their int32 tag.
TEST_F(Arrays, AConvertedIntArrayReadsItsWideElementAsTheLow32Bits) {
  bk::ArrayObject* a = Ints(kInt32, {10, 20, 30});
  rt::ArrayStoreElement(a->storage, 1, bk::Value::Int64(5 + (int64_t{1} << 32)));
  EXPECT_EQ(rt::ArrayLoadElement(a->storage, 0).tag, bk::kTagInt32);
  EXPECT_EQ(rt::ArrayLoadElement(a->storage, 1).tag, bk::kTagInt64);
  EXPECT_EQ(Read(a), (std::vector<int32_t>{10, 5, 30}));
  // The array is already tagged, so this store simply replaces the slot and converts nothing.
  rt::ArrayStoreElement(a->storage, 2, bk::Value::Float64(-2.7));
  EXPECT_EQ(rt::ArrayLoadInt(vm, a, 2), -2) << "a float truncates toward zero";
}

// The store rounds to float32 and the load widens again, so 1.1 does not come back exactly. The
// loaded value is an ordinary double with sub 0, unlike a load through an element pointer, which
// gives the float32 form.
TEST_F(Arrays, Float32ElementsLoadAsPlainFloat64RoundedToFloat32) {
  bk::ArrayObject* a = vm.NewArray(bk::kSlotFloat32, kSingle, 1);
  rt::ArrayStoreElement(a->storage, 0, bk::Value::Float64(1.1));
  bk::Value v = rt::ArrayLoadElement(a->storage, 0);
  EXPECT_EQ(v.tag, bk::kTagFloat64);
  EXPECT_EQ(v.sub, 0) << "not the float32-held-widened form";
  EXPECT_EQ(v.AsDouble(), Float32Of(1.1));
  EXPECT_NE(v.AsDouble(), 1.1);
}

TEST_F(Arrays, StructElementsLoadAsCopies) {
  bk::ArrayObject* a = vm.NewArray(bk::kSlotStruct, kPair, 2);
  // Copies the fields of the new instance into the packed bytes of element 1; element 0 keeps its
  // zeros and is checked at the end.
  rt::ArrayStoreStructElement(a->storage, 1, bk::Value::Object(PairOf(3, 4)));
  bk::Value copy = rt::ArrayLoadStructElement(a->storage, 1);
  ASSERT_EQ(copy.tag, bk::kTagObject);
  // The mark of an instance that stands for a struct value rather than for a shared reference.
  EXPECT_EQ(copy.AsObject()->inlineStruct, 1);
  EXPECT_EQ(PairFields(bk::InstanceData(copy.AsObject())), (std::vector<int32_t>{3, 4}));
  // Clears all 8 bytes of the copy. If the load had returned a view of the element, the next load
  // would read zeros.
  std::memset(bk::InstanceData(copy.AsObject()), 0, 8);
  EXPECT_EQ(PairFields(bk::InstanceData(rt::ArrayLoadStructElement(a->storage, 1).AsObject())),
            (std::vector<int32_t>{3, 4}))
      << "changing the copy leaves the element";
  EXPECT_EQ(PairFields(bk::InstanceData(rt::ArrayLoadStructElement(a->storage, 0).AsObject())),
            (std::vector<int32_t>{0, 0}));
}

// ---- element addresses ----

TEST_F(Arrays, IncrementThroughAnAddressOfATaggedSlotCoercesItFirst) {
  // The float stored into element 0 makes the whole array tagged, while element 1 stays an int32
  // value in its slot.
  bk::ArrayObject* a = Ints(kInt32, {1, 1});
  rt::ArrayStoreElement(a->storage, 0, bk::Value::Float64(2.7));
  ASSERT_FALSE(a->storage.isTyped);
  // Asking for an int32 address first rewrites the slot from 2.7 to the int32 2, so the increment
  // works on an integer and gives 3. Without that step it would change bits of a double.
  ++*static_cast<int32_t*>(rt::ArrayElementAddress(vm, a, 0, rt::kAddressInt32, nullptr, 0));
  EXPECT_EQ(a->storage.values[0].tag, bk::kTagInt32);
  EXPECT_EQ(rt::ArrayLoadInt(vm, a, 0), 3);
  *static_cast<int32_t*>(rt::ArrayElementAddress(vm, a, 1, rt::kAddressInt32, nullptr, 0)) += 41;
  // This slot already held an int32, so asking for the address changed nothing and the sum is 1 +
  // 41.
  EXPECT_EQ(rt::ArrayLoadInt(vm, a, 1), 42);
}

// Runs the coercion directly on a single slot. A change of kind converts where there is a numeric
// meaning and otherwise leaves an empty value of the asked kind, such as a null reference for an
// int.
TEST_F(Arrays, TaggedSlotsTurnIntoTheKindAskedFor) {
  bk::ObjectHeader* thing = vm.NewInstance(vm.Type(kThing));
  struct Case {
    const char* why;
    bk::Value slot;
    int32_t kind;
    int32_t width;
    // For a vector, sub is the number of floats; for a float64 a 1 marks a widened float32, and
    // that mark must survive the coercion.
    uint8_t tag, sub;
    // An int32 result fills the low half of the payload and leaves the upper half zero: -2.7
    // becomes -2, which is 0xFFFFFFFE and not a sign-extended 64-bit word.
    uint64_t payload;
  } cases[] = {
      {"int32 from int64: low bits", bk::Value::Int64((int64_t{3} << 32) + 7), rt::kAddressInt32, 0, bk::kTagInt32, 0, 7},
      {"int32 from -2.7", bk::Value::Float64(-2.7), rt::kAddressInt32, 0, bk::kTagInt32, 0, 0xFFFFFFFEu},
      {"int32 from an object", bk::Value::Object(thing), rt::kAddressInt32, 0, bk::kTagInt32, 0, 0},
      {"int64 from int32 -5", bk::Value::Int32(-5), rt::kAddressInt64, 0, bk::kTagInt64, 0, static_cast<uint64_t>(-5)},
      {"int64 from an object: its bits", bk::Value::Object(thing), rt::kAddressInt64, 0, bk::kTagInt64, 0,
       reinterpret_cast<uintptr_t>(thing)},
      {"float64 from int32", bk::Value::Int32(4), rt::kAddressFloat64, 0, bk::kTagFloat64, 0,
       bk::Value::Float64(4).payload},
      {"float64 keeps a widened float32", bk::Value::Float32(0.5f), rt::kAddressFloat64, 0, bk::kTagFloat64, 1,
       bk::Value::Float64(0.5).payload},
      {"object from an int: a null reference", bk::Value::Int32(9), rt::kAddressObject, 0, bk::kTagObject, 0, 0},
      {"vector of two from null", bk::Value::Null(), rt::kAddressVector, 2, bk::kTagVector, 2, 0},
      {"vector of any other width has four", bk::Value::Int32(1), rt::kAddressVector, 7, bk::kTagVector, 4, 0},
      {"a whole value is left alone", bk::Value::Int32(6), rt::kAddressValue, 0, bk::kTagInt32, 0, 6},
  };
  for (const auto& c : cases) {
    // Works on a copy, as the call rewrites the slot it is given.
    bk::Value slot = c.slot;
    void* address = rt::TaggedSlotAddress(vm, &slot, c.kind, nullptr, c.width);
    EXPECT_EQ(slot.tag, c.tag) << c.why;
    EXPECT_EQ(slot.sub, c.sub) << c.why;
    EXPECT_EQ(slot.payload, c.payload) << c.why;
    // A whole-value address points at the slot with its tag; for the other kinds tried here it
    // points at the payload, so the caller writes bare data and the tag must be right beforehand.
    EXPECT_EQ(address, c.kind == rt::kAddressValue ? static_cast<void*>(&slot) : static_cast<void*>(&slot.payload))
        << c.why;
  }
  // Kinds 8 and -1 stand for any number that is no known kind. They are refused in the same way as
  // float32, and before the slot is touched.
  for (int32_t kind : {static_cast<int32_t>(rt::kAddressFloat32), 8, -1}) {
    bk::Value slot = bk::Value::Float64(1.0);
    EXPECT_EQ(Raised([&] { rt::TaggedSlotAddress(vm, &slot, kind, nullptr, 0); }), kFloat32Slot) << "kind " << kind;
    EXPECT_EQ(slot.AsDouble(), 1.0) << "kind " << kind << " left the slot alone";
  }
  // A slot coerced to an object reference still reads and assigns as null.
  bk::Value slot = bk::Value::Int32(9);
  // Leaves the object tag with a zero payload, a state that an ordinary null value, which has a
  // tag of its own, does not have.
  rt::TaggedSlotAddress(vm, &slot, rt::kAddressObject, nullptr, 0);
  EXPECT_EQ(rt::LoadThroughPointer(bk::Value::Pointer(&slot, bk::pointee::kWholeValue)).tag, bk::kTagNull);
  // The slot is tagged as an object but has no instance, so the assignment has to replace the slot
  // and cannot copy fields into a target.
  rt::AssignValueSlot(slot, bk::Value::Object(PairOf(1, 2)));
  EXPECT_EQ(slot.tag, bk::kTagObject);
}

TEST_F(Arrays, AStructAddressOfANullSlotCreatesTheInstanceAndKeepsIt) {
  bk::ArrayObject* a = vm.NewArray(bk::kSlotStruct, kPair, 2);
  rt::ArrayStoreElement(a->storage, 1, bk::Value::Int32(0));  // now tagged: both slots plain values
  // The turn left a struct instance here; it is removed to get the null slot the test needs.
  a->storage.values[0] = bk::Value::Null();
  auto* data = static_cast<int32_t*>(rt::ArrayElementAddress(vm, a, 0, rt::kAddressStruct, vm.Type(kPair), 0));
  ASSERT_EQ(a->storage.values[0].tag, bk::kTagObject) << "the new instance is stored into the slot";
  // Fetched from the slot and not derived from the returned address, so the comparison below
  // proves that the two belong together.
  bk::ObjectHeader* made = a->storage.values[0].AsObject();
  EXPECT_EQ(made->type, vm.Type(kPair));
  EXPECT_EQ(static_cast<void*>(data), bk::InstanceData(made));
  data[1] = 5;
  // A second request must find the instance made by the first. Making another would lose the 5
  // just written.
  EXPECT_EQ(rt::ArrayElementAddress(vm, a, 0, rt::kAddressStruct, vm.Type(kPair), 0), data) << "asked again: the same";
  EXPECT_EQ(PairFields(bk::InstanceData(rt::ArrayLoadElement(a->storage, 0).AsObject())), (std::vector<int32_t>{0, 5}));

  // A boxed instance is written in place; one of another, smaller type is
  // not written past its end but replaced by an instance of the asked type.
  bk::ObjectHeader* inner = PairOf(1, 2);
  // The box wraps inner itself, so the address asked for next is that of the data of inner.
  a->storage.values[1] = bk::Value::Object(vm.NewBox(bk::Value::Object(inner), kPair));
  EXPECT_EQ(rt::ArrayElementAddress(vm, a, 1, rt::kAddressStruct, vm.Type(kPair), 0), bk::InstanceData(inner));
  // Pair has 8 bytes and Wide 16. Handing out the data of the boxed Pair would let the fill below
  // run 8 bytes past its end.
  void* wide = rt::ArrayElementAddress(vm, a, 1, rt::kAddressStruct, vm.Type(kWide), 0);
  EXPECT_EQ(a->storage.values[1].AsObject()->type, vm.Type(kWide));
  std::memset(wide, 0xAB, 16);
  // The old instance keeps its fields, so the slot was given a new object and inner was not
  // reused.
  EXPECT_EQ(PairFields(bk::InstanceData(inner)), (std::vector<int32_t>{1, 2}));
}

// An address of a kind the packed element cannot hold in place must not
// spill into the next element: the array turns tagged and the address is
// that of the coerced slot, whose value loads narrowed as declared.
TEST_F(Arrays, AnAddressOfAnotherKindThanTheElementNeverWritesPastIt) {
  // The first seven cases ask for something the packed element cannot hold, by size or by form;
  // the last four ask for the element's own kind and must not convert.
  struct Case {
    const char* why;
    bk::SlotKind kind;
    int32_t token;
    int32_t addressKind;
    int32_t structType;  // or -1
    int32_t width;
    bool inPlace;  // the element's own kind: typed storage stays
  } cases[] = {
      {"int32 into u8", bk::kSlotInt32, kByte, rt::kAddressInt32, -1, 0, false},
      {"int32 into i16", bk::kSlotInt32, kInt16, rt::kAddressInt32, -1, 0, false},
      {"int64 into int32", bk::kSlotInt32, kInt32, rt::kAddressInt64, -1, 0, false},
      {"float64 into float32", bk::kSlotFloat32, kSingle, rt::kAddressFloat64, -1, 0, false},
      {"a four-float vector into vec3", bk::kSlotVec3, kVector3, rt::kAddressVector, -1, 4, false},
      {"a wider struct into a struct", bk::kSlotStruct, kPair, rt::kAddressStruct, kWide, 0, false},
      {"a whole value into a struct", bk::kSlotStruct, kPair, rt::kAddressValue, -1, 0, false},
      {"int32 into int32", bk::kSlotInt32, kInt32, rt::kAddressInt32, -1, 0, true},
      {"float32 into float32", bk::kSlotFloat32, kSingle, rt::kAddressFloat32, -1, 0, true},
      {"vec3 into vec3", bk::kSlotVec3, kVector3, rt::kAddressVector, -1, 3, true},
      {"its own struct", bk::kSlotStruct, kPair, rt::kAddressStruct, kPair, 0, true},
  };
  // Indexed by address kind. The entries for vectors and structs are not consulted, since their
  // size depends on the width or the type and is worked out below.
  const size_t writeBytes[] = {4, 8, 4, 8, 0, 8, 16, 24};  // by address kind
  for (const auto& c : cases) {
    bk::ArrayObject* a = vm.NewArray(c.kind, c.token, 3);
    bk::RtType* type = c.structType >= 0 ? vm.Type(c.structType) : nullptr;
    // The number of bytes a caller would write for this kind: 16 for a vector of four, 12 for one
    // of three, and the declared size for a struct.
    size_t bytes = c.addressKind == rt::kAddressVector ? 4u * static_cast<size_t>(c.width)
                   : c.addressKind == rt::kAddressStruct ? static_cast<size_t>(type->dataSize)
                                                         : writeBytes[c.addressKind];
    // Taken before the address is requested, because that request is what may convert the array.
    std::vector<bk::Value> neighbours = {rt::ArrayLoadElement(a->storage, 0), rt::ArrayLoadElement(a->storage, 2)};
    void* p = rt::ArrayElementAddress(vm, a, 1, c.addressKind, type, c.width);
    // A whole value includes its tag, so it is written as a proper value. The other kinds are
    // filled with ones, which makes one byte of spill into a zeroed neighbour visible.
    if (c.addressKind == rt::kAddressValue) *static_cast<bk::Value*>(p) = bk::Value::Int32(-1);
    else std::memset(p, 0xFF, bytes);
    EXPECT_EQ(a->storage.isTyped, c.inPlace) << c.why;
    for (int i = 0; i < 2; ++i) {
      // Maps 0 and 1 to the elements 0 and 2, on either side of the one written.
      bk::Value now = rt::ArrayLoadElement(a->storage, i * 2);
      EXPECT_EQ(now.tag, neighbours[i].tag) << c.why;
      if (now.tag == bk::kTagObject) EXPECT_EQ(PairFields(bk::InstanceData(now.AsObject())), (std::vector<int32_t>{0, 0}));
      else EXPECT_EQ(now.payload | now.extra, 0u) << c.why << ": a neighbour changed";
    }
  }
  // The write lands in the element, narrowed as the array declares.
  bk::ArrayObject* bytes = Ints(kByte, {255, 7, 9});
  // This call turns the array tagged, and the next finds it so. The slot then holds 256, and the
  // load keeps its low 8 bits, which gives 0; the 7 simply becomes 8.
  ++*static_cast<int32_t*>(rt::ArrayElementAddress(vm, bytes, 0, rt::kAddressInt32, nullptr, 0));
  ++*static_cast<int32_t*>(rt::ArrayElementAddress(vm, bytes, 1, rt::kAddressInt32, nullptr, 0));
  EXPECT_EQ(Read(bytes), (std::vector<int32_t>{0, 8, 9}));
  // A float32 address is refused before anything changes.
  bk::ArrayObject* ints = Ints(kInt32, {1, 2});
  // Had the refusal come after the conversion, the exception would be the same but the array would
  // be left tagged, which the next check excludes.
  EXPECT_EQ(Raised([&] { rt::ArrayElementAddress(vm, ints, 0, rt::kAddressFloat32, nullptr, 0); }), kFloat32Slot);
  EXPECT_TRUE(ints->storage.isTyped);
  EXPECT_EQ(Read(ints), (std::vector<int32_t>{1, 2}));
}

// An address handed out for `ref` or `a[i] += f()` may be written after f()
// turned the same array tagged. The old bytes must still be the array's.
TEST(ArrayConversion, AddressesTakenBeforeTheTurnStayWritableAndNothingLeaks) {
  // Taken before the VM exists, so the final comparison covers everything the VM and its arrays
  // took from the pool. For this the test makes its own VM in an inner scope and does not use the
  // fixture.
  size_t poolBefore = bk::BkPoolBytesInUse();
  {
    bk::BkVm vm;
    bk::ArrayObject* a = vm.NewArray(bk::kSlotInt32, 0, 3);
    rt::ArrayStoreInt(vm, a, 0, 1);
    // The kind matches the element, so this is a plain address into the packed bytes.
    auto* ref = static_cast<int32_t*>(rt::ArrayElementAddress(vm, a, 0, rt::kAddressInt32, nullptr, 0));
    // Asked for as a whole value, a packed element gives a word with the pointee kind in its top
    // byte. It must go through StoreThroughPointer and must not be dereferenced.
    void* packed = rt::ArrayElementAddress(vm, a, 1, rt::kAddressValue, nullptr, 0);
    size_t typedInUse = bk::BkPoolBytesInUse();

    // 2^40 does not fit an int32 element, so this store makes the array tagged while both
    // addresses are still held.
    rt::ArrayStoreElement(a->storage, 2, bk::Value::Int64(int64_t{1} << 40));  // the callee's store
    ASSERT_FALSE(a->storage.isTyped);
    // The measure was taken with the packed bytes already counted. Growth by at least three full
    // values means that the new slots came on top of them.
    EXPECT_GE(bk::BkPoolBytesInUse(), typedInUse + 3 * sizeof(bk::Value)) << "the typed bytes are kept";
    *ref += 5;  // the caller's compound assignment lands in memory the array still owns
    // Writes 3 into the old bytes of element 1, using the kind carried in the word and without
    // looking at the array.
    rt::StoreThroughPointer(reinterpret_cast<uintptr_t>(packed), bk::Value::Int32(3));
    EXPECT_EQ(*ref, 6);
    // The late writes reach the old bytes alone: there the first int is 1 + 5 = 6, while the array
    // still answers 1.
    EXPECT_EQ(rt::ArrayLoadInt(vm, a, 0), 1) << "the tagged element kept its value at the turn";
    EXPECT_EQ(rt::ArrayLoadInt(vm, a, 1), 0);

    // An element address that itself causes the turn, with an older one out.
    bk::ArrayObject* s = vm.NewArray(bk::kSlotStruct, 0, 2);  // no such struct type: tagged from the start
    EXPECT_FALSE(s->storage.isTyped);
    bk::ArrayObject* f = vm.NewArray(bk::kSlotFloat64, 0, 2);
    auto* d = static_cast<double*>(rt::ArrayElementAddress(vm, f, 0, rt::kAddressFloat64, nullptr, 0));
    // An int32 address of a float64 element forces the turn. The result is dropped; what matters
    // is that the older address d can still be written.
    rt::ArrayElementAddress(vm, f, 1, rt::kAddressInt32, nullptr, 0);
    *d = 2.5;
    EXPECT_FALSE(f->storage.isTyped);
  }
  // Checked after the scope has ended, so buffers kept for old addresses count as well.
  EXPECT_EQ(bk::BkPoolBytesInUse(), poolBefore) << "every buffer goes back with the VM";
}

// ---- packed element pointers ----

TEST(PackedPointers, TopByteIsThePointeeKindPlusOneAndZeroMeansAWholeValue) {
  // Packing uses the top 8 bits of the word, so it relies on addresses that fit in the lower 56.
  int32_t x = 0;
  struct Case {
    uint8_t kind;
    bool hasKind;
    // The kind read back from the word; it equals the kind packed in all five cases.
    uint8_t reported;
  } cases[] = {
      {bk::pointee::kInt32, true, bk::pointee::kInt32},
      {bk::pointee::kUInt8, true, bk::pointee::kUInt8},
      {bk::pointee::kStruct, true, bk::pointee::kStruct},
      {0, true, 0},  // the first float of an inline vector
      {bk::pointee::kWholeValue, false, bk::pointee::kWholeValue},
  };
  for (const auto& c : cases) {
    uint64_t word = rt::PackPointer(&x, c.kind);
    // The cast matters for kWholeValue, where adding one wraps round to 0 in a byte. Kind 0
    // becomes 1 and so stays distinct from it.
    EXPECT_EQ(word >> 56, static_cast<uint8_t>(c.kind + 1)) << int(c.kind);
    EXPECT_EQ(rt::UnpackPointer(word), &x) << int(c.kind);
    EXPECT_EQ(rt::HasPointeeKind(word), c.hasKind) << int(c.kind);
    EXPECT_EQ(rt::PointeeKindOf(word), c.reported) << int(c.kind);
    // The unpacked form of the same pointer: the kind moves to sub and the address loses its top
    // byte.
    bk::Value v = rt::PointerValue(word);
    EXPECT_EQ(v.tag, bk::kTagPointer);
    EXPECT_EQ(v.sub, c.reported);
    EXPECT_EQ(v.AsAddress(), &x);
  }
}

// Stores and loads through a pointer must use the element's own width: 300 through a u8 pointer
// writes one byte and reads back as 44.
TEST_F(Arrays, PackedElementPointersCarryTheElementWidth) {
  float v3[3] = {1, 2, 3};
  struct Case {
    const char* why;
    bk::SlotKind kind;
    int32_t token;
    uint8_t pointee;
    bk::Value stored;
    bk::Value loaded;
  } cases[] = {
      {"u8 truncates", bk::kSlotInt32, kByte, bk::pointee::kUInt8, bk::Value::Int32(300), bk::Value::Int32(44)},
      {"i8", bk::kSlotInt32, kSByte, bk::pointee::kInt8, bk::Value::Int32(200), bk::Value::Int32(-56)},
      {"u16", bk::kSlotInt32, kUInt16, bk::pointee::kUInt16, bk::Value::Int32(70000), bk::Value::Int32(4464)},
      {"i16", bk::kSlotInt32, kInt16, bk::pointee::kInt16, bk::Value::Int32(40000), bk::Value::Int32(-25536)},
      {"int32", bk::kSlotInt32, kInt32, bk::pointee::kInt32, bk::Value::Int64(-3), bk::Value::Int32(-3)},
      {"int64", bk::kSlotInt64, kInt32, bk::pointee::kInt64, bk::Value::Int32(-3), bk::Value::Int64(-3)},
      {"float32 loads widened", bk::kSlotFloat32, kSingle, bk::pointee::kFloat32, bk::Value::Float64(1.1),
       bk::Value::Float32(1.1f)},
      {"float64", bk::kSlotFloat64, kSingle, bk::pointee::kFloat64, bk::Value::Int32(2), bk::Value::Float64(2)},
      {"vec3", bk::kSlotVec3, kVector3, bk::pointee::kVec3, bk::Value::Vector(v3, 3), bk::Value::Vector(v3, 3)},
  };
  for (const auto& c : cases) {
    bk::ArrayObject* a = vm.NewArray(c.kind, c.token, 3);
    // For packed storage the whole-value request returns a word with the kind in it, and the array
    // is not converted.
    auto word = reinterpret_cast<uintptr_t>(rt::ArrayElementAddress(vm, a, 1, rt::kAddressValue, nullptr, 0));
    EXPECT_EQ(rt::PointeeKindOf(word), c.pointee) << c.why;
    // The word is all the store is given, so conversion and width come from its top byte: an int64
    // -3 lands in an int32 element as -3.
    rt::StoreThroughPointer(word, c.stored);
    bk::Value v = rt::LoadThroughPointer(word);
    EXPECT_EQ(v.tag, c.loaded.tag) << c.why;
    EXPECT_EQ(v.sub, c.loaded.sub) << c.why;
    EXPECT_EQ(v.payload, c.loaded.payload) << c.why;
    EXPECT_EQ(v.extra, c.loaded.extra) << c.why;
    // The array starts zeroed, so any bit set in the elements on either side comes from a store
    // that was too wide.
    for (int32_t i : {0, 2}) {
      bk::Value n = rt::ArrayLoadElement(a->storage, i);
      EXPECT_EQ(n.payload | n.extra, 0u) << c.why << ": neighbour " << i;
    }
  }
}

TEST_F(Arrays, ElementPointerValuesNameTheirElement) {
  bk::ArrayObject* pairs = vm.NewArray(bk::kSlotStruct, kPair, 2);
  // Unlike a packed word, a pointer value has room for the struct type, which it carries in extra.
  // Stores and loads through it need that type to copy the fields.
  bk::Value p = rt::ElementPointerValue(pairs->storage, 1);
  EXPECT_EQ(p.sub, bk::pointee::kStruct);
  EXPECT_EQ(p.extra, reinterpret_cast<uintptr_t>(vm.Type(kPair)));
  rt::StoreThroughPointer(p, bk::Value::Object(PairOf(8, 9)));
  bk::Value loaded = rt::LoadThroughPointer(p);
  EXPECT_NE(loaded.AsObject(), nullptr);
  EXPECT_EQ(PairFields(bk::InstanceData(loaded.AsObject())), (std::vector<int32_t>{8, 9}));

  // With slot kind 0 the array is tagged from the start, so its element pointer names a whole
  // value and takes an int64 although the declared type is a class.
  bk::ArrayObject* tagged = vm.NewArray(static_cast<bk::SlotKind>(0), kThing, 1);
  bk::Value t = rt::ElementPointerValue(tagged->storage, 0);
  EXPECT_EQ(t.sub, bk::pointee::kWholeValue);
  rt::StoreThroughPointer(t, bk::Value::Int64(12));
  EXPECT_EQ(rt::ArrayLoadElement(tagged->storage, 0).AsInt64(), 12);

  int32_t word = 0;
  // A raw pointer does not say what it points at, so a load has nothing to go by and throws.
  EXPECT_THROW(rt::LoadThroughPointer(bk::Value::Pointer(&word, bk::pointee::kRaw)), bk::BkThrow);
  EXPECT_THROW(rt::StoreThroughPointer(rt::PackPointer(&word, bk::pointee::kStruct), bk::Value::Null()), bk::BkThrow)
      << "a packed pointer has no struct type to copy with";
}

// ---- element kinds of types ----

TEST_F(Arrays, SlotKindForTypeFollowsTheElementType) {
  // For a base-library token the kind comes straight from the record; for a script type it follows
  // from whether it is a value type and from its float count.
  struct Case {
    const char* why;
    int32_t token;
    bk::SlotKind kind;
  } cases[] = {
      {"a base-library type: its record's kind", kSingle, bk::kSlotFloat32},
      {"a base-library reference type", kString, bk::kSlotObject},
      {"a class", kThing, bk::kSlotObject},
      {"a struct", kPair, bk::kSlotStruct},
      {"a three-float vector", kVector3, bk::kSlotVec3},
      {"an enum is a value type like any other: struct storage", kMode, bk::kSlotStruct},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::SlotKindForType(vm, c.token), c.kind) << c.why;
  // Makes the array with the kind just checked, so the enum's struct storage is also tried in use.
  bk::ArrayObject* modes = vm.NewArray(rt::SlotKindForType(vm, kMode), kMode, 2);
  bk::Value fresh = rt::ArrayLoadElement(modes->storage, 0);
  ASSERT_EQ(fresh.tag, bk::kTagObject) << "a fresh enum element is a copy of the zeroed struct";
  EXPECT_EQ(fresh.AsObject()->type, vm.Type(kMode));
  // Mode has 4 bytes of data, so its value is read as one int32.
  EXPECT_EQ(*static_cast<const int32_t*>(bk::InstanceData(fresh.AsObject())), 0);
}

// ---- the write barrier ----

TEST_F(Arrays, ReferenceStoresRememberAnOldArrayAndScalarStoresDoNot) {
  // A reference stored into an old array must be remembered, both as an object element and inside
  // a struct element. The holder has the reference in its data for the second case.
  bk::ObjectHeader* thing = vm.NewInstance(vm.Type(kThing));
  bk::ObjectHeader* holder = vm.NewInstance(vm.Type(kHolder));
  std::memcpy(bk::InstanceData(holder), &thing, sizeof thing);
  using Store = std::function<void(bk::ArrayObject*)>;
  // Handing out an object address or a whole-value pointer has to remember the array at once,
  // since a later write through the bare address does not pass a barrier. A tagged slot counts as
  // well, even when an int is stored. Stores and addresses in packed int storage hold no
  // references and need none.
  struct Case {
    const char* why;
    bk::SlotKind kind;
    int32_t token;
    Store store;
    bool remembers;
  } cases[] = {
      {"checked object store", bk::kSlotObject, kThing, [&](bk::ArrayObject* a) { rt::ArrayStoreObject(vm, a, 0, thing); },
       true},
      {"object element of a storage", bk::kSlotObject, kThing,
       [&](bk::ArrayObject* a) { rt::ArrayStoreObjectElement(a->storage, 0, thing); }, true},
      {"typed write into object storage", bk::kSlotObject, kThing,
       [&](bk::ArrayObject* a) { rt::ArrayStoreTypedElement(a->storage, 0, bk::Value::Object(thing)); }, true},
      {"typed write into struct storage", bk::kSlotStruct, kHolder,
       [&](bk::ArrayObject* a) { rt::ArrayStoreTypedElement(a->storage, 0, bk::Value::Object(holder)); }, true},
      {"struct element", bk::kSlotStruct, kHolder,
       [&](bk::ArrayObject* a) { rt::ArrayStoreStructElement(a->storage, 0, bk::Value::Object(holder)); }, true},
      {"the turn of a struct array makes objects", bk::kSlotStruct, kHolder,
       [&](bk::ArrayObject* a) { rt::ConvertToTaggedStorage(a->storage); }, true},
      {"an int into tagged storage", static_cast<bk::SlotKind>(0), kThing,
       [&](bk::ArrayObject* a) { rt::ArrayStoreInt(vm, a, 0, 1); }, true},
      {"an object address", bk::kSlotObject, kThing,
       [&](bk::ArrayObject* a) { rt::ArrayElementAddress(vm, a, 0, rt::kAddressObject, nullptr, 0); }, true},
      {"a whole-value pointer into object storage", bk::kSlotObject, kThing,
       [&](bk::ArrayObject* a) { rt::ElementPointerValue(a->storage, 0); }, true},
      {"an int store", bk::kSlotInt32, kInt32, [&](bk::ArrayObject* a) { rt::ArrayStoreInt(vm, a, 0, 1); }, false},
      {"a typed int write", bk::kSlotInt32, kInt32,
       [&](bk::ArrayObject* a) { rt::ArrayStoreTypedElement(a->storage, 0, bk::Value::Int32(1)); }, false},
      {"an int address", bk::kSlotInt32, kInt32,
       [&](bk::ArrayObject* a) { rt::ArrayElementAddress(vm, a, 0, rt::kAddressInt32, nullptr, 0); }, false},
  };
  for (const auto& c : cases) {
    bk::ArrayObject* a = vm.NewArray(c.kind, c.token, 1);
    // Several of the stores are given the storage and not the array. The owner link is how the
    // barrier reaches the array, so it has to be right first.
    ASSERT_EQ(a->storage.owner, a) << c.why;
    // Set by hand, so that the test does not depend on a collection making the array old.
    a->oldGeneration = 1;
    size_t before = vm.RememberedCount();
    c.store(a);
    EXPECT_EQ(a->remembered, c.remembers ? 1 : 0) << c.why;
    // Compares the growth and not the total, because arrays from earlier cases are still counted.
    EXPECT_EQ(vm.RememberedCount() - before, c.remembers ? 1u : 0u) << c.why;
    size_t again = vm.RememberedCount();
    // The second store finds the array already marked, and a further entry for it would be a
    // duplicate.
    c.store(a);
    EXPECT_EQ(vm.RememberedCount(), again) << c.why << ": remembered once";
  }
  bk::ArrayObject* young = vm.NewArray(bk::kSlotObject, kThing, 1);
  rt::ArrayStoreObject(vm, young, 0, thing);
  // The same store as in the first case; the generation alone makes the difference.
  EXPECT_EQ(young->remembered, 0) << "a young array is not remembered";
  EXPECT_EQ(rt::ArrayLoadObject(vm, young, 0), thing);
}
