# Fails when a source of AREA includes a project folder that the house plan's
# arrows do not let it reach. Usage:
#   cmake -DROOT=<tree> -DAREA=<folder> -DALLOWED=<folder;folder> -P check_includes.cmake
set(areas platform host_api frame remittance returns boleto receivables payables goods_returns ws_contracts module host)
file(GLOB_RECURSE sources "${ROOT}/${AREA}/*.h" "${ROOT}/${AREA}/*.cpp")
set(bad "")
foreach(source ${sources})
  file(RELATIVE_PATH relative "${ROOT}/${AREA}" "${source}")
  if(relative MATCHES "^tests/")   # tests may link whatever they exercise
    continue()
  endif()
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z_]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z_]+)/.*" "\\1" target "${line}")
    list(FIND areas "${target}" known)
    list(FIND ALLOWED "${target}" allowed)
    if(known GREATER -1 AND allowed EQUAL -1 AND NOT target STREQUAL AREA)
      string(APPEND bad "  ${AREA}/${relative}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "Includes against the folder arrows:\n${bad}")
endif()
