# cmake -DSRC=<shipped Resources> -DDST=<build Resources> -P CopyResources.cmake
# Copies the shipped resources into the build tree; a checkout without Resources/ yet copies nothing.
file(MAKE_DIRECTORY ${DST})
if(EXISTS ${SRC})
  file(COPY ${SRC}/ DESTINATION ${DST})
endif()
