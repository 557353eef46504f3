# Generates the TOVL scanner (Flex) and parser (Bison) at build time,
# once their sources exist in src/parser/.
set(PARSER_GENERATED_SOURCES "")
set(GRAMMAR ${CMAKE_SOURCE_DIR}/src/parser/qorin-parser.yy)
set(SCANNER ${CMAKE_SOURCE_DIR}/src/parser/qorin-scanner.ll)
if(EXISTS ${GRAMMAR} AND EXISTS ${SCANNER})
  find_package(BISON 3.8 REQUIRED)
  find_package(FLEX REQUIRED)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/parser)
  bison_target(qorin_parser ${GRAMMAR} ${CMAKE_BINARY_DIR}/parser/qorin-parser.cc
    DEFINES_FILE ${CMAKE_BINARY_DIR}/parser/qorin-parser.hh)
  flex_target(qorin_scanner ${SCANNER} ${CMAKE_BINARY_DIR}/parser/qorin-scanner.cc)
  add_flex_bison_dependency(qorin_scanner qorin_parser)
  set(PARSER_GENERATED_SOURCES ${BISON_qorin_parser_OUTPUTS} ${FLEX_qorin_scanner_OUTPUTS})
endif()
