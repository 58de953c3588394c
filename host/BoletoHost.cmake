# The boleto command of kavra-host.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BoletoHost.cpp)

# A boleto of every bank, through the module, as ./kavra demo does (its own
# database: the demo titles need no rows).
add_test(NAME host_boleto_todos
  COMMAND sh -c "rm -f boleto_test.db* && $<TARGET_FILE:kavra-host> --db boleto_test.db init > /dev/null && \
$<TARGET_FILE:kavra-host> --db boleto_test.db --module $<TARGET_FILE:kavrafin> boleto --banco TODOS --pdf boletos_demo.pdf"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_boleto_todos PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
set_tests_properties(host_boleto_todos PROPERTIES
  PASS_REGULAR_EXPRESSION "boletos_demo\\.pdf\n28 páginas")
