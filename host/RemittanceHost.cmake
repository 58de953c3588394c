# The send-payment screens and the remittance command of kavra-host.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RemittanceQueries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LotesPagamento.cpp ${CMAKE_CURRENT_LIST_DIR}/TelaLotesPagamento.cpp)
target_link_libraries(kavra-host PRIVATE kavra_host_screens)

# The demo's Banco do Brasil batch sent through the module, as ./kavra demo does.
add_test(NAME host_remessa_brasil
  COMMAND sh -c "rm -rf remessa_demo && mkdir -p remessa_demo/var/remessa && cd remessa_demo && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> remessa --banco BRASIL --lote 2"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_remessa_brasil PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "var/remessa/PG[0-9]+00\\.REM\n14 linhas")

add_test(NAME host_command_line_checks
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/tests/command_line_checks.sh $<TARGET_FILE:kavra-host> $<TARGET_FILE:kavrafin>
          ${CMAKE_CURRENT_BINARY_DIR}/command_line_checks)

kavra_add_tests(host_tests
  SOURCES tests/TelaLotesPagamentoTest.cpp tests/ItensPagamentoTest.cpp ${CMAKE_CURRENT_LIST_DIR}/TelaLotesPagamento.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LotesPagamento.cpp ${CMAKE_CURRENT_LIST_DIR}/RemittanceQueries.cpp
          ${CMAKE_CURRENT_LIST_DIR}/HostContext.cpp
  LIBS kavra_host_screens kavra_ui kavra_platform ${CMAKE_DL_LIBS})
add_dependencies(host_tests kavrafin)
target_compile_definitions(host_tests PRIVATE KAVRA_MODULE_PATH="$<TARGET_FILE:kavrafin>"
  KAVRA_HOST_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/tests/data")

# A batch already sent is refused unless the clerk says --yes; then it goes
# as a new file.
add_test(NAME host_remessa_reenvio
  COMMAND sh -c "rm -rf remessa_reenvio && mkdir -p remessa_reenvio/var/remessa && cd remessa_reenvio && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> remessa --banco BRASIL --lote 2 > /dev/null && \
! $<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> remessa --banco BRASIL --lote 2 < /dev/null && \
$<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> remessa --banco BRASIL --lote 2 --yes"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_remessa_reenvio PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "repita o comando com --yes.*var/remessa/PG[0-9]+01\\.REM\n14 linhas")

# The demo's batches of the layouts sent from the command line: layout, batch,
# lines written, the account's folder under var/remessa and the file's extension.
foreach(caso "CNAB240;3;13;;REM" "BRADESCOCNAB240;4;20;;REM" "ITAU;1;19;itau/;REM" "SANTANDER;33;10;santander/;TXT"
             "HSBC;399;11;hsbc/;REM" "REAL;356;9;real/;REM")
  list(GET caso 0 leiaute)
  list(GET caso 1 lote)
  list(GET caso 2 linhas)
  list(GET caso 3 pasta)
  list(GET caso 4 extensao)
  add_test(NAME host_remessa_${leiaute}
    COMMAND sh -c "rm -rf remessa_${leiaute} && mkdir -p remessa_${leiaute}/var/remessa/${pasta} && cd remessa_${leiaute} && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> remessa --banco ${leiaute} --lote ${lote}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(host_remessa_${leiaute} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    PASS_REGULAR_EXPRESSION "var/remessa/${pasta}PG[0-9]+00\\.${extensao}\n${linhas} linhas")
endforeach()
