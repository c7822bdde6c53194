# Read by ctest after the test programs' lists: gives each test named in DW_TEST_COSTS (lines "name seconds") that
# cost. A name that no longer names a test is passed over.
file(STRINGS "${DW_TEST_COSTS}" dw_cost_lines REGEX "^[^# ]+ [0-9.]+$")
foreach(dw_line IN LISTS dw_cost_lines)
  string(REPLACE " " ";" dw_fields "${dw_line}")
  list(GET dw_fields 0 dw_name)
  list(GET dw_fields 1 dw_cost)
  set_tests_properties("${dw_name}" PROPERTIES COST "${dw_cost}")
endforeach()
