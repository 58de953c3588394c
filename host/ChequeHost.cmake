# The cheque command of kavra-host.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ChequeHost.cpp)

# The demo account's three unprinted cheques, numbered after its cheque 999.
add_test(NAME host_cheques_demo
  COMMAND sh -c "rm -f cheque_test.db* && $<TARGET_FILE:kavra-host> --db cheque_test.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db cheque_test.db --module $<TARGET_FILE:kavrafin> cheques --banco 1 --conta 1 --inicial 1000 --saida cheques_demo.prn"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_cheques_demo PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "Cheques 1000 a 1002 gravados em .*cheques_demo\\.prn")
