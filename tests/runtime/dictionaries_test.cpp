// Dictionaries searched and extended by native code, the VM's removal
// beside them, key hashing and equality, and comparison by operator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "brennik/bkscript/assembly_format.hpp"
#include "brennik/bkscript/intrinsics.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/dictionaries.hpp"
#include "support/assembly_vm.hpp"
#include "support/raised.hpp"

namespace bk = brennik::bkscript;
namespace fmt = brennik::bkscript::format;
namespace intr = brennik::bkscript::intr;
namespace rt = orv::rt;

namespace {

// An external's token is its position in image.externals with kExternalBit set, so these numbers
// must follow the order of the push_back calls in DictionaryAssembly. Inserting an external in the
// middle shifts every token after it.
constexpr int32_t kTimeSpanToken = 0 | bk::kExternalBit;
constexpr int32_t kDateTimeToken = 1 | bk::kExternalBit;
constexpr int32_t kInt32Token = 2 | bk::kExternalBit;
constexpr int32_t kInt64Token = 3 | bk::kExternalBit;
constexpr int32_t kSetItem = 4 | bk::kExternalBit;
constexpr int32_t kDictionaryCtor = 5 | bk::kExternalBit;
constexpr int32_t kComparerDefault = 6 | bk::kExternalBit;
constexpr int32_t kGetItem = 7 | bk::kExternalBit;
constexpr int32_t kRemove = 8 | bk::kExternalBit;
// Types declared by the assembly itself are numbered by their position in image.types, without the
// external bit.
constexpr int32_t kPointType = 0;  // a struct of two int32
constexpr int32_t kKeyedType = 1;  // a class with its own Equals and GetHashCode, by its int32 id
constexpr int32_t kPlainType = 2;  // a class with neither

// Builds the assembly in memory and returns it in serialized form for the fixture to load. The
// order of the entries is part of its contract: the token constants above and the method numbers
// in SetUp rely on it.
std::string DictionaryAssembly() {
  fmt::AssemblyImage image;
  // Only Point carries the value type flag, which is what makes it a struct. Keyed and Plain have
  // identical rows apart from the name, so a difference in how they behave as keys comes from the
  // two methods declared below.
  image.types.push_back({"Point", "T", fmt::kNoToken, bk::kTypeValueType, 8, 4, 0, -1});
  image.types.push_back({"Keyed", "T", fmt::kNoToken, 0, 8, 8, 0, -1});
  image.types.push_back({"Plain", "T", fmt::kNoToken, 0, 8, 8, 0, -1});
  // The two methods are only declared here. SetUp attaches native functions to them by number,
  // Equals as 0 and GetHashCode as 1.
  image.methods.push_back({kKeyedType, "Equals", 0, 1});
  image.methods.push_back({kKeyedType, "GetHashCode", 0, 0});
  image.externals.push_back({"System.TimeSpan", fmt::kExternalType, 0, 0, 0});
  image.externals.push_back({"System.DateTime", fmt::kExternalType, 0, 0, 0});
  image.externals.push_back({"System.Int32", fmt::kExternalType, 0, 0, 0});
  image.externals.push_back({"System.Int64", fmt::kExternalType, 0, 0, 0});
  image.externals.push_back({"System.Collections.Generic.Dictionary`2::set_Item(TKey,TValue)", fmt::kExternalMember, 0, 2, 1});
  image.externals.push_back(
      {"System.Collections.Generic.Dictionary`2::.ctor(IEqualityComparer)", fmt::kExternalMember, 0, 1, 0});
  image.externals.push_back({"System.Collections.Generic.EqualityComparer`1::get_Default()", fmt::kExternalMember, 0, 0, 0});
  image.externals.push_back({"System.Collections.Generic.Dictionary`2::get_Item(TKey)", fmt::kExternalMember, 0, 1, 1});
  image.externals.push_back({"System.Collections.Generic.Dictionary`2::Remove(TKey)", fmt::kExternalMember, 0, 1, 1});
  return fmt::WriteAssembly(image);
}

// Reads the first int32 of the instance data, where Instance puts the id. The value must be an
// object with at least four bytes of data, and its class is not checked.
int32_t IdOf(const bk::Value& v) { return *static_cast<const int32_t*>(bk::InstanceData(v.AsObject())); }

// Counts the calls so that a test can show the script's own Equals was asked. The test resets it
// before the part it measures.
int g_scriptEqualsCalls = 0;

// The receiver is args[0] and the other object args[1]. Neither class is checked, so a Plain
// object with the same id would be reported as equal. The dictionary must therefore never pass an
// object of another class.
void KeyedEquals(bk::BkVm&, const bk::Value* args, int32_t, bk::Value* result) {
  ++g_scriptEqualsCalls;
  *result = bk::Value::Int32(IdOf(args[0]) == IdOf(args[1]) ? 1 : 0);
}

// The id serves as the hash, so two objects that KeyedEquals calls equal also hash alike, as an
// indexed lookup needs.
void KeyedHash(bk::BkVm&, const bk::Value* args, int32_t, bk::Value* result) { *result = bk::Value::Int32(IdOf(args[0])); }

struct Dictionaries : orv::test::AssemblyVmTest<&DictionaryAssembly> {
  void SetUp() override {
    // A fatal failure in the base fixture only returns from its own SetUp. This wrapper stops here
    // too, before methods are reached in an assembly that may not have loaded.
    ASSERT_NO_FATAL_FAILURE(AssemblyVmTest::SetUp());
    vm.Method(0)->invoker = &KeyedEquals;
    vm.Method(1)->invoker = &KeyedHash;
  }

  bk::Value Str(const char* text) { return bk::Value::Object(vm.NewStringUtf8(text)); }
  // A box of the declared type `token`; negative for a box whose type is not known.
  bk::Value Box(const bk::Value& v, int32_t token) {
    // NewBox is given a valid token even when the type is to be unknown. The negative token is
    // written only into the finished box.
    bk::BoxObject* box = vm.NewBox(v, token >= 0 ? token : kInt32Token);
    box->typeToken = token;
    return bk::Value::Object(box);
  }
  bk::Value Obj(const void* o) { return bk::Value::Object(o); }
  // Each call makes a new object, so two points with the same coordinates can match only by
  // content and not by identity.
  bk::Value Point(int32_t x, int32_t y) {
    bk::ObjectHeader* p = vm.NewInstance(vm.Type(kPointType));
    auto* data = static_cast<int32_t*>(bk::InstanceData(p));
    data[0] = x;
    data[1] = y;
    return Obj(p);
  }
  // The id goes into the first int32 of the data, where IdOf looks for it. The test picks the
  // class, with its own equality or without.
  bk::Value Instance(int32_t type, int32_t id) {
    bk::ObjectHeader* o = vm.NewInstance(vm.Type(type));
    *static_cast<int32_t*>(bk::InstanceData(o)) = id;
    return Obj(o);
  }

  bk::IntrinsicObject* NewDictionary() { return vm.NewDictionary(); }
  // The tests hold on to this payload pointer across stores and removals and watch the entries,
  // index, policy and slot lists change through it.
  static intr::DictPayload* PayloadOf(bk::ObjectHeader* d) { return intr::DictionaryPayloadOf(d); }

  // dictionary[key] = value through a given store site.
  void Store(bk::ObjectHeader* d, const bk::Value& key, const bk::Value& value, uint32_t& site) {
    // The setter's arguments are the receiver, the key and the value, in this order.
    bk::Value args[3] = {Obj(d), key, value};
    rt::DictionarySetItem(vm, vm.External(kSetItem), args, site);
  }
  // A new site starts at 0 for each store, so no position is carried over from an earlier one.
  // Since 0 may also be the position of a real entry, the hint has to be checked against the key
  // there.
  void Store(bk::ObjectHeader* d, const bk::Value& key, const bk::Value& value) {
    uint32_t site = 0;
    Store(d, key, value, site);
  }

  std::vector<std::string> KeysInOrder(bk::ObjectHeader* d) {
    std::vector<std::string> keys;
    // Reads the entries from front to back, so the result shows their enumeration order. The keys
    // must be strings.
    for (const intr::DictEntry& e : PayloadOf(d)->entries) keys.push_back(vm.StringOf(e.key));
    return keys;
  }
};

// An index that is not empty must hold every entry position once, at most half full.
void ExpectIndexSound(const intr::DictPayload* p, const std::string& why) {
  // An empty index is valid: small dictionaries are searched by a scan and have none.
  if (p->index.empty()) return;
  size_t size = p->index.size();
  EXPECT_GE(size, 16u) << why;
  // A power of two shares no bit with the number below it: 16 & 15 is 0, while 24 & 23 is 16.
  EXPECT_EQ(size & (size - 1), 0u) << why << ": a power of two";
  EXPECT_LE(2 * p->entries.size(), size) << why << ": at most half full";
  std::vector<int> seen(p->entries.size(), 0);
  for (int32_t at : p->index) {
    // A negative number marks an index slot that holds no entry.
    if (at < 0) continue;
    // This check is fatal because the next line uses the position to address the vector. It leaves
    // only this helper, and the calling test goes on.
    ASSERT_LT(static_cast<size_t>(at), p->entries.size()) << why;
    ++seen[at];
  }
  // A count of 0 would be an entry that no lookup through the index can reach, and 2 would be a
  // stale or doubled position.
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 1) << why << ": position " << i;
}

// ---- the indexer store ----

TEST_F(Dictionaries, StoringAPresentKeyOverwritesTheValueInPlace) {
  bk::IntrinsicObject* d = NewDictionary();
  bk::Value b = Str("b");
  Store(d, Str("a"), bk::Value::Int32(1));
  Store(d, b, bk::Value::Int32(2));
  Store(d, Str("c"), bk::Value::Int32(3));
  // The new value goes to position 1 and nothing is appended, so the order of the keys does not
  // change.
  Store(d, Str("b"), bk::Value::Int32(20));  // an equal key, another object
  intr::DictPayload* p = PayloadOf(d);
  EXPECT_EQ(KeysInOrder(d), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(p->entries[1].value.AsInt32(), 20);
  // Comparing payloads compares the object references. The entry must still hold the first "b" and
  // not the equal string passed later.
  EXPECT_EQ(p->entries[1].key.payload, b.payload) << "the stored key stays";
}

TEST_F(Dictionaries, TheCallSiteCacheIsOnlyAHint) {
  bk::IntrinsicObject* first = NewDictionary();
  bk::IntrinsicObject* second = NewDictionary();
  bk::Value k = Str("k");
  // Only the stores of k pass this site. The keys x and y take positions 0 and 1 through sites of
  // their own, so k is appended at 2 and the site changes from 0 to 2.
  uint32_t site = 0;
  Store(first, Str("x"), bk::Value::Int32(0));
  Store(first, Str("y"), bk::Value::Int32(0));
  Store(first, k, bk::Value::Int32(1), site);
  EXPECT_EQ(site, 2u) << "the site remembers the appended position";
  // This time the hint is right: position 2 holds k, so the value changes there and the count
  // stays at 3.
  Store(first, k, bk::Value::Int32(2), site);
  EXPECT_EQ(PayloadOf(first)->entries.size(), 3u);
  EXPECT_EQ(PayloadOf(first)->entries[2].value.AsInt32(), 2);

  // The same site now stores into another dictionary whose position 2 holds another key.
  for (const char* key : {"p", "q", "r"}) Store(second, Str(key), bk::Value::Int32(7));
  // The site still says 2, but position 2 of this dictionary holds "r". The store must compare the
  // keys, reject the hint, search for "s" and append it at position 3.
  Store(second, Str("s"), bk::Value::Int32(9), site);
  EXPECT_EQ(KeysInOrder(second), (std::vector<std::string>{"p", "q", "r", "s"}));
  EXPECT_EQ(PayloadOf(second)->entries[2].value.AsInt32(), 7) << "position 2 of the other dictionary untouched";

  // A cached position beyond the entries is ignored.
  uint32_t wild = 1000;
  // With three entries, 1000 lies outside the range and must not be used to address them. The
  // search finds x at 0, and the site is corrected to that position.
  Store(first, Str("x"), bk::Value::Int32(5), wild);
  EXPECT_EQ(wild, 0u);
  EXPECT_EQ(PayloadOf(first)->entries[0].value.AsInt32(), 5);
}

bk::Value g_fallbackArgs[4];
// The initial -1 cannot be confused with a real argument count, so it shows that the setter has
// not been called.
int32_t g_fallbackCount = -1;

bk::Value RecordingSetter(bk::BkVm&, const bk::RtExternal&, const bk::Value* args, int32_t count) {
  g_fallbackCount = count;
  // The second bound keeps the copy inside the four recorded places, while the count above is
  // stored as it was passed.
  for (int32_t i = 0; i < count && i < 4; ++i) g_fallbackArgs[i] = args[i];
  return bk::Value::Int32(77);
}

TEST_F(Dictionaries, TheReceiverIsReachedDirectlyOrThroughPointersElseTheBaseLibrary) {
  bk::IntrinsicObject* d = NewDictionary();
  // The two pointer receivers refer to these local variables, which therefore have to outlive the
  // loop. One holds an object reference and the other a whole tagged value, and the pointer's kind
  // tells the store how to read it.
  bk::ObjectHeader* slot = d;
  bk::Value whole = Obj(d);
  struct Case {
    const char* why;
    bk::Value receiver;
  } natives[] = {
      {"a reference", Obj(d)},
      {"a pointer to an object slot", bk::Value::Pointer(&slot, bk::pointee::kObjectSlot)},
      {"a pointer to a whole value", bk::Value::Pointer(&whole, bk::pointee::kWholeValue)},
  };
  int stored = 0;
  for (const Case& c : natives) {
    // The running number makes the key new in each round (key0, key1, key2), so each store has to
    // add an entry.
    bk::Value args[3] = {c.receiver, Str(("key" + std::to_string(stored)).c_str()), bk::Value::Int32(stored)};
    uint32_t site = 0;
    // A store done natively returns a null value. That sets it apart from the recording setter
    // further down, whose 77 has to come back.
    EXPECT_EQ(rt::DictionarySetItem(vm, vm.External(kSetItem), args, site).tag, bk::kTagNull) << c.why;
    // The increment inside the check also names the next key and sets its expected count, so it
    // cannot be dropped as mere checking.
    EXPECT_EQ(PayloadOf(d)->entries.size(), static_cast<size_t>(++stored)) << c.why;
  }

  // Anything else goes to the setter, with its parameters and the receiver.
  bk::RtExternal recording;
  recording.name = "recording setter";
  recording.paramCount = 2;
  recording.hasReceiver = 1;
  recording.impl = &RecordingSetter;
  // A Plain instance is an object but not a dictionary, so the native path has to decline it.
  bk::Value plain = Instance(kPlainType, 1);
  bk::Value args[3] = {plain, Str("k"), bk::Value::Int32(4)};
  uint32_t site = 0;
  EXPECT_EQ(rt::DictionarySetItem(vm, &recording, args, site).AsInt32(), 77) << "the setter's result comes back";
  // Two declared parameters and the receiver make three arguments.
  EXPECT_EQ(g_fallbackCount, 3);
  EXPECT_EQ(g_fallbackArgs[0].payload, plain.payload);

  // The base library's own setter raises for a null receiver.
  bk::Value nullArgs[3] = {bk::Value::Null(), Str("k"), bk::Value::Int32(4)};
  EXPECT_EQ(Raised([&] { rt::DictionarySetItem(vm, vm.External(kSetItem), nullArgs, site); }),
            "System.NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(Dictionaries, AnOldDictionaryIsRememberedHoweverItIsReached) {
  struct Case {
    const char* why;
    bool throughPointer;
  } cases[] = {{"a reference", false}, {"a pointer to its slot", true}};
  for (const Case& c : cases) {
    bk::IntrinsicObject* d = NewDictionary();
    // The age is set by hand. Key and value are both new strings, so the old dictionary now refers
    // to young objects and must be remembered.
    d->oldGeneration = 1;
    bk::ObjectHeader* slot = d;
    // In the second case the receiver is a pointer and not an object. The barrier has to mark the
    // dictionary found behind the pointer.
    bk::Value receiver = c.throughPointer ? bk::Value::Pointer(&slot, bk::pointee::kObjectSlot) : Obj(d);
    bk::Value args[3] = {receiver, Str("young key"), Str("young value")};
    uint32_t site = 0;
    rt::DictionarySetItem(vm, vm.External(kSetItem), args, site);
    EXPECT_EQ(d->remembered, 1) << c.why;
  }
}

TEST_F(Dictionaries, ANullKeyRaisesEvenOnAnEmptyDictionaryAndStoresNothing) {
  const std::string expected = "System.ArgumentNullException: Value cannot be null. (Parameter 'key')";
  bk::IntrinsicObject* d = NewDictionary();
  intr::DictPayload* p = PayloadOf(d);
  // A scan of no entries would never compare the key, so the null check must come before the
  // search. It must also come before the append, or the entry would exist when the exception
  // leaves.
  EXPECT_EQ(Raised([&] { Store(d, bk::Value::Null(), bk::Value::Int32(1)); }), expected);
  EXPECT_EQ(Raised([&] { rt::DictionaryFind(p, vm, bk::Value::Null()); }), expected);
  EXPECT_TRUE(p->entries.empty());
  // Ten entries are past the eight at which the index appears, so the last attempt takes the
  // indexed path.
  for (int i = 0; i < 10; ++i) Store(d, bk::Value::Int32(i), bk::Value::Int32(i));
  EXPECT_EQ(Raised([&] { Store(d, bk::Value::Null(), bk::Value::Int32(1)); }), expected) << "with an index too";
  EXPECT_EQ(p->entries.size(), 10u);
}

// ---- size and index ----

TEST_F(Dictionaries, TheIndexAppearsAtEightEntriesAndGrowsToStayHalfEmpty) {
  // The steps ascend and run on one dictionary per kind of key, so each adds just the keys still
  // missing. The index doubles when twice the entries exceed its slots: 9 entries need 18, more
  // than 16, so it grows to 32, and 17 need 34, so it grows to 64.
  struct Step {
    size_t entries;
    size_t slots;
    const char* why;
  } steps[] = {
      {1, 0, "small dictionaries are scanned"},
      {7, 0, "seven entries are still scanned"},
      {8, 16, "the eighth append builds the smallest index"},
      {9, 32, "16 slots would be more than half full with 9 entries"},
      {16, 32, "32 slots hold 16 entries at exactly half"},
      {17, 64, "and double again past half"},
  };
  struct KeyKind {
    const char* name;
    std::function<bk::Value(int)> make;
  } kinds[] = {
      {"strings", [&](int i) { return Str(("key" + std::to_string(i)).c_str()); }},
      {"int32", [](int i) { return bk::Value::Int32(i * 7919); }},
  };
  for (const KeyKind& kind : kinds) {
    bk::IntrinsicObject* d = NewDictionary();
    intr::DictPayload* p = PayloadOf(d);
    std::vector<bk::Value> keys;
    for (const Step& step : steps) {
      while (keys.size() < step.entries) {
        keys.push_back(kind.make(static_cast<int>(keys.size())));
        // The key is already in the list, so the stored value is one more than its position.
        Store(d, keys.back(), bk::Value::Int32(static_cast<int32_t>(keys.size())));
      }
      std::string why = std::string(kind.name) + ": " + step.why;
      EXPECT_EQ(p->index.size(), step.slots) << why;
      ExpectIndexSound(p, why);
      // Nothing has been removed, so a key's position is its insertion number. Looking up all of
      // them after each step shows that a rebuilt index lost none.
      for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(rt::DictionaryFind(p, vm, keys[i]), static_cast<int32_t>(i)) << why;
      // The steps stop at 17 keys, so number 1000 was never stored and the search must report -1.
      EXPECT_EQ(rt::DictionaryFind(p, vm, kind.make(1000)), -1) << why;
    }
  }
}

// ---- removal and the freed positions ----

TEST_F(Dictionaries, AnAppendAfterRemovalsTakesTheMostRecentlyFreedPosition) {
  bk::IntrinsicObject* d = NewDictionary();
  for (const char* key : {"a", "b", "c", "d"}) Store(d, Str(key), bk::Value::Int32(0));
  // The entries close up after a removal, while the freed places are remembered separately. With b
  // and c gone the entries are a and d, and the places 1 and 2 are free.
  EXPECT_TRUE(vm.DictionaryRemove(d, Str("b")));
  EXPECT_TRUE(vm.DictionaryRemove(d, Str("c")));
  // A failed removal must not free a place a second time, or later stores would be put in the
  // wrong order.
  EXPECT_FALSE(vm.DictionaryRemove(d, Str("c"))) << "already gone";
  // Place 2 was freed last and is used first. It lies between the places of a and d, so x is
  // inserted in the middle of the entries and d moves back.
  Store(d, Str("x"), bk::Value::Int32(0));
  EXPECT_EQ(KeysInOrder(d), (std::vector<std::string>{"a", "x", "d"})) << "c's place, freed last";
  Store(d, Str("y"), bk::Value::Int32(0));
  EXPECT_EQ(KeysInOrder(d), (std::vector<std::string>{"a", "y", "x", "d"})) << "then b's";
  Store(d, Str("z"), bk::Value::Int32(0));
  EXPECT_EQ(KeysInOrder(d), (std::vector<std::string>{"a", "y", "x", "d", "z"})) << "no holes left: the end";
  // Once the last hole is filled, both lists are empty again and the next key simply goes to the
  // end.
  EXPECT_TRUE(PayloadOf(d)->freeSlots.empty());
  EXPECT_TRUE(PayloadOf(d)->liveSlots.empty());
}

TEST_F(Dictionaries, RemovalsAndAppendsKeepEveryKeyFindable) {
  // Each script runs on a dictionary of keys k0..k(n-1); after every step
  // every live key must be found at its position and removed ones not at all.
  struct Op {
    bool remove;
    int key;
  };
  struct Script {
    const char* why;
    // The starting size picks the search: 12 and 9 keys are enough for an index, 3 are scanned. In
    // the third script two removals take 9 keys down to 7, and three stores bring them up to 10.
    int initial;
    std::vector<Op> ops;
  } scripts[] = {
      {"a removal in the middle of an indexed dictionary, then appends into the hole and at the end",
       12, {{true, 5}, {false, 100}, {false, 101}}},
      {"the last entry removed and its slot taken again at the end", 9, {{true, 8}, {false, 100}, {false, 101}}},
      {"shrinking below eight with an index and growing back past it", 9,
       {{true, 0}, {true, 4}, {false, 100}, {false, 101}, {false, 102}}},
      {"everything removed, then filled again", 3, {{true, 0}, {true, 1}, {true, 2}, {false, 100}, {false, 101}}},
  };
  for (const Script& s : scripts) {
    bk::IntrinsicObject* d = NewDictionary();
    intr::DictPayload* p = PayloadOf(d);
    // Makes a new string at each call, so lookups have to match by content and cannot succeed by
    // identity.
    auto key = [&](int i) { return Str(("k" + std::to_string(i)).c_str()); };
    std::vector<int> live;
    for (int i = 0; i < s.initial; ++i) {
      Store(d, key(i), bk::Value::Int32(i));
      live.push_back(i);
    }
    std::vector<int> removed;
    for (const Op& op : s.ops) {
      if (op.remove) {
        EXPECT_TRUE(vm.DictionaryRemove(d, key(op.key))) << s.why;
        // The test keeps its own list of live keys, independent of the dictionary, to compare
        // against after each step.
        std::erase(live, op.key);
        removed.push_back(op.key);
      } else {
        Store(d, key(op.key), bk::Value::Int32(op.key));
        live.push_back(op.key);
      }
      ASSERT_EQ(p->entries.size(), live.size()) << s.why;
      for (const intr::DictEntry& e : p->entries) {
        int32_t at = rt::DictionaryFind(p, vm, e.key);
        ASSERT_GE(at, 0) << s.why << ": " << vm.StringOf(e.key);
        // Comparing addresses shows that the search ends at this very entry and not at another one
        // with an equal key.
        EXPECT_EQ(&p->entries[at], &e) << s.why << ": " << vm.StringOf(e.key);
        // The key's number and the value were stored equal, so k100 must still carry 100. A shift
        // that moved keys without their values would break this.
        EXPECT_EQ(std::stoi(vm.StringOf(e.key).substr(1)), e.value.AsInt32()) << s.why;
      }
      for (int r : removed) {
        // The check covers only keys that are still absent, so a script may also store a removed
        // key again.
        if (std::find(live.begin(), live.end(), r) == live.end()) {
          EXPECT_EQ(rt::DictionaryFind(p, vm, key(r)), -1) << s.why;
        }
      }
      ExpectIndexSound(p, s.why);
      // The slot lists: none while there are no holes, else one slot per entry, ascending.
      if (p->freeSlots.empty()) {
        EXPECT_TRUE(p->liveSlots.empty()) << s.why;
      } else {
        EXPECT_EQ(p->liveSlots.size(), p->entries.size()) << s.why;
        EXPECT_TRUE(std::is_sorted(p->liveSlots.begin(), p->liveSlots.end())) << s.why;
      }
    }
  }
}

// ---- key equality and hashing ----

TEST_F(Dictionaries, KeyEqualityAndItsHash) {
  // Negating a NaN flips its sign bit, so the pairs built from nan and -nan have different bits
  // and must still count as one key.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  bk::Value same = Str("same");
  float xyz[3] = {1, 2, 3}, xyw[3] = {1, 2, 4};
  bk::Value i1 = bk::Value::Int32(1), l1 = bk::Value::Int64(1), d1 = bk::Value::Float64(1.0);
  // Each temporary vector lasts only until the end of its statement, long enough for the call that
  // reads its elements.
  bk::Value tuple1 = Obj(vm.NewValueTuple(std::vector<bk::Value>{i1, Str("t")}.data(), 2));
  bk::Value tuple1L = Obj(vm.NewValueTuple(std::vector<bk::Value>{l1, Str("t")}.data(), 2));
  bk::Value tuple2 = Obj(vm.NewValueTuple(std::vector<bk::Value>{i1, Str("u")}.data(), 2));
  bk::Value tupleShort = Obj(vm.NewValueTuple(&i1, 1));
  struct Case {
    const char* why;
    // Integers are compared as integers: 2^53 and 2^53 + 1 become the same number as doubles but
    // must stay different keys. A box beside a bare number looks only at the content, so an int32
    // box of 5 equals the int64 5. Two boxes with known types must also agree on the type, so
    // int32 and int64 boxes of 5 differ.
    bk::Value a, b;
    bool equal;
  } cases[] = {
      {"int32 and int64 one", i1, l1, true},
      {"int32 and double one", i1, d1, true},
      {"int64 and double one", l1, d1, true},
      {"one and two", i1, bk::Value::Int32(2), false},
      {"NaN finds NaN", bk::Value::Float64(nan), bk::Value::Float64(-nan), true},
      {"minus zero is zero", bk::Value::Float64(-0.0), bk::Value::Int32(0), true},
      {"a widened float32 equals the double", bk::Value::Float32(1.5f), bk::Value::Float64(1.5), true},
      {"int32 -1 is sign-extended", bk::Value::Int32(-1), bk::Value::Int64(0xFFFFFFFFll), false},
      {"int64 beyond double precision", bk::Value::Int64(1ll << 53), bk::Value::Int64((1ll << 53) + 1), false},
      {"strings by code units", Str("abc"), Str("abc"), true},
      {"strings that differ", Str("abc"), Str("abd"), false},
      {"a prefix is another string", Str("ab"), Str("abc"), false},
      {"the same string object", same, same, true},
      {"a box equals its content", Box(bk::Value::Int32(5), kInt32Token), bk::Value::Int32(5), true},
      {"content first", bk::Value::Int64(5), Box(bk::Value::Int32(5), kInt32Token), true},
      {"two boxes of one type", Box(bk::Value::Int32(5), kInt32Token), Box(bk::Value::Int32(5), kInt32Token), true},
      {"two boxes of different types", Box(bk::Value::Int32(5), kInt32Token), Box(bk::Value::Int64(5), kInt64Token), false},
      {"a box of unknown type", Box(bk::Value::Int32(5), -1), Box(bk::Value::Int64(5), kInt64Token), true},
      {"a box is no null reference, whatever it holds", Box(bk::Value::Null(), kInt32Token), bk::Value::Null(), false},
      {"a nullable without value is null", Obj(vm.NewNullable(false, {}, kInt32Token)), bk::Value::Null(), true},
      {"two empty nullables", Obj(vm.NewNullable(false, {}, kInt32Token)), Obj(vm.NewNullable(false, {}, kInt64Token)), true},
      {"an empty nullable is not zero", Obj(vm.NewNullable(false, {}, kInt32Token)), bk::Value::Int32(0), false},
      {"a nullable equals its value", Obj(vm.NewNullable(true, bk::Value::Int32(3), kInt32Token)), bk::Value::Int32(3), true},
      {"a nullable equals a box of its type", Obj(vm.NewNullable(true, bk::Value::Int32(3), kInt32Token)),
       Box(bk::Value::Int32(3), kInt32Token), true},
      {"a nullable and a box of another type", Obj(vm.NewNullable(true, bk::Value::Int32(3), kInt32Token)),
       Box(bk::Value::Int64(3), kInt64Token), false},
      {"nullables of different types", Obj(vm.NewNullable(true, bk::Value::Int32(3), kInt32Token)),
       Obj(vm.NewNullable(true, bk::Value::Int32(3), kInt64Token)), false},
      {"untyped, the number tags must agree", Obj(vm.NewNullable(true, bk::Value::Int32(3), -1)),
       Box(bk::Value::Int64(3), -1), false},
      {"a nullable struct and its box", Obj(vm.NewNullable(true, Point(1, 2), kPointType)), Box(Point(1, 2), kPointType), true},
      {"a zero time span equals null", Obj(vm.NewTimeSpan(0)), bk::Value::Null(), true},
      {"any other time span does not", Obj(vm.NewTimeSpan(5)), bk::Value::Null(), false},
      {"time spans by ticks", Obj(vm.NewTimeSpan(5)), Obj(vm.NewTimeSpan(5)), true},
      {"a time span is no number", Obj(vm.NewTimeSpan(0)), bk::Value::Int32(0), false},
      {"a time span never equals a date", Obj(vm.NewTimeSpan(0)), Obj(vm.NewDateTime(0)), false},
      {"dates by ticks", Obj(vm.NewDateTime(7)), Obj(vm.NewDateTime(7)), true},
      {"a flagged date is no date", Obj(vm.NewDateTime(0, intr::kDateNotPlain)), bk::Value::Null(), false},
      {"a boxed default time span and a boxed zero one", Box(bk::Value::Null(), kTimeSpanToken),
       Box(Obj(vm.NewTimeSpan(0)), kTimeSpanToken), true},
      {"a time span box is no date box", Box(bk::Value::Null(), kTimeSpanToken), Box(bk::Value::Null(), kDateTimeToken), false},
      {"a time span box is no number box", Box(bk::Value::Null(), kTimeSpanToken), Box(bk::Value::Int32(0), kInt32Token), false},
      {"date boxes by ticks", Box(Obj(vm.NewDateTime(9)), kDateTimeToken), Box(Obj(vm.NewDateTime(9)), kDateTimeToken), true},
      {"value tuples element by element across widths", tuple1, tuple1L, true},
      {"value tuples that differ", tuple1, tuple2, false},
      {"value tuples of other lengths", tuple1, tupleShort, false},
      {"type identities of one type", Obj(vm.NewTypeIdentity(kInt32Token, "")), Obj(vm.NewTypeIdentity(-1, "System.Int32")), true},
      {"type identities of two types", Obj(vm.NewTypeIdentity(kInt32Token, "")), Obj(vm.NewTypeIdentity(kInt64Token, "")), false},
      {"structs by content", Point(1, 2), Point(1, 2), true},
      {"structs that differ", Point(1, 2), Point(1, 3), false},
      {"a struct and its box", Point(1, 2), Box(Point(1, 2), kPointType), true},
      {"a struct and a box of another content", Point(1, 2), Box(bk::Value::Int32(1), kInt32Token), false},
      {"reference tuples by elements", Obj(vm.NewReferenceTuple(&i1, 1)), Obj(vm.NewReferenceTuple(&l1, 1)), true},
      {"vectors by their floats", bk::Value::Vector(xyz, 3), bk::Value::Vector(xyz, 3), true},
      {"vectors that differ", bk::Value::Vector(xyz, 3), bk::Value::Vector(xyw, 3), false},
      {"two objects of a class without equality", Instance(kPlainType, 1), Instance(kPlainType, 1), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::ValuesEqual(vm, c.a, c.b), c.equal) << c.why;
    // Only equal pairs are held to a matching hash. Different keys may share one by chance, and
    // the equality then tells them apart.
    if (c.equal) {
      EXPECT_EQ(rt::HashValue(vm, c.a), rt::HashValue(vm, c.b)) << c.why << ": equal keys must hash alike";
    }
  }
}

TEST_F(Dictionaries, ZeroEqualsAnyObjectThatIsNoBoxButHashesApart) {
  // Kept as the base library defines it: only the string-keyed registries
  // use native dictionaries, so mixed keys never meet.
  bk::Value text = Str("text");
  EXPECT_TRUE(rt::ValuesEqual(vm, text, bk::Value::Int32(0)));
  EXPECT_TRUE(rt::ValuesEqual(vm, bk::Value::Null(), bk::Value::Int32(0)));
  EXPECT_FALSE(rt::ValuesEqual(vm, text, bk::Value::Int32(1)));
  // For this pair equal does not mean the same hash, the exception to the rule that
  // KeyEqualityAndItsHash checks for its own pairs.
  EXPECT_NE(rt::HashValue(vm, text), rt::HashValue(vm, bk::Value::Int32(0)));
}

TEST_F(Dictionaries, EquivalentKeysFindOneEntryScannedOrHashed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* why;
    bk::Value stored;
    std::vector<bk::Value> probes;
  } cases[] = {
      {"one number across widths", bk::Value::Int32(1), {bk::Value::Int64(1), bk::Value::Float64(1.0)}},
      {"NaN", bk::Value::Float64(nan), {bk::Value::Float64(-nan)}},
      {"a box and its content", Box(bk::Value::Int32(5), kInt32Token), {bk::Value::Int32(5), bk::Value::Int64(5)}},
      {"a string by its units", Str("name"), {Str("name")}},
      {"a struct by its content", Point(3, 4), {Point(3, 4), Box(Point(3, 4), kPointType)}},
  };
  // Without fillers the dictionary has one entry and is scanned. With 11 it has 12 entries and an
  // index, so the same probes also depend on their hashes.
  for (int filler : {0, 11}) {  // scanned, then hashed
    for (const Case& c : cases) {
      bk::IntrinsicObject* d = NewDictionary();
      for (int i = 0; i < filler; ++i) Store(d, Str(("f" + std::to_string(i)).c_str()), bk::Value::Int32(i));
      Store(d, c.stored, bk::Value::Int32(-1));
      // Each probe must land on the stored entry. One that is not recognised would append a new
      // entry and push the count above filler + 1.
      for (const bk::Value& probe : c.probes) Store(d, probe, bk::Value::Int32(-2));
      intr::DictPayload* p = PayloadOf(d);
      EXPECT_EQ(p->entries.size(), static_cast<size_t>(filler + 1)) << c.why << " with " << filler << " others";
      // The stored key was added after the fillers and nothing is removed, so its entry is the
      // last one. The -2 shows that a probe reached it.
      EXPECT_EQ(p->entries.back().value.AsInt32(), -2) << c.why;
    }
  }
}

TEST_F(Dictionaries, AKeyTypeWithItsOwnEqualityHandsTheDictionaryToTheVm) {
  bk::IntrinsicObject* d = NewDictionary();
  intr::DictPayload* p = PayloadOf(d);
  Store(d, Str("first"), bk::Value::Int32(0));
  EXPECT_EQ(p->policy, intr::kDictPolicyNative) << "string keys stay native";
  // The string occupies position 0, so the object with id n lands at n + 1 and there are 13
  // entries in the end. Storing keys of this class is what moves the policy away from native.
  for (int id = 0; id < 12; ++id) Store(d, Instance(kKeyedType, id), bk::Value::Int32(id));
  EXPECT_NE(p->policy, intr::kDictPolicyNative);
  // Filling the dictionary may already have called Equals, so the count restarts for the lookups
  // below.
  g_scriptEqualsCalls = 0;
  // Another object with an equal id is the same key, scanned or indexed.
  for (int id : {0, 11}) {
    // Ids 0 and 11 are the first and last of the keyed entries, at positions 1 and 12. Their
    // values become 100 and 111 without a new entry.
    Store(d, Instance(kKeyedType, id), bk::Value::Int32(100 + id));
    EXPECT_EQ(p->entries.size(), 13u) << id;
  }
  EXPECT_GT(g_scriptEqualsCalls, 0) << "the script's Equals decides";
  EXPECT_EQ(p->entries[1].value.AsInt32(), 100);
  EXPECT_EQ(p->entries[12].value.AsInt32(), 111);
  EXPECT_EQ(rt::DictionaryFind(p, vm, Str("first")), 0) << "other keys still by the default equality";
  // KeyedEquals would call this object equal to the Keyed one with id 0, because it compares only
  // ids. The -1 therefore shows that it was not asked.
  EXPECT_EQ(rt::DictionaryFind(p, vm, Instance(kPlainType, 0)), -1) << "an object of another class is never handed to it";
  ExpectIndexSound(p, "the VM's index");
}

TEST_F(Dictionaries, HashCodesOfTheBaseLibrary) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Folding combines the high and low 32 bits by exclusive or: 0x0000000100000002 gives 1 ^ 2 = 3,
  // and the time span's 5 ^ 1 gives 4. A -1 widened to 64 bits has equal halves and gives 0. The
  // double 1.0 has an empty low half, so its high half 0x3FF00000 remains.
  struct Case {
    const char* why;
    // The declared type can change the hash of the same value. A bare int32 -1 is its own hash,
    // but in a box declared as int64 it is widened first and folds to 0. The char 'A' is 0x41,
    // repeated in both 16-bit halves to give 0x00410041.
    int32_t actual, expected;
  } cases[] = {
      {"FNV-1a of the empty string", rt::HashObject(vm, Str("")), static_cast<int32_t>(0x811C9DC5u)},
      {"FNV-1a of \"a\"", rt::HashObject(vm, Str("a")), static_cast<int32_t>(0xE40C292Cu)},
      {"an int32 is its own hash", rt::HashObject(vm, bk::Value::Int32(-7)), -7},
      {"an int64 folds its halves", rt::HashObject(vm, bk::Value::Int64(0x0000000100000002ll)), 3},
      {"a double folds its bits", rt::DoubleHash(1.0), 0x3FF00000},
      {"minus zero hashes as zero", rt::DoubleHash(-0.0), 0},
      {"every NaN alike", rt::DoubleHash(-nan), 0x7FF00000},
      {"a float32 by its own bits", rt::HashObject(vm, bk::Value::Float32(1.0f)), 0x3F800000},
      {"a char in both halves", rt::HashByDeclaredType(vm, bk::Value::Int32('A'), "System.Char"), 0x00410041},
      {"a bool from a fraction is false", rt::HashByDeclaredType(vm, bk::Value::Float64(0.5), "bool"), 0},
      {"a bool from two is true", rt::HashByDeclaredType(vm, bk::Value::Float64(2.0), "System.Boolean"), 1},
      {"a long from an int32 is sign-extended", rt::HashByDeclaredType(vm, bk::Value::Int32(-1), "long"), 0},
      {"a boxed int64 hashes as long", rt::HashObject(vm, Box(bk::Value::Int32(-1), kInt64Token)), 0},
      {"a time span folds its ticks", rt::HashObject(vm, Obj(vm.NewTimeSpan(0x0000000500000001ll))), 4},
      {"an empty nullable is 0", rt::HashObject(vm, Obj(vm.NewNullable(false, {}, -1))), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.why;
}

TEST_F(Dictionaries, ReadingATimeSpanFromOtherValuesRaises) {
  bk::Value held = Obj(vm.NewTimeSpan(42));
  struct Case {
    const char* why;
    bk::Value v;
    // The context is the caller's own text and appears at the front of the message, so one helper
    // can report for several operations.
    const char* context;
    // Holds either the ticks as decimal text or the full exception text, so that both kinds of row
    // fit one comparison.
    std::string outcome;
  } cases[] = {
      {"null is zero", bk::Value::Null(), "TimeSpan", "0"},
      {"a time span", held, "TimeSpan", "42"},
      {"through a pointer", bk::Value::Pointer(&held, bk::pointee::kWholeValue), "TimeSpan", "42"},
      {"a string", Str("x"), "TimeSpan", "System.InvalidCastException: TimeSpan: not a TimeSpan"},
      {"a number", bk::Value::Int32(5), "TimeSpan.GetHashCode",
       "System.InvalidCastException: TimeSpan.GetHashCode: not a TimeSpan"},
      {"another intrinsic", Obj(vm.NewDateTime(1)), "TimeSpan",
       "System.InvalidCastException: TimeSpan: wrong intrinsic object (System.DateTime)"},
  };
  for (const Case& c : cases) {
    std::string outcome;
    // The lambda assigns the ticks only if the read succeeds. Raised then returns "no exception",
    // and the next line compares the ticks in place of the exception text.
    std::string raised = Raised([&] { outcome = std::to_string(rt::TimeSpanTicks(vm, c.v, c.context)); });
    EXPECT_EQ(raised == "no exception" ? outcome : raised, c.outcome) << c.why;
  }
}

// ---- comparison by operator ----

TEST_F(Dictionaries, CompareValuesByOperator) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  bk::Value object = Str("o");
  bk::Value dirty = bk::Value::Int32(5);
  // The payload becomes 0x0000DEAD00000005 while the tag still says int32. A comparison of whole
  // payloads would find it different from a clean 5.
  dirty.payload |= 0xDEAD00000000ull;  // readers ignore the high half of an int32
  using V = bk::Value;
  struct Case {
    const char* why;
    int32_t op;
    bk::Value a, b;
    // The flag un has two uses. For integers it selects unsigned order, where -1 is 0xFFFFFFFF and
    // so not less than 1. For doubles it is the answer of an ordering operator when one side is
    // NaN. Equal and not equal ignore it there and give false and true. Beside null, integers are
    // unsigned even with the flag off, so -1 is not below null.
    bool un, expected;
  } cases[] = {
      {"< with NaN gives the flag", rt::kCompareLess, V::Float64(1.0), V::Float64(nan), true, true},
      {"< with NaN gives the flag, off", rt::kCompareLess, V::Float64(1.0), V::Float64(nan), false, false},
      {">= with NaN gives the flag", rt::kCompareGreaterOrEqual, V::Float64(nan), V::Int32(1), true, true},
      {"= with NaN is false", rt::kCompareEqual, V::Float64(nan), V::Float64(nan), true, false},
      {"!= with NaN is true", rt::kCompareNotEqual, V::Float64(nan), V::Int32(1), false, true},
      {"doubles against integers", rt::kCompareLessOrEqual, V::Float64(2.0), V::Int64(2), false, true},
      {"unsigned 32-bit: -1 is the largest", rt::kCompareLess, V::Int32(-1), V::Int32(1), true, false},
      {"signed 32-bit", rt::kCompareLess, V::Int32(-1), V::Int32(1), false, true},
      {"the high half of an int32 is ignored", rt::kCompareEqual, dirty, V::Int32(5), false, true},
      {"signed 64-bit, int32 sign-extended", rt::kCompareLess, V::Int64(-1), V::Int32(1), false, true},
      {"unsigned 64-bit", rt::kCompareLess, V::Int64(-1), V::Int32(1), true, false},
      {"64-bit beyond 32 bits", rt::kCompareGreater, V::Int64(1ll << 40), V::Int32(1), false, true},
      {"null against an object compares its address with 0", rt::kCompareEqual, V::Null(), object, false, false},
      {"null differs from an object", rt::kCompareNotEqual, V::Null(), object, false, true},
      {"an object's address is above 0", rt::kCompareGreater, object, V::Null(), false, true},
      {"beside null, integers are unsigned words", rt::kCompareLess, V::Int32(-1), V::Null(), false, false},
      {"null equals null", rt::kCompareEqual, V::Null(), V::Null(), false, true},
      {"an operator above 5", 6, V::Int32(1), V::Int32(1), false, false},
      {"a negative operator", -1, V::Int32(1), V::Int32(1), false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::CompareValues(c.op, c.a, c.b, c.un), c.expected) << c.why;
}

// ---- the base library's members ----

TEST_F(Dictionaries, TheBaseLibraryMakesAndReadsTheSameDictionaries) {
  // The default comparer is fetched through the base library so that the constructor gets the very
  // object a script would pass.
  bk::Value comparer = vm.CallExternalDirect(vm.External(kComparerDefault), nullptr, 0, false, false);
  ASSERT_EQ(comparer.tag, bk::kTagObject);
  // The constructor's arguments hold only the comparer, and the new dictionary comes back as the
  // result. The instance members below take the dictionary as their first argument instead.
  bk::Value made = vm.CallExternalDirect(vm.External(kDictionaryCtor), &comparer, 1, true, false);
  intr::DictPayload* p = intr::DictionaryPayloadOf(made.AsObject());
  // This check is fatal because the payload is dereferenced right after it. With the default
  // comparer the policy must also stay native, so native searches remain possible.
  ASSERT_NE(p, nullptr) << "a native dictionary";
  EXPECT_EQ(p->policy, intr::kDictPolicyNative);
  // Ten keys are enough for an index, so the removal below has to keep the index right as well as
  // the entries.
  for (int i = 0; i < 10; ++i) Store(made.AsObject(), Str(("n" + std::to_string(i)).c_str()), bk::Value::Int32(i));

  bk::Value get[2] = {made, Str("n7")};
  EXPECT_EQ(vm.CallExternalDirect(vm.External(kGetItem), get, 2, false, true).AsInt32(), 7);
  bk::Value remove[2] = {made, Str("n3")};
  // Remove reports success as the int32 1, the form a boolean takes here.
  EXPECT_EQ(vm.CallExternalDirect(vm.External(kRemove), remove, 2, false, true).AsInt32(), 1);
  EXPECT_EQ(rt::DictionaryFind(p, vm, Str("n3")), -1) << "the native search sees the VM's removal";
  // The read goes through the base library again, which must raise for the removed key where the
  // native search only returns -1.
  bk::Value missing[2] = {made, Str("n3")};
  EXPECT_EQ(Raised([&] { vm.CallExternalDirect(vm.External(kGetItem), missing, 2, false, true); }),
            "System.Collections.Generic.KeyNotFoundException: The given key was not present in the dictionary.");
  // A string is an object but no comparer, so the constructor must refuse it. Only the start of
  // the text is compared, which leaves the message open.
  bk::Value stray = Str("not a comparer");
  EXPECT_EQ(Raised([&] { vm.CallExternalDirect(vm.External(kDictionaryCtor), &stray, 1, true, false); }).rfind(
                "System.InvalidCastException", 0),
            0u);
}

}  // namespace
