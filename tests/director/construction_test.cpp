// A new director: every field at its initial value, the owned objects made
// with their own constructors, the scene behaviour base constructed last.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "brennik/bkscript/collector.hpp"
#include "director/director_fixture.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

using DirectorConstruction = DirectorTest;

// Checks what the constructor of GameDirector leaves behind, reading the type's reflection records
// for the value fields and the object's own members for the references. The value fields are
// compared first by declaration order and size, then bit by bit against a table of initial values.
// The tests of owned objects and button arrays each build a new director through the fixture. The
// last test works on a director whose constructor is stopped by a programmed exception, which
// shows what was stored before the base constructor was called.
const bk::RtType& DirectorType() { return *rt::TypeTable[ty::GameDirector]; }

// The value fields in the order in which the reflection set captures them;
// a field declared out of this order would be restored under another key.
const std::vector<std::string> kValueFieldOrder = {
    "LastProcessedSecond", "ScreenMode", "CameraYaw", "OrbitPressed", "OrbitDragging", "OrbitStartX", "OrbitStartYaw",
    "CameraTargetX", "CameraTargetZ", "CameraSize", "PrimaryHeld", "Panning", "PressPoint", "ToastTimer", "LastSaveOk",
    "UiDirty", "Online", "SnapshotsSeen", "PollTimer", "PendingStamp", "PendingCode", "PendingArg", "CursorX", "CursorY",
    "ActOnceOption", "ResendOnce", "PauseOnceOption", "HandlersRegistered", "StoppingClient", "RetryDelay",
    "RetryAttempts", "ConnectWatchdog", "ReconnectPending", "AccountId", "DayReference", "SelectedSite", "SeenSeed",
    "SeenPhase", "SeenHomeTile", "StorageTierShown", "SelectedLargeKind", "Kind17UpgradeShown", "HireArmed",
    "SelectedOption", "ArmedOption", "AutomationLayoutForTable", "AutomationLayoutSet", "ReportPage",
    "DemolitionChoiceKind", "DemolitionChoiceTile", "HomeSpotIndex", "CandidateIndex", "SelectedQueueEntry",
    "FleetChoice", "RegionViewOn", "SelectedLocation", "OrbitYaw", "OrbitPitch", "OrbitDistance", "OrbitTarget",
    "OrbitEye", "OrbitDirection", "CloseUpDay", "SpecialChoice", "RegionZoomed", "CloseUpOn", "RegionActionCode",
    "ActivityStampValue", "ActivityStampTime", "ChartOpen", "ChartNode", "ChartPage", "ChartArrived",
    "LocationInspect", "TaskStampValue", "TaskStampTime", "SelfTestStep", "UiSelfTestPassed", "ServerSlot",
    "TouchSeen", "PinchScale", "TouchState"};

// Walks the type's field records in their stored order and keeps the names of the value fields, so
// a field that is added, renamed or moved fails the comparison until the list above is changed
// with it.
TEST_F(DirectorConstruction, ValueFieldsAreDeclaredInTheCapturedOrderAndKinds) {
  std::vector<std::string> declared;
  int32_t bytes4 = 0, bytes8 = 0, bytes12 = 0;
  const bk::RtType& type = DirectorType();
  for (int32_t f = 0; f < type.fieldCount; ++f) {
    const bk::RtField* field = type.fields[f];
    // Static fields belong to the type, not to an instance, and a field with a trace kind other
    // than none is not a plain value; both are left out here and in ValueBits, so the two tests
    // cover the same set.
    if ((field->flags & bk::kFieldStatic) != 0 || field->trace != bk::kTraceNone) continue;
    declared.push_back(field->name);
    (field->size == 4 ? bytes4 : field->size == 8 ? bytes8 : bytes12) += 1;
  }
  EXPECT_EQ(declared, kValueFieldOrder);
  // Bools count here because they take four bytes, like the int32 and float fields: 31 + 26 + 17 =
  // 74. With the 4 eight-byte fields and the 4 points this gives the 82 names in the list.
  EXPECT_EQ(bytes4, 74) << "31 int32, 26 bool and 17 float fields";
  EXPECT_EQ(bytes8, 4) << "the four 64-bit clock, stamp and account fields";
  // The last branch of the count takes whatever size is neither 4 nor 8, so a field of some new
  // size would show up here as a fifth point.
  EXPECT_EQ(bytes12, 4) << "the four points";
}

// The raw bits of every value field of a director, by name.
std::map<std::string, std::vector<unsigned char>> ValueBits(scr::GameDirector* d) {
  std::map<std::string, std::vector<unsigned char>> out;
  const bk::RtType& type = DirectorType();
  const auto* data = static_cast<const unsigned char*>(bk::InstanceData(d));
  for (int32_t f = 0; f < type.fieldCount; ++f) {
    const bk::RtField* field = type.fields[f];
    if ((field->flags & bk::kFieldStatic) != 0 || field->trace != bk::kTraceNone) continue;
    // Copies the field's bytes out of the instance at its recorded offset, so the map stays valid
    // whatever later happens to the object.
    out[field->name].assign(data + field->offset, data + field->offset + field->size);
  }
  return out;
}

// Turns an expected value into bytes of the same length as the field. The type must match the
// field's size: a bool field is written as Bits<int32_t>(1), since Bits(true) would give one byte
// and never equal the four stored.
template <typename T>
std::vector<unsigned char> Bits(T v) {
  std::vector<unsigned char> b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

TEST_F(DirectorConstruction, EveryValueFieldStartsAtItsInitialValue) {
  // Every field not listed starts at zero, false or the zero point.
  const struct {
    const char* field;
    std::vector<unsigned char> bits;
    const char* why;
  } initial[] = {
      {"ScreenMode", Bits<int32_t>(1), "a fresh game shows the overview"},
      {"CameraSize", Bits(300.0f / 7.0f), "the orthographic size, the float nearest 42.857143"},
      {"LastSaveOk", Bits<int32_t>(1), "no save failed yet"},
      {"UiDirty", Bits<int32_t>(1), "the toast label gets its idle text"},
      {"CursorX", Bits<int32_t>(4), "the cursor cell"},
      {"CursorY", Bits<int32_t>(2), "the cursor cell"},
      {"SeenSeed", Bits<int32_t>(-1), "the first refresh lays the sites out"},
      {"SeenPhase", Bits<int32_t>(-1), "the first refresh draws the ground variant"},
      {"SeenHomeTile", Bits<int32_t>(-1), "the first refresh lays the sites out"},
      {"SelectedLargeKind", Bits<int32_t>(14), "screen 12 starts on kind 14"},
      {"SelectedOption", Bits<int32_t>(1), "the first option row"},
      {"HomeSpotIndex", Bits<int32_t>(5), "the first second tile"},
      {"FleetChoice", Bits<int32_t>(2), "the class-2 order"},
      {"SelectedLocation", Bits<int32_t>(2), "region location 2"},
      {"SpecialChoice", Bits<int32_t>(1), "the first choice of the special view"},
      {"UiSelfTestPassed", Bits<int32_t>(1), "nothing failed yet"},
      {"ServerSlot", Bits<int32_t>(1), "the first server slot"},
      {"PinchScale", Bits(1.0f), "no pinch"},
  };
  auto actual = ValueBits(NewDirector());
  for (const auto& c : initial) {
    // Must come before the lookup below, because operator[] on a missing name would insert an
    // empty entry instead of reporting the misspelled field.
    ASSERT_TRUE(actual.count(c.field)) << c.field << " is not a field";
    EXPECT_EQ(actual[c.field], c.bits) << c.field << ": " << c.why;
    // Removing each checked field leaves just the unlisted ones for the loop below: 82 fields less
    // the 18 in the table are 64 that must be zero.
    actual.erase(c.field);
  }
  // The comparison is on raw bytes, so a float holding negative zero would fail here although it
  // equals 0.0f.
  for (const auto& [name, bits] : actual)
    EXPECT_EQ(bits, std::vector<unsigned char>(bits.size(), 0)) << name << " starts at zero";
}

// Each pointer is asserted non-null before its members are read, so a missing object ends the test
// with a message instead of a crash. The values checked afterwards are ones that zeroed memory
// would not give, such as 60, 10201 or -1, mixed with fields that stay zero until a later call.
TEST_F(DirectorConstruction, OwnedObjectsAreDistinctAndConstructed) {
  scr::GameDirector* d = NewDirector();
  scr::WorkerAvatar* avatars[] = {d->Avatar0, d->Avatar1, d->Avatar2};
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_NE(avatars[i], nullptr) << "avatar " << i;
    EXPECT_EQ(avatars[i]->type, rt::TypeTable[ty::WorkerAvatar]);
    EXPECT_EQ(TextOf(avatars[i]->NamePrefix), "") << "avatar " << i << ": the empty prefix, not null";
    EXPECT_FLOAT_EQ(avatars[i]->TravelHeight, 6.85f) << "avatar " << i;
    EXPECT_EQ(avatars[i]->Index, 0) << "the index is set by Start";
    EXPECT_EQ(avatars[i]->Scene.tag, brennik::bkscript::kTagNull) << "the scene is set by Start";
  }
  // All three pairs are compared, since two inequalities alone would still let the first and third
  // avatar be the same object.
  EXPECT_NE(d->Avatar0, d->Avatar1);
  EXPECT_NE(d->Avatar1, d->Avatar2);
  EXPECT_NE(d->Avatar0, d->Avatar2);

  ASSERT_NE(d->State, nullptr);
  EXPECT_EQ(d->State->MainStock, 60) << "a fresh game";
  EXPECT_EQ(d->State->DateCode, 10201);
  EXPECT_NE(d->State->WorldMap, nullptr) << "its sub-objects are made";

  ASSERT_NE(d->Login, nullptr);
  for (bk::StringObject* text : {d->Login->StoredCredential, d->Login->PageAddress, d->Login->ServiceAddress, d->Login->JoinToken})
    EXPECT_EQ(TextOf(text), "") << "the sign-in panel's texts are empty, never null";
  EXPECT_EQ(bk::NullObjectAsNull(d->Login->Root).tag, bk::kTagNull) << "its controls are found by Setup";

  ASSERT_NE(d->Audio, nullptr);
  EXPECT_EQ(rt::ArrayLength(vm, d->Audio->MusicTracks), 4);
  EXPECT_EQ(rt::ArrayLength(vm, d->Audio->LastWorkerStates), 3);
  EXPECT_EQ(d->Audio->LastActivity, -1) << "no activity seen yet";
  EXPECT_EQ(d->Audio->MusicLevel, 0) << "the levels are loaded by Init";

  ASSERT_NE(d->Report, nullptr);
  EXPECT_EQ(rt::ArrayLength(vm, d->Report->Deltas), 10) << "the report's constructor ran";
  EXPECT_EQ(d->Report->SecondsAway, 0);

  EXPECT_EQ(d->LocalPlayer, nullptr) << "offline until a session starts";
}

// The lengths follow the highest index used, not the number of buttons: site buttons 1 to 4 need
// length 5 and choice buttons 1 to 10 need length 11, with entry 0 left null. Row buttons start at
// 0, so three entries are enough.
TEST_F(DirectorConstruction, ButtonArraysHaveTheirSizesAndNoButtonIsFoundYet) {
  scr::GameDirector* d = NewDirector();
  const struct {
    bk::ArrayObject* array;
    int32_t length;
    const char* name;
  } arrays[] = {{d->SiteButtons, 5, "site buttons 1..4"}, {d->RowButtons, 3, "row buttons 0..2"},
                {d->ChoiceButtons, 11, "choice buttons 1..10"}};
  for (const auto& a : arrays) {
    ASSERT_NE(a.array, nullptr) << a.name;
    // Stops the test on a wrong length, so the loop below never reads past the end of the array.
    ASSERT_EQ(rt::ArrayLength(vm, a.array), a.length) << a.name;
    for (int32_t i = 0; i < a.length; ++i) EXPECT_EQ(rt::ArrayLoadObject(vm, a.array, i), nullptr) << a.name << " entry " << i;
  }
  EXPECT_NE(d->SiteButtons, d->ChoiceButtons);
  for (scr::UiButton* b : {d->MusicButton, d->PrimaryButton, d->PauseButton, d->Large14Button, d->Kind13Button})
    EXPECT_EQ(b, nullptr) << "buttons are found by Start";
}

TEST_F(DirectorConstruction, TheBehaviourBaseIsConstructedLast) {
  RecordedCalls calls;
  // The base constructor fails here: whatever the director set before it is
  // visible, whatever it would set after it is not.
  calls.log.ProgramThrow("Behaviour_ctor", "System.InvalidOperationException", "stop");
  // Allocation is kept apart from construction because the constructor is going to throw:
  // NewDirector would not return, and the half-built object could not be inspected.
  scr::GameDirector* d = Allocate();
  // Raised runs the call and gives the exception as type and message in one text, so this also
  // proves that the constructor lets the base's exception through.
  EXPECT_EQ(Raised(vm, [&] { bodies::GameDirector_ctor(vm, d); }), "System.InvalidOperationException: stop");
  EXPECT_EQ(d->PinchScale, 1.0f) << "the last initial value is stored before the base runs";
  EXPECT_EQ(d->ServerSlot, 1);
  EXPECT_NE(d->ChoiceButtons, nullptr);
  EXPECT_NE(d->Report, nullptr);
  int32_t baseCalls = 0;
  // The comparison yields 0 or 1, so the sum is the number of calls to the base constructor.
  for (const auto& c : calls.log.calls()) baseCalls += c.function == "Behaviour_ctor";
  EXPECT_EQ(baseCalls, 1);
  // Guards the next line, as back() on an empty log is undefined.
  ASSERT_FALSE(calls.log.calls().empty());
  EXPECT_EQ(calls.log.calls().back().function, "Behaviour_ctor") << "no engine call after the base constructor";
}

}  // namespace
}  // namespace orv::test
