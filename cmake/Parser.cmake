# Generates the TOVL scanner (Flex) and parser (Bison) at build time,
# once their sources exist in src/parser/.
set(PARSER_GENERATED_SOURCES "")
set(GRAMMAR ${CMAKE_SOURCE_DIR}/src/parser/qorin-parser.yy)
set(SCANNER ${CMAKE_SOURCE_DIR}/src/parser/qorin-scanner.ll)
if(EXISTS ${GRAMMAR} AND EXISTS ${SCANNER})
  find_package(BISON 3.8 REQUIRED)
  find_package(FLEX REQUIRED)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated/parser)
  # The grammar's conflicts are part of its design (error alternatives; rule
  # order settles reduce/reduce conflicts). A deterministic Bison parser cannot
  # declare reduce/reduce conflicts with %expect, so their number is pinned by
  # the test below instead, and the build stays quiet.
  bison_target(qorin_parser ${GRAMMAR} ${CMAKE_BINARY_DIR}/generated/parser/qorin-parser.cc
    COMPILE_FLAGS "-Wno-other -Wno-conflicts-sr -Wno-conflicts-rr"
    DEFINES_FILE ${CMAKE_BINARY_DIR}/generated/parser/qorin-parser.hh)
  flex_target(qorin_scanner ${SCANNER} ${CMAKE_BINARY_DIR}/generated/parser/qorin-scanner.cc)
  add_flex_bison_dependency(qorin_scanner qorin_parser)
  set(PARSER_GENERATED_SOURCES ${BISON_qorin_parser_OUTPUTS} ${FLEX_qorin_scanner_OUTPUTS})
  add_test(NAME parser_grammar_conflicts COMMAND sh -c
    "out=$(${BISON_EXECUTABLE} -Wno-other -o ${CMAKE_BINARY_DIR}/generated/parser/conflicts-check.cc ${GRAMMAR} 2>&1); echo \"$out\";
     echo \"$out\" | grep -q ' 222 shift/reduce conflicts' &&
     echo \"$out\" | grep -q ' 208 reduce/reduce conflicts'")
endif()
