# Header-only libraries from the Debian packages (CLI11, fccp, nlohmann-json, xxHash):
# the host compiler finds them in /usr/include; the cross compiler gets a
# folder holding just these, never the rest of the host's headers.
set(ADDER_HOST_HEADERS "")
foreach(header CLI/CLI.hpp libfccp/csv.h nlohmann/json.hpp xxhash.h)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "/usr/include/${header} is missing: run scripts/deps (packages libcli11-dev, libfccp-dev, nlohmann-json3-dev, libxxhash-dev)")
  endif()
endforeach()
if(CMAKE_CROSSCOMPILING)
  set(ADDER_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${ADDER_HOST_HEADERS})
  foreach(dir CLI libfccp nlohmann xxhash.h)
    file(CREATE_LINK /usr/include/${dir} ${ADDER_HOST_HEADERS}/${dir} SYMBOLIC)
  endforeach()
endif()
