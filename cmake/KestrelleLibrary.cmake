# kestrelle_library(<target> <export name> <sources>...)
# Declares an installed library kestrelle::<export name>: public headers under the
# calling folder's include/, C++17, the project's build flags, and a place in the
# one exported target set that find_package(kestrelle) reads.
include(GNUInstallDirs)

function(kestrelle_library target export_name)
    add_library(${target} ${ARGN})
    add_library(kestrelle::${export_name} ALIAS ${target})
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name} OUTPUT_NAME ${target})
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_compile_features(${target} PUBLIC cxx_std_17)
    target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:kestrelle_build_flags>)
    install(TARGETS ${target} EXPORT kestrelleTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(DIRECTORY include/kestrelle DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endfunction()

# Writes and installs the package files once every library has joined the export set.
function(kestrelle_install_package)
    include(CMakePackageConfigHelpers)
    set(dir ${CMAKE_INSTALL_LIBDIR}/cmake/kestrelle)
    install(EXPORT kestrelleTargets NAMESPACE kestrelle:: DESTINATION ${dir})
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kestrelleConfig.cmake.in
        ${PROJECT_BINARY_DIR}/kestrelleConfig.cmake INSTALL_DESTINATION ${dir})
    write_basic_package_version_file(${PROJECT_BINARY_DIR}/kestrelleConfigVersion.cmake
        COMPATIBILITY SameMajorVersion)
    install(FILES ${PROJECT_BINARY_DIR}/kestrelleConfig.cmake
        ${PROJECT_BINARY_DIR}/kestrelleConfigVersion.cmake DESTINATION ${dir})
endfunction()
