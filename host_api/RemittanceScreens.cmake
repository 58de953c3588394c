# The send-payment screens that host and module share (compiled once, used by
# both). The password screen carries the platform's tax-id validators.
add_library(kavra_host_screens SHARED
  ${CMAKE_CURRENT_LIST_DIR}/TF_Enviar_Pagamento_Banco.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TF_Enviar_Pagamento_Banco_Senha.cpp)
target_include_directories(kavra_host_screens PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kavra_host_screens PUBLIC kavra_host_api kavra_ui kavra_platform)
