# The send-payment screens and the remittance command of kavra-host.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RemittanceQueries.cpp)
target_link_libraries(kavra-host PRIVATE kavra_host_screens)

# The demo's Banco do Brasil batch sent through the module, as ./kavra demo does.
add_test(NAME host_remessa_brasil
  COMMAND sh -c "rm -rf remessa_demo && mkdir -p remessa_demo/var/remessa && cd remessa_demo && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> remessa --banco BRASIL --lote 2"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_remessa_brasil PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "var/remessa/PG[0-9]+00\\.REM\n14 linhas")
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
  PASS_REGULAR_EXPRESSION "confirme o reenvio.*var/remessa/PG[0-9]+01\\.REM\n14 linhas")
# The demo's Itau batch sent through the module.
add_test(NAME host_remessa_itau
  COMMAND sh -c "rm -rf remessa_itau && mkdir -p remessa_itau/var/remessa/itau && cd remessa_itau && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> remessa --banco ITAU --lote 1"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_remessa_itau PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "var/remessa/itau/PG[0-9]+00\\.REM\n19 linhas")
# The demo's Santander batch: a ".TXT" file.
add_test(NAME host_remessa_santander
  COMMAND sh -c "rm -rf remessa_santander && mkdir -p remessa_santander/var/remessa/santander && cd remessa_santander && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> remessa --banco SANTANDER --lote 33"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_remessa_santander PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "var/remessa/santander/PG[0-9]+00\\.TXT\n10 linhas")
# The demo's HSBC batch, with an INSS payment.
add_test(NAME host_remessa_hsbc
  COMMAND sh -c "rm -rf remessa_hsbc && mkdir -p remessa_hsbc/var/remessa/hsbc && cd remessa_hsbc && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> remessa --banco HSBC --lote 399"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_remessa_hsbc PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "var/remessa/hsbc/PG[0-9]+00\\.REM\n11 linhas")
# The demo's Banco Real batch.
add_test(NAME host_remessa_real
  COMMAND sh -c "rm -rf remessa_real && mkdir -p remessa_real/var/remessa/real && cd remessa_real && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> remessa --banco REAL --lote 356"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_remessa_real PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "var/remessa/real/PG[0-9]+00\\.REM\n9 linhas")
