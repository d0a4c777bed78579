# Runs the assembly generator over reflect lines: the ones it must refuse,
# with the reason it gives, and one it must take, with the captured fields
# it writes. -DGENERATOR=<generator> -DRUNTIME_DEF=<a def file> -DWORK=<folder>
set(cases
  "a class that does not exist"
  "reflect Nope\n"
  "reflect of unknown class 'Nope'"
  "a reflect line inside a class"
  "class A\n  field i32 X\nreflect A\nend\n"
  "'reflect' inside a type"
  "one class twice"
  "class A\n  field i32 X\nend\nreflect A\nreflect A\n"
  "class 'A' reflected twice"
  "an accessor narrower than its field"
  "class A\n  field i64 X\nend\nclass AReflection\n  method static FieldRef_X : &i32(obj target)\nend\nreflect A\n"
  "the accessor of 'X' addresses a field of kind i64"
  "a bool's accessor that is not a byte"
  "class A\n  field bool X\nend\nclass AReflection\n  method static FieldRef_X : &i32(obj target)\nend\nreflect A\n"
  "the accessor of 'X' addresses a field of kind bool"
  "a parent's field named like the class's own"
  "class B\n  field i32 X\nend\nclass A : B\n  field f32 X\nend\nreflect A\n"
  "two captured fields named 'X'")
file(MAKE_DIRECTORY ${WORK})
list(LENGTH cases count)
math(EXPR last "${count} - 1")
set(failures "")
foreach(i RANGE 0 ${last} 3)
  math(EXPR t "${i} + 1")
  math(EXPR r "${i} + 2")
  list(GET cases ${i} why)
  list(GET cases ${t} text)
  list(GET cases ${r} reason)
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE ${WORK}/rows.def "${text}")
  execute_process(COMMAND ${GENERATOR} ${WORK} ${WORK}/a.dll --scene ${WORK}/s.bkscene ${RUNTIME_DEF} ${WORK}/rows.def
    RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
  string(FIND "${err}" "${reason}" at)
  if(code EQUAL 0 OR at EQUAL -1)
    string(APPEND failures "${why}: exit ${code}, said: ${err}\n")
  endif()
endforeach()

# Taken: the class's own value fields in order, then its parent's; no
# reference field; each keyed by a literal of its name.
file(WRITE ${WORK}/rows.def "class B\n  field f32 Inherited\n  field obj Skipped\nend\nclass A : B\n  field i32 Own\n  field bool Flag\n  field u64 Stamp\n  field arr Skipped2\n  field vec3 Point\nend\nclass AReflection\n  method static FieldRef_Stamp : &i64(obj target)\nend\nreflect A\n")
execute_process(COMMAND ${GENERATOR} ${WORK} ${WORK}/a.dll --scene ${WORK}/s.bkscene ${RUNTIME_DEF} ${WORK}/rows.def
  RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT code EQUAL 0)
  string(APPEND failures "a class with a parent: exit ${code}, said: ${err}\n")
else()
  file(READ ${WORK}/reflection_sets.hpp sets)
  string(FIND "${sets}" "#define ORV_ACCESSED_FIELDS_A(X)" split)
  string(SUBSTRING "${sets}" 0 ${split} captured)
  string(SUBSTRING "${sets}" ${split} -1 accessed)
  string(REGEX MATCHALL "X\\([^)]*\\)" rows "${captured}")
  set(want "X(A, Own, i32, lit::AKey_Own);X(A, Flag, bool, lit::AKey_Flag);X(A, Stamp, u64, lit::AKey_Stamp);X(A, Point, vec3, lit::AKey_Point);X(A, Inherited, f32, lit::AKey_Inherited)")
  if(split EQUAL -1 OR NOT rows STREQUAL want)
    string(APPEND failures "a class with a parent: wrote ${rows}\n")
  endif()
  # Only the field whose accessor is declared with a shape has an accessed row.
  string(REGEX MATCHALL "X\\([^)]*\\)" rows "${accessed}")
  if(NOT rows STREQUAL "X(A, Stamp, u64, lit::AKey_Stamp)")
    string(APPEND failures "a class with a parent: accessed rows ${rows}\n")
  endif()
  file(READ ${WORK}/ids.hpp ids)
  string(FIND "${ids}" "AKey_Inherited = " at)
  string(FIND "${ids}" "\"Inherited\"" text)
  if(at EQUAL -1 OR text EQUAL -1)
    string(APPEND failures "a class with a parent: no key literal holding the field's name\n")
  endif()
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
