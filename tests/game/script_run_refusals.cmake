# The played-run checker refuses what a run did not show: each case is a
# fresh start with one expectation the transcript does not bear out, and the
# checker must fail with the reason given. The first case, every form borne
# out, must pass, so that each refusal comes from its one line.
# Inputs: PROGRAM, DEFS, CHECKER (script_run.cmake), WORK.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# A start at 1800000000 with its save, and one unsaved second of income.
set(start "clock utc set 1800000000\nframe 0.1\n")
set(second "clock utc advance 1\nframe 0.1\n")

set(cases "")
macro(case name reason text)
  list(APPEND cases ${name})
  set(${name}_reason "${reason}")
  set(${name}_text "${text}")
endmacro()

case(borne_out "" "watch Site1\n${start}#> StockLabel=60\n#> camera orthographic 42.86 37.71 34.60 26.29\n#> at Site1 -17.00 0.00 1.00\n#> ToastLabel=MouseHintText\n#> saved\n#> -RowButton0\n#> shown Site1\n#> hidden HomeModel\n#> once log StartLogLevelText+1+StartLogStockText+60+StartLogSavedText+True\n#> log StartLogLevelText+#+*\n#> file keys 64\n#> restart\n${second}#> StockLabel=62\n#> !IncomeLabel=*\n#> !*=ReportTitleLead+*\n#> once StockLabel=62\n")
case(other_number "not in frames" "${start}#> StockLabel=61\n")
case(other_literal "not in frames" "${start}#> ToastLabel=TouchHintText\n")
# The income's second has not run yet above the line.
case(later_frame "not in frames" "${start}#> StockLabel=62\n${second}")
# Each expectation is looked for from where the one before it was seen.
case(earlier_frame "not in frames" "${start}${second}#> StockLabel=62\n#> StockLabel=60\n")
case(shown_though_not "shows it" "${start}${second}#> !StockLabel=*\n")
case(shown_under_a_pattern "shows it" "${start}${second}#> !*Label=62\n")
case(shown_twice "2 times, not once" "${start}${second}#> once StockLabel=*\n")
case(never_shown "0 times, not once" "${start}#> once ToastLabel=SaveFailedText\n")
case(not_shown "is not shown" "${start}#> shown HomeModel\n")
case(not_hidden "is not hidden" "${start}#> hidden Site1\n")
case(other_log_line "not in frames" "${start}#> log StartLogLevelText+2+*\n")
case(write_did_not_fail "not in frames" "${start}#> save failed\n")
case(not_activated "not in frames" "${start}#> +HomeModel\n")
case(other_key_count "keys, not 63" "${start}#> file keys 63\n")
case(file_written "the save file changed" "${start}#> file unchanged\n")
# The second of income is not saved: a restart there writes a later second.
case(restart_after_unsaved_time "different save file" "${start}${second}#> restart\n")
# Whether the player has touched the screen is not saved: a restart shows
# the hint labels a mouse player sees.
case(restart_forgets_a_touch "after the restart ControlHintLabel1 shows" "${start}touch 300 300\nframe 0.1\ntouch none\nframes 40 0.1\n#> restart\n")
case(other_camera "not in frames" "${start}#> camera perspective 42.86 37.71 34.60 26.29\n")
case(other_place "not in frames" "watch Site1\n${start}#> at Site1 -17.00 0.00 2.00\n")
# Only a watched object's place is in the transcript.
case(place_not_watched "not in frames" "${start}#> at Site1 -17.00 0.00 1.00\n")
case(no_such_literal "no literal NoSuchRole" "${start}#> ToastLabel=NoSuchRole\n")
case(no_such_expectation "no expectation" "${start}#> what\n")

foreach(name IN LISTS cases)
  file(WRITE "${WORK}/${name}.txt" "${${name}_text}")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=${PROGRAM}" "-DDEFS=${DEFS}" "-DWORK=${WORK}/${name}"
                  "-DSCRIPTS=${WORK}/${name}.txt" -P "${CHECKER}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if("${${name}_reason}" STREQUAL "")
    if(NOT rc EQUAL 0)
      message(SEND_ERROR "${name}: refused:\n${out}")
    endif()
  elseif(rc EQUAL 0)
    message(SEND_ERROR "${name}: passed")
  else()
    # CMake folds a long message over lines.
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
    string(FIND "${flat}" "${${name}_reason}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${name}: refused, but not for '${${name}_reason}':\n${out}")
    endif()
  endif()
endforeach()
