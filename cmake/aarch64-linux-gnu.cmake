# Cross-building wexa for 64-bit ARM boards on a Debian machine
# (apt-get install g++-aarch64-linux-gnu): cmake --preset arm64
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)  # GoogleTest builds C too
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Debian's multiarch libraries for arm64 (libfftw3-dev:arm64, for opera-synth) live under
# /usr/lib/aarch64-linux-gnu, hence the second root.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# One self-contained program: nothing to install on the board but the file.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# ctest runs the test programs under qemu-user; -L lets it find the ARM loader
# and libraries should a program ever be linked dynamically.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
