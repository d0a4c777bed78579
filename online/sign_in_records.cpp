// The records the sign-in exchanges with its service: immutable, compared
// field by field, hashed in field order, and shown with every secret masked.
// The password, the credential and the join token never reach a record's
// text form: a log line or a transcript that prints a record shows the mark.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"
#include "runtime/strings.hpp"
#include "runtime/tables.hpp"

namespace orv::bodies {

namespace bk = brennik::bkscript;

namespace {

// Negative as a signed number; RecordHash casts it to unsigned, where it is 2773833001, so that
// the multiplication wraps instead of overflowing a signed type.
constexpr int32_t kHashFactor = -1521134295;

// A null string becomes the null value rather than an object value around a null pointer, so
// equality and hashing can treat an absent field like any other.
bk::Value Field(const bk::ObjectHeader* text) {
  return text == nullptr ? bk::Value::Null() : bk::Value::Object(text);
}

// A record equals another only when that one is of exactly its type; the
// fields then compare by the base library's default equality.
template <typename R>
R* SameType(bk::ObjectHeader* self, bk::ObjectHeader* other) {
  // Answers null both for a null argument and for another type, which callers take as "not equal".
  // The types are compared by their pointers, so a derived type does not match either.
  if (other == nullptr || other->type != self->type) return nullptr;
  return static_cast<R*>(other);
}

// Stops at the first pair that differs. Each Equals must list the same fields as the GetHashCode
// of its record; otherwise two equal records could hash differently.
bool FieldsEqual(bk::BkVm& vm, std::initializer_list<std::pair<bk::Value, bk::Value>> pairs) {
  for (const auto& [a, b] : pairs)
    if (!bk::intr::DefaultEquals(vm, a, b, nullptr)) return false;
  return true;
}

// The seed is the record type's own hash; each field folds in after it, in
// wrapping 32-bit arithmetic.
int32_t RecordHash(bk::BkVm& vm, const bk::ObjectHeader* self, std::initializer_list<bk::Value> fields) {
  // Starting from the type keeps records of different types with the same field values from
  // sharing a hash by design.
  uint32_t hash = static_cast<uint32_t>(bk::intr::TypeIdentityHash(vm, self->type->token, self->type->fullName));
  // The multiplication makes the order of fields count, so swapping two values normally changes
  // the result. With a seed of 1 and a field hash of 5, the unsigned value is 2773833006, which is
  // returned as -1521134290.
  for (const bk::Value& f : fields)
    hash = hash * static_cast<uint32_t>(kHashFactor) + static_cast<uint32_t>(bk::intr::DefaultHash(vm, f));
  return static_cast<int32_t>(hash);
}

// One entry of a record's text form. The label is a literal's id, while the text is a borrowed
// pointer that is only read while TextForm runs.
struct Shown {
  int32_t label;              // "Field = "
  const bk::StringObject* text;  // null: shown as nothing
  bool secret;
};

// "Name { Field = value, Field = *** }": a secret shows the mark whatever it
// holds, even when it is empty or null, so the form tells nothing of it.
bk::StringObject* TextForm(bk::BkVm& vm, int32_t name, std::initializer_list<Shown> fields, const int64_t* number = nullptr,
                           int32_t numberLabel = 0) {
  // The whole text is gathered in a local buffer and becomes a script string once, at the end.
  std::u16string text;
  rt::AppendStringObject(text, rt::Literal(name));
  rt::AppendStringObject(text, rt::Literal(lit::RecordOpenText));
  bool first = true;
  for (const Shown& f : fields) {
    // The separator goes before every entry but the first, so none is left hanging before the
    // closing text.
    if (!first) rt::AppendStringObject(text, rt::Literal(lit::RecordSeparatorText));
    first = false;
    rt::AppendStringObject(text, rt::Literal(f.label));
    // Secrecy is tested before the null check. In the other order a null secret would print
    // nothing and could be told apart from one that is set.
    if (f.secret) rt::AppendStringObject(text, rt::Literal(lit::SecretMask));
    else if (f.text != nullptr) rt::AppendStringObject(text, f.text);
  }
  // The number is passed by pointer so that 0 can be shown and only a null pointer means there is
  // none. It always gets a separator in front, so a record that uses it needs at least one text
  // field before it.
  if (number != nullptr) {
    rt::AppendStringObject(text, rt::Literal(lit::RecordSeparatorText));
    rt::AppendStringObject(text, rt::Literal(numberLabel));
    rt::AppendInt64Text(text, *number);
  }
  rt::AppendStringObject(text, rt::Literal(lit::RecordCloseText));
  return rt::FinishInterpolation(vm, text);
}

}  // namespace

// ---- SignInRequest: the name and the password of request 1 ----

void SignInRequest_ctor(bk::BkVm& vm, scr::SignInRequest* self, bk::StringObject* Name, bk::StringObject* Password) {
  // Null arguments are stored as they are; comparing, hashing and printing all cope with a null
  // field.
  rt::Frame frame(vm, meth::SignInRequest_ctor);
  rt::StoreReference(self, self->Name, Name);
  rt::StoreReference(self, self->Password, Password);
}

bk::StringObject* SignInRequest_get_Name(bk::BkVm& vm, scr::SignInRequest* self) {
  rt::Frame frame(vm, meth::SignInRequest_get_Name);
  return self->Name;
}

// Masking belongs to the text form alone: this returns the password itself, so the result should
// not be put into a log.
bk::StringObject* SignInRequest_get_Password(bk::BkVm& vm, scr::SignInRequest* self) {
  rt::Frame frame(vm, meth::SignInRequest_get_Password);
  return self->Password;
}

int32_t SignInRequest_Equals(bk::BkVm& vm, scr::SignInRequest* self, scr::SignInRequest* other) {
  rt::Frame frame(vm, meth::SignInRequest_Equals);
  // The same object is equal without looking at its fields.
  if (other == self) return 1;
  scr::SignInRequest* o = SameType<scr::SignInRequest>(self, other);
  // A null or foreign `other` ends at the first half of the condition, so its fields are not
  // touched.
  return o != nullptr && FieldsEqual(vm, {{Field(self->Name), Field(o->Name)}, {Field(self->Password), Field(o->Password)}});
}

int32_t SignInRequest_EqualsObj(bk::BkVm& vm, scr::SignInRequest* self, bk::ObjectHeader* other) {
  rt::Frame frame(vm, meth::SignInRequest_EqualsObj);
  // An object of another type becomes null here; Equals then finds that null is neither this
  // record nor of its type and returns 0. The typed Equals therefore holds the only comparison of
  // fields.
  return SignInRequest_Equals(vm, self, SameType<scr::SignInRequest>(self, other));
}

int32_t SignInRequest_GetHashCode(bk::BkVm& vm, scr::SignInRequest* self) {
  rt::Frame frame(vm, meth::SignInRequest_GetHashCode);
  // Takes the same two fields as Equals, in the order in which the record declares them.
  return RecordHash(vm, self, {Field(self->Name), Field(self->Password)});
}

bk::StringObject* SignInRequest_ToString(bk::BkVm& vm, scr::SignInRequest* self) {
  rt::Frame frame(vm, meth::SignInRequest_ToString);
  // The name is shown as it is and the password is marked secret. A new field needs the same
  // decision here, as its flag is what keeps it out of the text.
  return TextForm(vm, lit::SignInRequestName,
                  {{lit::RecordNameText, self->Name, false}, {lit::RecordPasswordText, self->Password, true}});
}

// ---- SignInReply: the credential request 1 answers ----

void SignInReply_ctor(bk::BkVm& vm, scr::SignInReply* self, bk::StringObject* Credential) {
  rt::Frame frame(vm, meth::SignInReply_ctor);
  rt::StoreReference(self, self->Credential, Credential);
}

// Gives the credential unmasked, unlike ToString.
bk::StringObject* SignInReply_get_Credential(bk::BkVm& vm, scr::SignInReply* self) {
  rt::Frame frame(vm, meth::SignInReply_get_Credential);
  return self->Credential;
}

int32_t SignInReply_Equals(bk::BkVm& vm, scr::SignInReply* self, scr::SignInReply* other) {
  rt::Frame frame(vm, meth::SignInReply_Equals);
  if (other == self) return 1;
  scr::SignInReply* o = SameType<scr::SignInReply>(self, other);
  // One field decides equality, so two replies with null credentials are equal.
  return o != nullptr && FieldsEqual(vm, {{Field(self->Credential), Field(o->Credential)}});
}

int32_t SignInReply_EqualsObj(bk::BkVm& vm, scr::SignInReply* self, bk::ObjectHeader* other) {
  rt::Frame frame(vm, meth::SignInReply_EqualsObj);
  return SignInReply_Equals(vm, self, SameType<scr::SignInReply>(self, other));
}

int32_t SignInReply_GetHashCode(bk::BkVm& vm, scr::SignInReply* self) {
  rt::Frame frame(vm, meth::SignInReply_GetHashCode);
  return RecordHash(vm, self, {Field(self->Credential)});
}

bk::StringObject* SignInReply_ToString(bk::BkVm& vm, scr::SignInReply* self) {
  rt::Frame frame(vm, meth::SignInReply_ToString);
  // The only field is secret, so all replies print the same text. Use Equals to tell them apart,
  // not their text.
  return TextForm(vm, lit::SignInReplyName, {{lit::RecordCredentialText, self->Credential, true}});
}

// ---- SignInToken: the body of request 2 ----

void SignInToken_ctor(bk::BkVm& vm, scr::SignInToken* self, bk::StringObject* RequestText) {
  rt::Frame frame(vm, meth::SignInToken_ctor);
  rt::StoreReference(self, self->RequestText, RequestText);
}

// Returns the stored string object itself, not a copy.
bk::StringObject* SignInToken_get_RequestText(bk::BkVm& vm, scr::SignInToken* self) {
  rt::Frame frame(vm, meth::SignInToken_get_RequestText);
  return self->RequestText;
}

int32_t SignInToken_Equals(bk::BkVm& vm, scr::SignInToken* self, scr::SignInToken* other) {
  rt::Frame frame(vm, meth::SignInToken_Equals);
  if (other == self) return 1;
  scr::SignInToken* o = SameType<scr::SignInToken>(self, other);
  // Compares the text by the default equality, so two records built from separate strings can
  // still be equal.
  return o != nullptr && FieldsEqual(vm, {{Field(self->RequestText), Field(o->RequestText)}});
}

int32_t SignInToken_EqualsObj(bk::BkVm& vm, scr::SignInToken* self, bk::ObjectHeader* other) {
  rt::Frame frame(vm, meth::SignInToken_EqualsObj);
  return SignInToken_Equals(vm, self, SameType<scr::SignInToken>(self, other));
}

int32_t SignInToken_GetHashCode(bk::BkVm& vm, scr::SignInToken* self) {
  rt::Frame frame(vm, meth::SignInToken_GetHashCode);
  // With a single field the hash is the type's seed times the factor, plus the hash of the text.
  return RecordHash(vm, self, {Field(self->RequestText)});
}

bk::StringObject* SignInToken_ToString(bk::BkVm& vm, scr::SignInToken* self) {
  rt::Frame frame(vm, meth::SignInToken_ToString);
  return TextForm(vm, lit::SignInTokenName, {{lit::RecordRequestText, self->RequestText, false}});
}

// ---- SignInResult: the join token and the account id request 2 answers ----

void SignInResult_ctor(bk::BkVm& vm, scr::SignInResult* self, bk::StringObject* Token, int64_t AccountId) {
  rt::Frame frame(vm, meth::SignInResult_ctor);
  rt::StoreReference(self, self->Token, Token);
  // The account id is a plain number and is assigned directly, whereas the token is a reference
  // and goes through rt::StoreReference with its owner.
  self->AccountId = AccountId;
}

bk::StringObject* SignInResult_get_Token(bk::BkVm& vm, scr::SignInResult* self) {
  rt::Frame frame(vm, meth::SignInResult_get_Token);
  return self->Token;
}

int64_t SignInResult_get_AccountId(bk::BkVm& vm, scr::SignInResult* self) {
  rt::Frame frame(vm, meth::SignInResult_get_AccountId);
  return self->AccountId;
}

int32_t SignInResult_Equals(bk::BkVm& vm, scr::SignInResult* self, scr::SignInResult* other) {
  rt::Frame frame(vm, meth::SignInResult_Equals);
  if (other == self) return 1;
  scr::SignInResult* o = SameType<scr::SignInResult>(self, other);
  // Both fields must match: the same account with a new token makes a different result. The id is
  // wrapped as a 64-bit value so that it passes through the same comparison as the strings.
  return o != nullptr && FieldsEqual(vm, {{Field(self->Token), Field(o->Token)},
                                          {bk::Value::Int64(self->AccountId), bk::Value::Int64(o->AccountId)}});
}

int32_t SignInResult_EqualsObj(bk::BkVm& vm, scr::SignInResult* self, bk::ObjectHeader* other) {
  rt::Frame frame(vm, meth::SignInResult_EqualsObj);
  return SignInResult_Equals(vm, self, SameType<scr::SignInResult>(self, other));
}

int32_t SignInResult_GetHashCode(bk::BkVm& vm, scr::SignInResult* self) {
  rt::Frame frame(vm, meth::SignInResult_GetHashCode);
  // The id is wrapped exactly as in Equals, which keeps the hash in step with equality.
  return RecordHash(vm, self, {Field(self->Token), bk::Value::Int64(self->AccountId)});
}

bk::StringObject* SignInResult_ToString(bk::BkVm& vm, scr::SignInResult* self) {
  rt::Frame frame(vm, meth::SignInResult_ToString);
  // The account id is passed through the number argument because entries of the list hold strings
  // only. An id of 42 prints after the masked token as its label followed by 42, and it is not
  // masked.
  return TextForm(vm, lit::SignInResultName, {{lit::RecordTokenText, self->Token, true}}, &self->AccountId,
                  lit::RecordAccountIdText);
}

}  // namespace orv::bodies
