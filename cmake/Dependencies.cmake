# All third-party libraries come from Debian packages (scripts/install-deps).
find_package(PkgConfig REQUIRED)
# Debian's CMake files for Bullet are broken; pkg-config works.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# SDL2: window, input devices and game controllers.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# stb (image writing for generated textures); its header-only parts are compiled in our own sources.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# libepoxy: the OpenGL entry points of the renderer.
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# Interface text: glyph rasterising, shaping (Arabic joining, kerning) and bidirectional order.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
# Data files in XML (the language tables).
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
# Sound output.
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
find_package(glm REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 REQUIRED)
if(KORVEX_TESTS)
  find_package(GTest REQUIRED)
endif()
if(KORVEX_BENCH)
  find_package(benchmark REQUIRED)
endif()
