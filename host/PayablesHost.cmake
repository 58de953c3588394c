# The register screens of kavra-host.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Telas.cpp)
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/TelaModalidade.cpp)
add_test(NAME host_tela_sem_display
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen DISPLAY= WAYLAND_DISPLAY=
          $<TARGET_FILE:kavra-host> --db ${CMAKE_CURRENT_BINARY_DIR}/host_test.db --module $<TARGET_FILE:kavrafin> tela banco)
set_tests_properties(host_tela_sem_display PROPERTIES DEPENDS host_init_demo
  PASS_REGULAR_EXPRESSION "precisa de uma tela gráfica")
add_test(NAME host_tela_titulos_pagar_sem_display
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen DISPLAY= WAYLAND_DISPLAY=
          $<TARGET_FILE:kavra-host> --db ${CMAKE_CURRENT_BINARY_DIR}/host_test.db --module $<TARGET_FILE:kavrafin> tela titulos-pagar)
set_tests_properties(host_tela_titulos_pagar_sem_display PROPERTIES DEPENDS host_init_demo
  PASS_REGULAR_EXPRESSION "A tela de títulos a pagar precisa de uma tela gráfica")
add_test(NAME host_tela_modalidade_sem_display
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen DISPLAY= WAYLAND_DISPLAY=
          $<TARGET_FILE:kavra-host> --db ${CMAKE_CURRENT_BINARY_DIR}/host_test.db --module $<TARGET_FILE:kavrafin> tela modalidade --titulo 7501)
set_tests_properties(host_tela_modalidade_sem_display PROPERTIES DEPENDS host_init_demo
  PASS_REGULAR_EXPRESSION "precisa de uma tela gráfica")
