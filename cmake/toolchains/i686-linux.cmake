# 32-bit x86 Linux with the host's GCC (g++-multilib) and the i386 packages beside the amd64 ones.
# Position-dependent code: without PIE no register is tied up as the GOT pointer on a processor
# with seven, and the measured loops address their counter directly, as the listing tests read.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -march=i686 -fno-pie")
set(CMAKE_CXX_FLAGS_INIT "-m32 -march=i686 -fno-pie")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -no-pie")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
