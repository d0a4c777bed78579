# Runs the assembly generator over family and attach rows it must refuse and checks the
# reason it gives. -DGENERATOR=<generator> -DRUNTIME_DEF=<a def file> -DWORK=<folder>
set(cases
  "two families make one name"
  "family AName \"Mark\" 1..3 BName \"Base\"\nfamily CName \"Mark2Base\"\n"
  "the name 'Mark2Base' is made by the family at"
  "a fixed name made twice"
  "family AName \"Panel\"\nfamily BName \"Panel\"\n"
  "the name 'Panel' is made by the family at"
  "a range that runs down"
  "family AName \"Mark\" 5..2\n"
  "a range runs upwards"
  "a control of no known kind"
  "family AName \"Go\" control slider 0 0 10 10\n"
  "a control is a label, a button or a lineedit"
  "a control without its whole rectangle"
  "family AName \"Go\" control button 0 0 10\n"
  "control needs a kind and a rectangle"
  "a canvas that is a control too"
  "family AName \"Go\" canvas control label 0 0 1 1\n"
  "a canvas or a control, not both"
  "an empty text"
  "family AName \"\"\n"
  "a family's text is not empty"
  "a mesh that is a control too"
  "family AName \"Go\" control label 0 0 1 1 mesh BName 0..1\nliteral BName \"Part\"\n"
  "a mesh is neither a canvas nor a control"
  "a mesh without its node range"
  "family AName \"Go\" mesh BName\nliteral BName \"Part\"\n"
  "mesh needs the role of its node text and a range"
  "a mesh whose node text is no literal"
  "family AName \"Go\" mesh BName 0..1\n"
  "mesh names no literal 'BName'"
  "a word the row does not know"
  "family AName \"Go\" hidden\n"
  "unexpected 'hidden' in family line"
  "a parent without its role"
  "family AName \"Go\" parent\n"
  "parent needs the role of the family it lies inside"
  "a parent declared later: the scene file lists a parent before what lies inside it"
  "family AName \"Go\" parent BName\nfamily BName \"Panel\"\n"
  "parent names no earlier family 'BName'"
  "one object inside a numbered family: which of its objects is not said"
  "family AName \"Row\" 0..2\nfamily BName \"Label\" parent AName\n"
  "inside a numbered family, a family numbers the same range"
  "a numbered family inside one over another range"
  "family AName \"Row\" 0..2\nfamily BName \"Label\" 1..3 parent AName\n"
  "inside a numbered family, a family numbers the same range"
  "an attachment whose script is no literal"
  "attach \"Rig\" script NoName\n"
  "no literal 'NoName' names the script"
  "an attachment to a family's object"
  "family AName \"Rig\"\nliteral SName \"A.B\"\nattach \"Rig\" script SName\n"
  "is a family's object, not the factory's"
  "an attachment without the script word"
  "literal SName \"A.B\"\nattach \"Rig\" SName\n"
  "attach names an object in quotes")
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
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
