# The boleto issuing command of kavra-host and its end-to-end check: the demo
# title's boleto is issued and stored, its PDF shows the title and its bars
# read back as the title's barcode.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/EmissaoBoletoHost.cpp)

add_test(NAME host_boletos_titulo
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/tests/boletos_titulo.sh $<TARGET_FILE:kavra-host> $<TARGET_FILE:kavrafin>
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_boletos_titulo PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "código de barras confere\ntexto confere\n(.*\n)?pergunta antes do segundo\n(.*\n)?2 boletos\n"
  FAIL_REGULAR_EXPRESSION "segundo boleto sem pergunta")
