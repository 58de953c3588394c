# The boleto command of kavra-host.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BoletoHost.cpp)

# A boleto of every bank, through the module, as ./kavra demo does (its own
# database: the demo titles need no rows).
add_test(NAME host_boleto_todos
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:kavra-host> --db ${CMAKE_CURRENT_BINARY_DIR}/boleto_test.db --module $<TARGET_FILE:kavrafin>
          boleto --banco TODOS --pdf ${CMAKE_CURRENT_BINARY_DIR}/boletos_demo.pdf)
set_tests_properties(host_boleto_todos PROPERTIES
  PASS_REGULAR_EXPRESSION "boletos_demo\\.pdf\n28 páginas")
