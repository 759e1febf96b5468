# Header-only libraries from the Debian packages (fccp, nlohmann-json, xxHash):
# the host compiler finds them in /usr/include; the cross compiler gets a
# folder holding just these, never the rest of the host's headers.
set(ADDER_HOST_HEADERS "")
foreach(header libfccp/csv.h nlohmann/json.hpp xxhash.h)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "/usr/include/${header} is missing: run scripts/deps (packages libfccp-dev, nlohmann-json3-dev, libxxhash-dev)")
  endif()
endforeach()
if(CMAKE_CROSSCOMPILING)
  set(ADDER_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${ADDER_HOST_HEADERS})
  foreach(dir libfccp nlohmann xxhash.h)
    file(CREATE_LINK /usr/include/${dir} ${ADDER_HOST_HEADERS}/${dir} SYMBOLIC)
  endforeach()
endif()
