# The return screen and the return command of kavra-host.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ReturnCommand.cpp)
target_link_libraries(kavra-host PRIVATE kavra_host_screens)

# The demo's return for its Banco do Brasil batch, as ./kavra demo reads it.
add_test(NAME host_retorno_brasil
  COMMAND sh -c "rm -f retorno_demo.db && \
$<TARGET_FILE:kavra-host> --db retorno_demo.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db retorno_demo.db --module $<TARGET_FILE:kavrafin> retorno --banco BRASIL \
--arquivo ${CMAKE_CURRENT_SOURCE_DIR}/demo/retorno_brasil.ret"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_retorno_brasil PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "1 +OK .*\n2 +OK .*\n3 +REJEITADO +QUIMICA INDUSTRIAL CERRADO S.A +237/QUIMICA INDUSTRIAL CERRADO S.A +7 .*\n3 registros")

# Itau's return for the demo's batch of its account.
add_test(NAME host_retorno_itau
  COMMAND sh -c "rm -f retorno_itau_demo.db && \
$<TARGET_FILE:kavra-host> --db retorno_itau_demo.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db retorno_itau_demo.db --module $<TARGET_FILE:kavrafin> retorno --banco ITAU \
--arquivo ${CMAKE_CURRENT_SOURCE_DIR}/demo/retorno_itau.ret"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_retorno_itau PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "Confirmação de Pagamentos[^\n]*\n.*\n1 +OK .*\n2 +OK .*\n3 +REJEITADO .*\n4 +OK .*\n4 registros")
