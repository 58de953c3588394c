# The goods-return screen that host and module share.
target_sources(kavra_host_screens PRIVATE ${CMAKE_CURRENT_LIST_DIR}/TF_DevolucaoMercadoria.cpp)
