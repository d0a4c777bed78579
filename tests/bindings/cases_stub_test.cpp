#include "bindings/body_cases.hpp"
namespace orv::test {

std::vector<BodyCase> KitCases(CaseWorld&) { return {}; }
std::vector<BodyCase> NavigationCases(CaseWorld&) { return {}; }
std::vector<BodyCase> ReflectionCases(CaseWorld&) { return {}; }
}
