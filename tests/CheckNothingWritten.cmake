# Fails when FOLDER exists: the tests were started with it as their XDG_DATA_HOME, standing in for the
# player's own, and each test process is meant to keep its data in a temporary folder of its own.
if(EXISTS "${FOLDER}")
  file(GLOB_RECURSE written LIST_DIRECTORIES true "${FOLDER}/*")
  message(FATAL_ERROR "tests wrote outside their own persistent folders, into ${FOLDER}: ${written}")
endif()
