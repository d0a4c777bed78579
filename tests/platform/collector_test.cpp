// The collector over a small assembly of its own: what it must trace, what
// it frees, the generations, and when it refuses to run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/assembly_format.hpp"
#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/intrinsics.hpp"
#include "brennik/bkscript/vm.hpp"

namespace {

namespace bk = brennik::bkscript;
namespace fmt = brennik::bkscript::format;
using bk::ObjectHeader;
using bk::Value;

// Node (a class): next (obj) at 0, payload (value) at 8, pair (struct Pair) at 32, number (i32) at 48.
// Pair (a struct): first (obj) at 0, n (i32) at 8.
constexpr int32_t kNode = 0;
// The two constants are indexes into image.types, so they must follow the order in which
// TestAssembly lists the types.
constexpr int32_t kPair = 1;
// A pointer and an int take 12 bytes, padded to 16. That is why number follows pair at 48 in
// NodeData, and why the struct array case steps by elementSize.
struct PairData {
  ObjectHeader* first;
  int32_t n;
};
// The C++ view of a Node's bytes. It has to agree with the field records in TestAssembly: offsets
// are taken with offsetof, but the size of 24 for payload is written out and must match Value.
struct NodeData {
  ObjectHeader* next;
  Value payload;
  PairData pair;
  int32_t number;
};

std::string TestAssembly() {
  fmt::AssemblyImage image;
  fmt::TypeRecord node;
  node.name = "Node";
  node.nameSpace = "Test";
  node.dataSize = sizeof(NodeData);
  node.dataAlign = 8;
  fmt::TypeRecord pair;
  pair.name = "Pair";
  pair.nameSpace = "Test";
  pair.flags = bk::kTypeValueType;
  pair.dataSize = sizeof(PairData);
  pair.dataAlign = 8;
  image.types = {node, pair};
  // The token names the field's type and is set just for the inline struct, whose own fields have
  // to be found through it.
  auto field = [](int32_t owner, const char* name, const char* kind, int32_t offset, int32_t size, int32_t token) {
    fmt::FieldRecord f;
    f.owner = owner;
    f.name = name;
    f.kind = kind;
    f.offset = offset;
    f.size = size;
    f.typeToken = token;
    return f;
  };
  image.fields = {field(kNode, "next", "obj", offsetof(NodeData, next), 8, fmt::kNoToken),
                  field(kNode, "payload", "value", offsetof(NodeData, payload), 24, fmt::kNoToken),
                  field(kNode, "pair", "struct:Pair", offsetof(NodeData, pair), sizeof(PairData), kPair),
                  field(kNode, "number", "i32", offsetof(NodeData, number), 4, fmt::kNoToken),
                  field(kPair, "first", "obj", offsetof(PairData, first), 8, fmt::kNoToken),
                  field(kPair, "n", "i32", offsetof(PairData, n), 4, fmt::kNoToken)};
  // Becomes literal 0, which the roots test expects to survive although it never passes it as a
  // root.
  image.literals = {"a literal"};
  return fmt::WriteAssembly(image);
}

// Googletest builds a new fixture for each test, so every test starts with its own vm and heap.
// Tests allocate through Node and Text, link objects by writing into Data, collect, and then ask
// Holds what is left.
class Collector : public ::testing::Test {
 public:
  Collector() {
    std::string error;
    // ASSERT macros return from the function and cannot be used in a constructor, so a load
    // failure is recorded this way, with its reason.
    if (!vm.LoadAssemblyBytes(TestAssembly(), &error)) ADD_FAILURE() << error;
  }
  ObjectHeader* Node() { return vm.NewInstance(vm.Type(kNode)); }
  // Gives direct access to the instance bytes, past any write barrier. It suits objects made by
  // Node alone, because nothing checks the type.
  NodeData& Data(ObjectHeader* o) { return *static_cast<NodeData*>(bk::InstanceData(o)); }
  ObjectHeader* Text(const char* s) { return vm.NewStringUtf8(s); }
  bool Holds(ObjectHeader* o) { return bk::HeapHolds(vm, o); }
  // The first flag asks for a full collection, the second for the check for missed barriers. The
  // given objects are added to the roots the vm supplies itself.
  bk::CollectionResult Full(std::vector<ObjectHeader*> roots) { return bk::Collect(vm, roots, {true, false}); }

  bk::BkVm vm;
};

// Each row hangs one object off a rooted node along one kind of reference;
// a second, unrooted copy of the same shape must go.
TEST_F(Collector, EveryKindOfReferenceKeepsItsTargetAndNothingElseDoes) {
  struct Case {
    const char* why;
    // A plain function pointer, so the lambdas cannot capture and receive the fixture as an
    // argument instead.
    void (*link)(Collector&, ObjectHeader* holder, ObjectHeader* target);
  };
  const std::vector<Case> cases = {
      {"an object field", [](Collector& c, ObjectHeader* h, ObjectHeader* t) { c.Data(h).next = t; }},
      {"a Value field", [](Collector& c, ObjectHeader* h, ObjectHeader* t) { c.Data(h).payload = Value::Object(t); }},
      {"an object field of an inline struct field",
       [](Collector& c, ObjectHeader* h, ObjectHeader* t) { c.Data(h).pair.first = t; }},
      {"a box", [](Collector& c, ObjectHeader* h, ObjectHeader* t) {
         // The box hangs on next, so the target survives only if the collector follows the field
         // and then looks inside the box. The container rows below work the same way.
         c.Data(h).next = c.vm.NewBox(Value::Object(t), -1);
       }},
      {"a delegate's target", [](Collector& c, ObjectHeader* h, ObjectHeader* t) {
         c.Data(h).next = c.vm.NewDelegate(t, nullptr);
       }},
      {"an element of typed object storage", [](Collector& c, ObjectHeader* h, ObjectHeader* t) {
         bk::ArrayObject* a = c.vm.NewArray(bk::kSlotObject, kNode, 3);
         ASSERT_TRUE(a->storage.isTyped);
         // The last of three elements is used and the two before it stay null, so a scan that
         // stops at the first null or one short of the end would lose the target.
         reinterpret_cast<ObjectHeader**>(a->storage.typedBytes.data())[2] = t;
         c.Data(h).next = a;
       }},
      {"a struct element of typed storage", [](Collector& c, ObjectHeader* h, ObjectHeader* t) {
         bk::ArrayObject* a = c.vm.NewArray(bk::kSlotStruct, kPair, 2);
         ASSERT_TRUE(a->storage.isTyped);
         PairData p{t, 1};
         // Fills the second struct, one elementSize into the bytes, so the trace must apply Pair's
         // field offsets to later elements as well as the first.
         std::memcpy(a->storage.typedBytes.data() + a->storage.elementSize, &p, sizeof p);
         c.Data(h).next = a;
       }},
      {"an element of tagged storage", [](Collector& c, ObjectHeader* h, ObjectHeader* t) {
         bk::ArrayObject* a = c.vm.NewArray(bk::kSlotStruct, -1, 2);  // no element type: tagged from the start
         ASSERT_FALSE(a->storage.isTyped);
         a->storage.values[1] = Value::Object(t);
         c.Data(h).next = a;
       }},
      {"a dictionary value", [](Collector& c, ObjectHeader* h, ObjectHeader* t) {
         ObjectHeader* d = c.vm.NewDictionary();
         c.vm.DictionarySet(d, Value::Int32(1), Value::Object(t));
         c.Data(h).next = d;
       }},
      {"a dictionary key", [](Collector& c, ObjectHeader* h, ObjectHeader* t) {
         ObjectHeader* d = c.vm.NewDictionary();
         // The other half of the entry is a plain int here and in the row above, so keys and
         // values are each shown to be traced without help from the other.
         c.vm.DictionarySet(d, Value::Object(t), Value::Int32(1));
         c.Data(h).next = d;
       }},
      {"a value tuple element", [](Collector& c, ObjectHeader* h, ObjectHeader* t) {
         Value e[2] = {Value::Int32(1), Value::Object(t)};
         c.Data(h).next = c.vm.NewValueTuple(e, 2);
       }},
      {"a nullable's value", [](Collector& c, ObjectHeader* h, ObjectHeader* t) {
         c.Data(h).next = c.vm.NewNullable(true, Value::Object(t), -1);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    bk::BkVm& v = vm;
    ObjectHeader* kept = Node();
    ObjectHeader* keptTarget = Text("kept");
    k.link(*this, kept, keptTarget);
    // Built by the same link function as the kept pair. Without it, a collector that frees nothing
    // would pass every row.
    ObjectHeader* lost = Node();
    ObjectHeader* lostTarget = Text("lost");
    k.link(*this, lost, lostTarget);
    bk::CollectionResult r = Full({kept});
    EXPECT_TRUE(r.ran);
    EXPECT_TRUE(Holds(kept));
    EXPECT_TRUE(Holds(keptTarget));
    // After the collection the two lost pointers serve just as addresses to look up; the objects
    // behind them are gone and must not be read.
    EXPECT_FALSE(Holds(lost));
    EXPECT_FALSE(Holds(lostTarget));
    EXPECT_EQ(v.StringOf(Value::Object(keptTarget)), "kept");
    Full({});  // the next case starts from an empty heap
  }
}

TEST_F(Collector, RootsAreTheStaticsReportedTheLiteralsAndTheCallersObjects) {
  // Static so that the captureless callback below can reach it. The callback skips null because
  // the slot is empty before and after this test's own use.
  static ObjectHeader* staticSlot = nullptr;
  vm.staticRootsCallbacks.push_back([](std::vector<ObjectHeader*>& roots) {
    if (staticSlot != nullptr) roots.push_back(staticSlot);
  });
  staticSlot = Text("in a static");
  ObjectHeader* held = Text("held by the engine");
  ObjectHeader* garbage = Text("garbage");
  // The exception is rooted but its message is not, so reading the message afterwards shows that
  // the collector kept what the exception depends on.
  ObjectHeader* exception = vm.NewException("System.InvalidOperationException", "its message");
  Full({held, exception});
  EXPECT_TRUE(Holds(staticSlot));
  EXPECT_TRUE(Holds(held));
  EXPECT_FALSE(Holds(garbage));
  EXPECT_TRUE(Holds(vm.Literal(0)));
  EXPECT_EQ(vm.ExceptionMessage(exception), "its message") << "an exception keeps its message";
  // The slot outlives the fixture's vm, so it must not keep pointing into a heap that will be
  // gone.
  staticSlot = nullptr;
}

TEST_F(Collector, DeadStringBuildersAndDictionariesGiveBackTheirNativeBuffers) {
  // Both counts are taken as a baseline and compared with later, so the test does not assume that
  // they start at zero.
  size_t builders = vm.stringBuilderPayloads.size();
  size_t pool = bk::BkPoolBytesInUse();
  for (int i = 0; i < 10; ++i) {
    vm.NewStringBuilder(u"some text");
    ObjectHeader* d = vm.NewDictionary();
    for (int k = 0; k < 20; ++k) vm.DictionarySet(d, Value::Int32(k), Value::Int32(k));
  }
  // Shows that the dictionaries did take pool memory. Without this check the final comparison
  // would also pass if nothing had ever been allocated there.
  EXPECT_GT(bk::BkPoolBytesInUse(), pool);
  Full({});
  EXPECT_EQ(vm.stringBuilderPayloads.size(), builders);
  EXPECT_EQ(bk::BkPoolBytesInUse(), pool);
}

TEST_F(Collector, SurvivorsTurnOldAndAMinorCollectionKeepsWhatTheBarrierRemembered) {
  ObjectHeader* old = Node();
  Full({old});
  // The rest of the test needs an old holder: the barrier matters for references from old objects
  // to young ones, so a still young holder would prove nothing.
  ASSERT_EQ(old->oldGeneration, 1);

  // Stored the way bodies store: the barrier remembers the old holder.
  ObjectHeader* young = Text("young");
  bk::GcRememberSlow(old);
  Data(old).next = young;
  ObjectHeader* garbage = Text("garbage");
  // A minor collection without the barrier check. Passing old as a root is not what saves young:
  // further down old is a root too, and the unremembered store still counts as a miss.
  bk::CollectionResult minor = bk::Collect(vm, {old}, {false, false});
  EXPECT_TRUE(Holds(young));
  EXPECT_FALSE(Holds(garbage));
  EXPECT_EQ(young->oldGeneration, 1);
  EXPECT_EQ(old->remembered, 0) << "with everything old the remembered set starts again";
  EXPECT_EQ(vm.RememberedCount(), 0u);

  // Stored past the barrier: only the verification finds it, and keeps it.
  ObjectHeader* missed = Text("missed");
  // The previous collection cleared the remembered mark on old and nothing sets it again here, so
  // this young text hangs on an old object that the remembered set does not know.
  Data(old).pair.first = missed;
  bk::CollectionResult checked = bk::Collect(vm, {old}, {false, true});
  EXPECT_EQ(checked.barrierMisses, 1u);
  EXPECT_TRUE(Holds(missed));
  EXPECT_EQ(minor.barrierMisses, 0u);
}

TEST_F(Collector, AMinorCollectionLeavesOldObjectsAlone) {
  ObjectHeader* old = Node();
  Full({old});
  ObjectHeader* young = Node();
  // No roots are passed, so neither node is reachable. The young one goes and the old one stays,
  // and a freed count of exactly 1 shows that nothing else was taken.
  bk::CollectionResult r = bk::Collect(vm, {}, {false, false});
  EXPECT_TRUE(Holds(old)) << "unreachable, but old: only a full collection frees it";
  EXPECT_FALSE(Holds(young));
  EXPECT_EQ(r.freed, 1u);
  Full({});
  EXPECT_FALSE(Holds(old));
}

TEST_F(Collector, NothingIsCollectedWhileABodyIsOnTheStack) {
  ObjectHeader* local = Text("a native local");
  // An empty frame is enough: the collector has to refuse because a frame is current, whatever the
  // frame contains. Values held by native code are in no root list, so running now would free
  // local.
  bk::FrameLink frame{nullptr, 0, nullptr, 0};
  vm.currentFrame = &frame;
  bk::CollectionResult r = Full({});
  // Reset before any check, because the frame lives on this function's stack while the fixture's
  // vm lives on after it returns.
  vm.currentFrame = nullptr;
  EXPECT_FALSE(r.ran);
  EXPECT_TRUE(Holds(local));
  // The refused run must not age objects either; a text marked old here would be skipped by later
  // minor collections.
  EXPECT_EQ(local->oldGeneration, 0);
}

TEST(CollectorFieldKinds, ReferenceKindsAreTracedAndScalarsAreNot) {
  // The part before the colon decides and the name after it does not, so "obj:GameState" is traced
  // like "obj". The whole word has to match: "object" merely begins with "obj" and is not traced.
  const std::vector<std::pair<const char*, uint8_t>> cases = {
      {"obj", bk::kTraceReference}, {"str", bk::kTraceReference}, {"arr", bk::kTraceReference},
      {"dlg", bk::kTraceReference}, {"obj:GameState", bk::kTraceReference}, {"value", bk::kTraceValue},
      {"struct:TileCell", bk::kTraceStruct}, {"enum:FacilityKind", bk::kTraceNone}, {"i64", bk::kTraceNone},
      {"vec3", bk::kTraceNone}, {"object", bk::kTraceNone},
  };
  for (auto [kind, trace] : cases) EXPECT_EQ(bk::FieldTraceOf(kind), trace) << kind;
}

}  // namespace
