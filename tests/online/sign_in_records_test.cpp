// The sign-in's records: a secret never shows in a text form, equality is
// by type and every field, and the hash folds every field in order.
#include <gtest/gtest.h>

#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

// New allocates by type index and a separate constructor body then fills the fields, so a record
// straight from New must not be printed or compared yet.
class SignInRecordsTest : public ModelTest {
 protected:
  bk::StringObject* S(const char* text) { return vm.NewStringUtf8(text); }
  // The cast is unchecked: R must be the layout belonging to the type index, or fields are read at
  // the wrong places.
  template <typename R>
  R* New(int32_t type) {
    return static_cast<R*>(vm.NewInstance(rt::TypeTable[type]));
  }
  scr::SignInRequest* Request(const char* name, const char* password) {
    auto* r = New<scr::SignInRequest>(ty::SignInRequest);
    bodies::SignInRequest_ctor(vm, r, S(name), S(password));
    return r;
  }
  scr::SignInResult* Result(const char* token, int64_t id) {
    auto* r = New<scr::SignInResult>(ty::SignInResult);
    bodies::SignInResult_ctor(vm, r, S(token), id);
    return r;
  }
};

TEST_F(SignInRecordsTest, TextFormsShowTheMarkForEverySecret) {
  auto* reply = New<scr::SignInReply>(ty::SignInReply);
  bodies::SignInReply_ctor(vm, reply, S("cred-secret-1"));
  auto* token = New<scr::SignInToken>(ty::SignInToken);
  bodies::SignInToken_ctor(vm, token, S("join-token"));
  const std::string mark = Lit(lit::SecretMask);
  struct Case {
    std::string text;
    std::string shown;   // must be there
    std::string secret;  // must not
  };
  // The last row turns the check round: a SignInToken holds the request text, which is no secret,
  // so it must show in full and without the mark. An empty password still gives the mark, so the
  // text does not reveal that it was empty.
  const Case cases[] = {
      {TextOf(bodies::SignInRequest_ToString(vm, Request("ann", "pw-secret-1"))), "ann", "pw-secret-1"},
      {TextOf(bodies::SignInRequest_ToString(vm, Request("ann", ""))), mark, "Password = ,"},
      {TextOf(bodies::SignInReply_ToString(vm, reply)), mark, "cred-secret-1"},
      {TextOf(bodies::SignInResult_ToString(vm, Result("tok-secret-1", 1001))), "1001", "tok-secret-1"},
      {TextOf(bodies::SignInToken_ToString(vm, token)), "join-token", mark},
  };
  for (const Case& c : cases) {
    EXPECT_NE(c.text.find(c.shown), std::string::npos) << c.text;
    EXPECT_EQ(c.text.find(c.secret), std::string::npos) << c.text;
  }
  // One whole text also pins the record name, field order and separators, which the searches above
  // leave open.
  EXPECT_EQ(cases[0].text, "SignInRequest { Name = ann, Password = " + mark + " }");
}

TEST_F(SignInRecordsTest, EqualityAndHashTakeEveryFieldAndTheType) {
  scr::SignInResult* a = Result("t", 5);
  struct Case {
    bk::ObjectHeader* other;
    bool equal;
    const char* why;
  };
  // The second row is a separate object with the same fields, so comparing addresses would fail
  // it.
  const Case cases[] = {
      {a, true, "itself"},
      {Result("t", 5), true, "the same fields"},
      {Result("u", 5), false, "another token"},
      {Result("t", 6), false, "another id"},
      {Request("t", "5"), false, "another record type"},
      {nullptr, false, "nothing equals null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bodies::SignInResult_EqualsObj(vm, a, c.other) != 0, c.equal) << c.why;
    if (c.equal) {
      // Only equal records must share a hash; unequal ones may collide. Both sides of an equal row
      // are SignInResult, which makes the cast valid.
      EXPECT_EQ(bodies::SignInResult_GetHashCode(vm, a),
                bodies::SignInResult_GetHashCode(vm, static_cast<scr::SignInResult*>(c.other)))
          << c.why;
    }
  }
  // Each field takes part in the hash, and in its place: swapped texts differ.
  EXPECT_NE(bodies::SignInResult_GetHashCode(vm, a), bodies::SignInResult_GetHashCode(vm, Result("t", 6)));
  EXPECT_NE(bodies::SignInResult_GetHashCode(vm, a), bodies::SignInResult_GetHashCode(vm, Result("u", 5)));
  // A hash that merely added up its fields would give x, y and y, x the same value.
  EXPECT_NE(bodies::SignInRequest_GetHashCode(vm, Request("x", "y")),
            bodies::SignInRequest_GetHashCode(vm, Request("y", "x")));
}

}  // namespace
}  // namespace orv::test
