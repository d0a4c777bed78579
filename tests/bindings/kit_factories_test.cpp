// The kit registry's factories, found from the VM's own records: each
// returns a new object of the class it is named after, on which exactly
// that class's own engine constructor ran.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "assembly/ids.hpp"
#include "bindings/body_cases.hpp"

namespace orv {
namespace {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;

class KitFactories : public ::testing::Test, public test::CaseWorld {
 protected:
  bk::RtType* TypeNamed(std::string_view name) {
    for (int32_t i = 0; i < host.vm().TypeCount(); ++i)
      if (name == host.vm().Type(i)->name) return host.vm().Type(i);
    return nullptr;
  }
};

TEST_F(KitFactories, EachMakesItsClassAndRunsOnlyThatClassesConstructor) {
  bk::RtType* holder = rt::TypeTable[ty::KitRegistryLambdaHolder];
  bk::ObjectHeader* target = New(ty::KitRegistryLambdaHolder);
  int factories = 0;
  for (bk::RtMethod* m : host.vm().methods) {
    std::string_view name = m->name;
    if (m->owner != holder || name.rfind("Create", 0) != 0) continue;
    SCOPED_TRACE(std::string(name));
    ++factories;
    // CreateX for the type record, CreateX2 for the table of factories.
    std::string made(name.substr(6));
    bk::RtType* type = TypeNamed(made);
    if (type == nullptr && made.back() == '2') type = TypeNamed(made.substr(0, made.size() - 1));
    ASSERT_NE(type, nullptr);
    ASSERT_NE(m->invoker, nullptr);

    calls.log.Reset(true);
    bk::Value self = bk::Value::Object(target);
    bk::Value result = host.vm().Invoke(m, &self, 1);
    ASSERT_EQ(result.tag, bk::kTagObject);
    EXPECT_EQ(result.AsObject()->type, type);
    ASSERT_EQ(calls.log.calls().size(), 1u) << "a subclass runs its own constructor only, not its base's";
    EXPECT_EQ(calls.log.calls()[0].function, std::string(type->name) + "_ctor");
    EXPECT_EQ(calls.log.calls()[0].args, (std::vector<api::CallArg>{api::Self{result.AsObject()}}));
    EXPECT_EQ(host.vm().currentFrame, nullptr);
  }
  EXPECT_EQ(factories, 38) << "two for each of the nineteen registered kit classes";
}

}  // namespace
}  // namespace orv
