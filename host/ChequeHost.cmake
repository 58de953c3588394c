# The cheque command of kavra-host.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ChequeHost.cpp)

# The demo account's three unprinted cheques, numbered after its cheque 999.
add_test(NAME host_cheques_demo
  COMMAND sh -c "rm -f cheque_test.db* && $<TARGET_FILE:kavra-host> --db cheque_test.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db cheque_test.db --module $<TARGET_FILE:kavrafin> cheques --banco 1 --conta 1 --inicial 1000 --saida cheques_demo.prn"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_cheques_demo PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "Cheques 1000 a 1002 gravados em .*cheques_demo\\.prn")

# Without arguments on the console: the demo account's cheques after its 999, beside the database.
add_test(NAME host_cheques_console
  COMMAND sh -c "rm -f cheque_console.db* cheques_demo.prn && $<TARGET_FILE:kavra-host> --db cheque_console.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db cheque_console.db --module $<TARGET_FILE:kavrafin> cheques | tr '\\n' ' ' && grep -q 'TRANSPORTADORA RIO VERDE' cheques_demo.prn && echo conteudo-ok"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_cheques_console PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "3 cheque\\(s\\) da conta de demonstração gravados em [^ ]*cheques_demo\\.prn conteudo-ok")
