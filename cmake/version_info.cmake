# adder_version_info(TARGET FILE_NAME DESCRIPTION): the program's file
# properties (product name, version, description) as a resource, made in the
# build folder from the project's version. The .rc is UTF-8.
function(adder_version_info target file_name description)
  set(ADDER_FILE_NAME ${file_name})
  set(ADDER_FILE_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_info.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES COMPILE_OPTIONS "-c;65001")
endfunction()
