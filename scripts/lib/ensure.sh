# Installs missing Debian packages: directly as root, through sudo otherwise.
# Usage: ensure_packages "check-command-or-file:package" ...
# A check that starts with / is a file that must exist, anything else a command.

corvale_apt() {
    if [ "$(id -u)" = 0 ]; then
        DEBIAN_FRONTEND=noninteractive "$@"
    else
        sudo DEBIAN_FRONTEND=noninteractive "$@"
    fi
}

corvale_apt_updated=0
corvale_apt_update() {
    [ "$corvale_apt_updated" = 1 ] && return 0
    corvale_apt apt-get update -q
    corvale_apt_updated=1
}

ensure_packages() {
    local missing=() pair check package
    for pair in "$@"; do
        check=${pair%%:*}
        package=${pair#*:}
        if [ "${check#/}" != "$check" ]; then
            [ -e "$check" ] && continue
        else
            command -v "$check" >/dev/null 2>&1 && continue
        fi
        missing+=("$package")
    done
    [ ${#missing[@]} = 0 ] && return 0
    echo "installing: ${missing[*]}"
    corvale_apt_update
    corvale_apt apt-get install -y -q "${missing[@]}"
}

ensure_host_tools() {
    ensure_packages g++:g++ cmake:cmake ninja:ninja-build \
        /usr/lib/x86_64-linux-gnu/cmake/GTest/GTestConfig.cmake:libgtest-dev
}

ensure_windows_tools() {
    ensure_packages i686-w64-mingw32-g++:mingw-w64 cmake:cmake ninja:ninja-build
}

ensure_wine_tools() {
    ensure_windows_tools
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        corvale_apt dpkg --add-architecture i386
        corvale_apt_updated=0
    fi
    ensure_packages wine:wine /usr/lib/i386-linux-gnu/wine/i386-windows/kernel32.dll:wine32:i386 \
        Xvfb:xvfb xwd:x11-apps convert:imagemagick
}

ensure_fuzz_tools() {
    ensure_packages clang++:clang cmake:cmake ninja:ninja-build
    # libFuzzer's runtime; its folder carries clang's full version number.
    if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
        echo "installing: libclang-rt-14-dev"
        corvale_apt_update
        corvale_apt apt-get install -y -q libclang-rt-14-dev
    fi
}

ensure_bench_tools() {
    ensure_host_tools
    ensure_packages /usr/lib/x86_64-linux-gnu/cmake/benchmark/benchmarkConfig.cmake:libbenchmark-dev \
        valgrind:valgrind
}
