# The boleto registration command of kavra-host, run against a local stand-in of the service.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RegistroHost.cpp)

set(KAVRA_REGISTRA_HOST "$<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> registra")
# Registered and its boleto stored; asked again, consulted and not sent a second time.
add_test(NAME host_registra_boleto
  COMMAND sh -c "rm -rf registra_demo && mkdir registra_demo && cd registra_demo && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
${KAVRA_REGISTRA_HOST} --titulo 7101 --servidor fake && ${KAVRA_REGISTRA_HOST} --titulo 7101 --servidor fake"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_registra_boleto PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "nosso número 00071001\\): registrado, id rb000001\nBoleto guardado com o título: pb_[0-9-]+_rb000001\\.pdf .*POST /api/v1/boletos/lote .*já registrado \\(id rb000001")
# A title whose account renders its own boletos is refused by name.
add_test(NAME host_registra_conta_local
  COMMAND sh -c "rm -rf registra_local && mkdir registra_local && cd registra_local && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && ! ${KAVRA_REGISTRA_HOST} --titulo 1 --servidor fake"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_registra_conta_local PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "não registra boletos pelo serviço")
