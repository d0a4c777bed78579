// The director's and the player controller's reflection sets: no field by
// name, the director's 82 value fields carried bit for bit across a reload,
// an absent key leaving its field alone, bools through their low byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "assembly/statics.hpp"
#include "brennik/bkscript/api_reflection.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/state_bag.hpp"
#include "director/director_fixture.hpp"
#include "runtime/statics.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

using bk::Value;
namespace api = brennik::bkscript::api;

// Checks how the director's value fields travel through a state bag, by calling the capture and
// restore bodies directly and comparing raw instance bytes. Names, offsets and sizes come from the
// runtime type record; only which fields are bools is listed by hand. The main path fills a
// director with telling bit patterns, captures it into a bag, restores that into a second director
// and compares the bytes at each field's offset. Other tests hand the same bodies null, partly
// filled or wrong-class arguments and look at what is raised.
const std::string kNullReference = "System.NullReferenceException: Object reference not set to an instance of an object.";
// What Raised answers when its body raised nothing, so a quiet run is checked by the same string
// comparison as an exception.
const std::string kNone = "no exception";

// A value field of the director, as its type record gives it.
struct ValueField {
  std::string name;
  // Counted from the start of the instance data, not from the object header, so it is added to
  // what bk::InstanceData returns.
  int32_t offset;
  int32_t size;
  // Needed beside the size because a bool occupies a four-byte slot like an int32, while a restore
  // writes just its low byte.
  bool isBool;
};

class DirectorReflection : public DirectorTest {
 protected:
  // The result keeps the order of the type record, and FillMidGame numbers the fields by it. The
  // live and the fresh director share one type, so one list serves both.
  std::vector<ValueField> ValueFields() {
    std::vector<ValueField> out;
    const bk::RtType& type = *rt::TypeTable[ty::GameDirector];
    for (int32_t f = 0; f < type.fieldCount; ++f) {
      const bk::RtField* field = type.fields[f];
      // Statics have no place in the instance data, and a field with a trace kind holds something
      // the collector must follow rather than a plain value.
      if ((field->flags & bk::kFieldStatic) != 0 || field->trace != bk::kTraceNone) continue;
      out.push_back({field->name, field->offset, field->size, IsBool(field->name)});
    }
    return out;
  }
  // A bool absent from the list would be taken for an int32: FillMidGame would set bits above its
  // low byte, which a restore does not carry, and the byte comparison would fail.
  static bool IsBool(const std::string& name) {
    for (const char* b : kBools)
      if (name == b) return true;
    return false;
  }
  unsigned char* At(scr::GameDirector* d, const ValueField& f) {
    return static_cast<unsigned char*>(bk::InstanceData(d)) + f.offset;
  }
  bk::ObjectHeader* Bag() { return vm.NewInstance(rt::TypeTable[ty::StateBag]); }
  // Copies the whole instance data, references included, so comparing two copies shows a write to
  // any instance field and not just to the value fields.
  std::vector<unsigned char> Bytes(scr::GameDirector* d) {
    auto* data = static_cast<unsigned char*>(bk::InstanceData(d));
    return {data, data + rt::TypeTable[ty::GameDirector]->dataSize};
  }
  // The target stays a plain object header so that tests can pass null or an object of another
  // class and meet the body's own checks. The bag is cast unchecked and must be a StateBag or
  // null.
  void Capture(bk::ObjectHeader* target, bk::ObjectHeader* bag) {
    bodies::GameDirectorReflection_CaptureState(vm, target, static_cast<scr::StateBag*>(bag));
  }
  void Restore(bk::ObjectHeader* target, bk::ObjectHeader* bag) {
    bodies::GameDirectorReflection_RestoreState(vm, target, static_cast<scr::StateBag*>(bag));
  }
  // The size must equal the number of names: spare places would hold null pointers, and IsBool
  // compares entries with a std::string, which must not be done with null. The same 26 returns as
  // the System.Boolean total in the first test.
  static constexpr const char* kBools[26] = {
      "OrbitPressed", "OrbitDragging", "PrimaryHeld", "Panning", "LastSaveOk", "UiDirty", "Online",
      "ActOnceOption", "ResendOnce", "PauseOnceOption", "HandlersRegistered", "StoppingClient", "ReconnectPending",
      "StorageTierShown", "Kind17UpgradeShown", "AutomationLayoutForTable", "AutomationLayoutSet", "ReportPage",
      "RegionViewOn", "RegionZoomed", "CloseUpOn", "ChartOpen", "ChartArrived", "LocationInspect",
      "UiSelfTestPassed", "TouchSeen"};
};

// A director in mid-game: every value field holds a value of its own that
// no constructor gives, the 64-bit ones with their top bits set, the floats
// in forms a narrowing or a widening would change (negative zero, a
// denormal, the nearest float to 300/7 plus one unit), the bools in turn.
void FillMidGame(scr::GameDirector* d, const std::vector<ValueField>& fields) {
  int n = 0;
  for (const ValueField& f : fields) {
    unsigned char* a = static_cast<unsigned char*>(bk::InstanceData(d)) + f.offset;
    ++n;
    // All four bytes are written, leaving the upper three zero. A value with higher bits set would
    // not come back equal, since a restore changes only the low byte of the fresh slot.
    if (f.isBool) {
      int32_t v = n % 2;
      std::memcpy(a, &v, 4);
    } else if (f.size == 8) {
      // The fifth field, for example, would get 0xF000000580000001. Bit 31 of the low half is set,
      // so a trip through an int32 would change the upper half.
      uint64_t v = 0xF000000000000000ull | (uint64_t(n) << 32) | 0x80000001u;
      std::memcpy(a, &v, 8);
    } else {
      // int32 and float fields alike get a distinct bit pattern; as a float
      // each reads as a finite value (exponent bits kept below all-ones).
      const uint32_t patterns[4] = {0x80000000u, 0x00000001u, 0x422B6DB8u, 0xC1200000u};
      // A 12-byte vector takes three successive patterns: with n = 2 its words use patterns 2, 3
      // and 0. The number is mixed in from bit 8 up, and even 82 reaches only bit 14, well below
      // the float exponent at bits 23 to 30.
      for (int32_t k = 0; k < f.size / 4; ++k) {
        uint32_t v = patterns[(n + k) % 4] ^ (uint32_t(n) << 8);
        std::memcpy(a + 4 * k, &v, 4);
      }
    }
  }
}

TEST_F(DirectorReflection, ACaptureRestoredIntoAFreshDirectorIsBitExactForEveryField) {
  std::vector<ValueField> fields = ValueFields();
  // A value field added to the director changes this number, the bag count below and the totals
  // per box type at the end, which must move together.
  ASSERT_EQ(fields.size(), 82u);
  scr::GameDirector* live = NewDirector();
  FillMidGame(live, fields);
  bk::ObjectHeader* bag = Bag();
  Capture(live, bag);
  EXPECT_EQ(bk::StateBagCount(vm, bag), 82);
  scr::GameDirector* fresh = NewDirector();
  Restore(fresh, bag);
  for (const ValueField& f : fields)
    EXPECT_EQ(std::memcmp(At(live, f), At(fresh, f), static_cast<size_t>(f.size)), 0) << f.name;
  // Each field is under its own name, boxed with the type of its kind.
  std::map<std::string, int> boxes;
  for (const ValueField& f : fields) {
    Value entry;
    ASSERT_TRUE(bk::StateBagFind(vm, bag, f.name, &entry)) << f.name;
    bk::ObjectHeader* box = bk::ValueToObject(entry);
    ASSERT_TRUE(box != nullptr && box->kind == bk::kKindBox) << f.name;
    const std::string type = box->type->fullName;
    // The bool test comes first because its slot is as wide as an int32's. The remaining four-byte
    // fields are checked only through the totals after the loop.
    if (f.isBool) {
      EXPECT_EQ(type, "System.Boolean") << f.name;
    } else if (f.size == 8) {
      EXPECT_EQ(type, "System.Int64") << f.name;
    } else if (f.size == 12) {
      EXPECT_EQ(type, "Brennik.Vec3") << f.name;
    }
    ++boxes[type];
  }
  // The totals add up to the 82 fields: 4 + 26 + 31 + 4 + 17. Comparing whole maps also rejects a
  // box of a type not named here.
  EXPECT_EQ(boxes, (std::map<std::string, int>{
                       {"Brennik.Vec3", 4}, {"System.Boolean", 26}, {"System.Int32", 31}, {"System.Int64", 4},
                       {"System.Single", 17}}));
}

TEST_F(DirectorReflection, ACaptureMakesOneBoxPerFieldAndARestoreMakesNothing) {
  scr::GameDirector* d = NewDirector();
  bk::ObjectHeader* bag = Bag();
  Capture(d, bag);  // the bag makes its own entries on the first store
  // Counted after a first capture, so the second finds its keys present and the growth is that of
  // the boxes alone. A key string made on each capture would push the difference above 82.
  const size_t before = bk::UsageOf(vm).objects;
  Capture(d, bag);
  const size_t afterCapture = bk::UsageOf(vm).objects;
  EXPECT_EQ(afterCapture - before, 82u);
  // Made before the count is taken, since creating a director adds objects of its own.
  scr::GameDirector* target = NewDirector();
  const size_t beforeRestore = bk::UsageOf(vm).objects;
  Restore(target, bag);
  EXPECT_EQ(bk::UsageOf(vm).objects, beforeRestore);
}

TEST_F(DirectorReflection, TheKindOfEachFourByteFieldSurvivesTheBag) {
  // The one wrong box type a four-byte field could get is the other
  // four-byte kind: an int32 restored as a float changes its bits.
  scr::GameDirector* live = NewDirector();
  live->ScreenMode = 0x40490FDB;  // the bits of a float near pi
  live->CameraYaw = 3.0f;
  bk::ObjectHeader* bag = Bag();
  Capture(live, bag);
  Value screen, yaw;
  // The box types are read field by field because the totals in the first test would still agree
  // if an int32 and a float field had swapped kinds.
  ASSERT_TRUE(bk::StateBagFind(vm, bag, "ScreenMode", &screen));
  ASSERT_TRUE(bk::StateBagFind(vm, bag, "CameraYaw", &yaw));
  EXPECT_STREQ(bk::ValueToObject(screen)->type->fullName, "System.Int32");
  EXPECT_STREQ(bk::ValueToObject(yaw)->type->fullName, "System.Single");
}

TEST_F(DirectorReflection, AnEmptyBagChangesNothingAndTwoKeysChangeExactlyTwoFields) {
  scr::GameDirector* d = NewDirector();
  const std::vector<unsigned char> before = Bytes(d);
  Restore(d, Bag());
  EXPECT_EQ(Bytes(d), before) << "an empty bag";
  // With no key found the target is not read, so null passes here but raises below once the bag
  // holds keys.
  EXPECT_EQ(Raised(vm, [&] { Restore(nullptr, Bag()); }), kNone) << "an empty bag, a null target";

  bk::ObjectHeader* two = Bag();
  // A restore expects boxes in the bag, so the values are wrapped by hand in the int32 and single
  // types that a capture gives these two fields.
  api::StateBag_Set(vm, {two}, Value::Object(vm.NewStringUtf8("ScreenMode")),
                    Value::Object(vm.NewBox(Value::Int32(12), ext::ReflectionInt32_Type)));
  api::StateBag_Set(vm, {two}, Value::Object(vm.NewStringUtf8("CameraYaw")),
                    Value::Object(vm.NewBox(Value::Float32(90.5f), ext::ReflectionSingle_Type)));
  Restore(d, two);
  EXPECT_EQ(d->ScreenMode, 12);
  EXPECT_EQ(d->CameraYaw, 90.5f);
  std::vector<unsigned char> after = Bytes(d);
  for (const ValueField& f : ValueFields()) {
    if (f.name == "ScreenMode" || f.name == "CameraYaw") continue;
    EXPECT_EQ(std::memcmp(after.data() + f.offset, before.data() + f.offset, static_cast<size_t>(f.size)), 0)
        << f.name;
  }
  EXPECT_EQ(Raised(vm, [&] { Restore(nullptr, two); }), kNullReference) << "a found key meets the null target";
}

TEST_F(DirectorReflection, ABoolTravelsThroughItsLowByteOnly) {
  struct Case {
    const char* why;
    uint32_t liveSlot;
    uint32_t freshSlot;
    uint32_t restored;
  } cases[] = {
      {"true into a slot with high bits: those stay", 0x00000001u, 0xABCDEF00u, 0xABCDEF01u},
      {"false into a set slot: only the low byte clears", 0x00000000u, 0x12345601u, 0x12345600u},
      {"a slot whose low byte is 0 is captured as false", 0x00000100u, 0x00000001u, 0x00000000u},
  };
  for (const Case& c : cases) {
    scr::GameDirector* live = NewDirector();
    // Written as raw bits so that the upper bytes can be chosen freely. In the third case 0x100 is
    // non-zero as a whole but has a low byte of 0, so false is captured and the fresh 0x00000001
    // becomes 0.
    std::memcpy(&live->Online, &c.liveSlot, 4);
    bk::ObjectHeader* bag = Bag();
    Capture(live, bag);
    scr::GameDirector* fresh = NewDirector();
    std::memcpy(&fresh->Online, &c.freshSlot, 4);
    Restore(fresh, bag);
    uint32_t slot = 0;
    std::memcpy(&slot, &fresh->Online, 4);
    EXPECT_EQ(slot, c.restored) << c.why;
  }
}

TEST_F(DirectorReflection, NullTargetsAndBagsAreMetInOrder) {
  scr::GameDirector* d = NewDirector();
  struct Case {
    const char* why;
    bool nullTarget, nullBag;
    std::string raised;
  } cases[] = {
      {"a null target: raised at the first accessor, nothing written", true, false, kNullReference},
      {"a null bag: raised before anything is written", false, true, kNullReference},
      {"both", true, true, kNullReference},
  };
  for (const Case& c : cases) {
    // Made even when null is passed in its place, so that the count below has an object to read.
    bk::ObjectHeader* bag = Bag();
    EXPECT_EQ(Raised(vm, [&] { Capture(c.nullTarget ? nullptr : d, c.nullBag ? nullptr : bag); }), c.raised)
        << c.why;
    EXPECT_EQ(bk::StateBagCount(vm, bag), 0) << c.why;
  }
  // The player controller carries nothing: neither its bag nor its target is touched.
  EXPECT_EQ(Raised(vm, [&] {
              bodies::PlayerControllerReflection_CaptureState(vm, nullptr, nullptr);
              bodies::PlayerControllerReflection_RestoreState(vm, nullptr, nullptr);
            }),
            kNone);
}

TEST_F(DirectorReflection, NoFieldIsSetOrFormattedByNameAndTheClassesRefuseEachOther) {
  scr::GameDirector* d = NewDirector();
  bk::ObjectHeader* player = vm.NewInstance(rt::TypeTable[ty::PlayerController]);
  auto S = [&](const char* t) { return vm.NewStringUtf8(t); };
  const std::vector<unsigned char> before = Bytes(d);
  // ScreenMode is a real field, yet it gets the same answer as a made-up name: 0 for not set and
  // null for no text. As no name matches, a null target is not read either.
  for (const char* name : {"ScreenMode", "CameraSize", "Nothing"}) {
    EXPECT_EQ(bodies::GameDirectorReflection_SetFieldFromText(vm, d, S(name), S("3")), 0) << name;
    EXPECT_EQ(bodies::GameDirectorReflection_FormatField(vm, d, S(name)), nullptr) << name;
    EXPECT_EQ(bodies::GameDirectorReflection_SetFieldFromText(vm, nullptr, S(name), S("3")), 0) << name;
    EXPECT_EQ(bodies::PlayerControllerReflection_FormatField(vm, nullptr, S(name)), nullptr) << name;
  }
  EXPECT_EQ(Bytes(d), before);

  auto cast = [&](const std::function<void()>& f) {
    return Raised(vm, f).rfind("System.InvalidCastException", 0) == 0;
  };
  // Left empty on purpose: a restore from an empty bag touches no field, so the cast exception it
  // raises below must come from a class check made before any key is looked up.
  auto* bag = static_cast<scr::StateBag*>(Bag());
  EXPECT_TRUE(cast([&] { bodies::GameDirectorReflection_SetFieldFromText(vm, player, S("x"), S("1")); }));
  EXPECT_TRUE(cast([&] { bodies::GameDirectorReflection_FormatField(vm, player, S("x")); }));
  EXPECT_TRUE(cast([&] { bodies::GameDirectorReflection_CaptureState(vm, player, bag); }));
  EXPECT_TRUE(cast([&] { bodies::GameDirectorReflection_RestoreState(vm, player, bag); }));
  EXPECT_TRUE(cast([&] { bodies::PlayerControllerReflection_SetFieldFromText(vm, d, S("x"), S("1")); }));
  EXPECT_TRUE(cast([&] { bodies::PlayerControllerReflection_FormatField(vm, d, S("x")); }));
  EXPECT_TRUE(cast([&] { bodies::PlayerControllerReflection_CaptureState(vm, d, bag); }));
  EXPECT_TRUE(cast([&] { bodies::PlayerControllerReflection_RestoreState(vm, d, bag); }));
}

TEST_F(DirectorReflection, BothFieldListsAreEmptyArrays) {
  // The static constructors are run by hand first because they fill the two slots read below.
  bodies::GameDirectorFieldList_cctor(vm);
  bodies::PlayerControllerFieldList_cctor(vm);
  for (bk::ObjectHeader* list :
       {rt::StaticSlot<st::GameDirectorFieldList_Fields>(), rt::StaticSlot<st::PlayerControllerFieldList_Fields>()}) {
    ASSERT_NE(list, nullptr);
    // Checked before the cast to ArrayObject, because a static_cast verifies nothing itself.
    ASSERT_EQ(list->kind, bk::kKindArray);
    EXPECT_EQ(static_cast<bk::ArrayObject*>(list)->storage.count, 0u);
  }
}

}  // namespace
}  // namespace orv::test
