# Where the native bridge meets Java: the JDK, and the host class whose static
# methods the game calls and whose native methods it exports.
#
# The JDK of `javac` on the path is the hint: Debian keeps it under
# /usr/lib/jvm/java-17-openjdk-*, where FindJNI does not look on its own. Only
# the JVM is asked for; the AWT parts are not in the headless JDK.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(PRISMO_JAVAC javac)
  if(PRISMO_JAVAC)
    file(REAL_PATH "${PRISMO_JAVAC}" _prismo_javac)
    cmake_path(GET _prismo_javac PARENT_PATH _prismo_java_bin)
    cmake_path(GET _prismo_java_bin PARENT_PATH JAVA_HOME)
  endif()
endif()
find_package(JNI QUIET COMPONENTS JVM)
find_package(Java QUIET COMPONENTS Development)

set(PRISMO_JNI_HOST_CLASS "org/prismo/app/PrismoActivity" CACHE STRING
    "JNI class path of the host activity: its static methods are called, its native methods exported")
if(NOT PRISMO_JNI_HOST_CLASS MATCHES "^[A-Za-z_][A-Za-z0-9_]*(/[A-Za-z_][A-Za-z0-9_]*)*$")
  message(FATAL_ERROR "PRISMO_JNI_HOST_CLASS \"${PRISMO_JNI_HOST_CLASS}\" is not a class path like org/prismo/app/PrismoActivity")
endif()
# The JNI name of a native method is Java_<class path>_<method>, with '_' in the
# path written "_1" and each '/' written '_'.
string(REPLACE "_" "_1" PRISMO_JNI_HOST_MANGLED "${PRISMO_JNI_HOST_CLASS}")
string(REPLACE "/" "_" PRISMO_JNI_HOST_MANGLED "${PRISMO_JNI_HOST_MANGLED}")

set(PRISMO_JNI_CONFIG_DIR "${CMAKE_BINARY_DIR}/generated/jni")
file(CONFIGURE OUTPUT "${PRISMO_JNI_CONFIG_DIR}/prismo_jni_config.h" CONTENT [[
#pragma once
// Written by the build from PRISMO_JNI_HOST_CLASS.
#define PRISMO_JNI_HOST_CLASS "@PRISMO_JNI_HOST_CLASS@"
#define PRISMO_JNI_HOST_MANGLED @PRISMO_JNI_HOST_MANGLED@
]] @ONLY)

# Adds the JNI headers and the host-class settings to a library that holds bridge code.
function(prismo_enable_jni target)
  if(JNI_FOUND)
    target_include_directories(${target} SYSTEM PUBLIC ${JNI_INCLUDE_DIRS})
    target_include_directories(${target} PUBLIC ${PRISMO_JNI_CONFIG_DIR})
    target_compile_definitions(${target} PUBLIC PRISMO_HAVE_JNI=1)
  endif()
endfunction()
