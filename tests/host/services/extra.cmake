target_compile_definitions(${_t} PRIVATE KORVANE_TEST_VERSION="${PROJECT_VERSION}")
