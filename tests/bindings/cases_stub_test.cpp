/*
 * Supplies an empty list of reflection cases, adding nothing to AllCases.
 */
#include "bindings/body_cases.hpp"
namespace orv::test {



std::vector<BodyCase> ReflectionCases(CaseWorld&) { return {}; }
}
