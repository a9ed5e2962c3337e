# SPDX-License-Identifier: Apache-2.0
# Installs missing Debian packages: directly as root, through sudo otherwise.
# Usage: ensure_packages PACKAGE[:ARCH] ...
# A package counts as present only when dpkg says it is installed: a command of
# the same name on PATH can be a stand-in, an older copy or another program.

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
    corvale_apt apt-get -o DPkg::Lock::Timeout=600 update -q
    corvale_apt_updated=1
}

# package_installed PACKAGE[:ARCH]: dpkg has it unpacked and configured.
package_installed() {
    [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

ensure_packages() {
    local missing=() package
    for package in "$@"; do
        package_installed "$package" || missing+=("$package")
    done
    [ ${#missing[@]} = 0 ] && return 0
    echo "installing: ${missing[*]}"
    corvale_apt_update
    corvale_apt apt-get -o DPkg::Lock::Timeout=600 install -y -q "${missing[@]}"
}

ensure_host_tools() {
    ensure_packages g++ cmake ninja-build libgtest-dev
}

ensure_windows_tools() {
    ensure_packages mingw-w64 cmake ninja-build
}

ensure_wine_tools() {
    ensure_windows_tools
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        corvale_apt dpkg --add-architecture i386
        corvale_apt_updated=0
    fi
    ensure_packages wine wine32:i386 xvfb x11-apps imagemagick python3
    # Two monitors side by side: Xorg with the dummy video driver.
    ensure_packages xserver-xorg-core xserver-xorg-video-dummy
}

ensure_linux_tools() {
    ensure_packages g++ cmake ninja-build pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev \
        libgtk-layer-shell-dev \
        xvfb x11-apps x11-utils x11-xserver-utils openbox xdotool wmctrl imagemagick python3 \
        xserver-xorg-core xserver-xorg-video-dummy groff-base
    # The dark-style test's private session bus and its settings portal.
    ensure_packages dbus-daemon python3-gi
    # The accessibility test's bus and registry, and its listener (Debian's Python).
    ensure_packages at-spi2-core python3-pyatspi
    # The channel tests read the page's JSON answers with jq; the odd-input test finds
    # WebKit's web process among the program's with ps.
    ensure_packages jq procps
    # The completion test types into a real bash with bash-completion, in tmux.
    ensure_packages bash-completion tmux
    ensure_wayland_tools
}

# The Wayland tests: headless sway with grim for screenshots and wtype for a keyboard,
# and GNOME's compositor (mutter, with Xwayland and a session bus) for the fallback.
ensure_wayland_tools() {
    ensure_packages sway grim wtype libgtk-layer-shell-dev mutter xwayland dbus-daemon passwd
}

# scripts/package and its test: the package tools, lintian, and what the
# installed program is tried with (man, Xvfb).
ensure_package_tools() {
    ensure_linux_tools
    ensure_windows_tools
    ensure_packages dpkg-dev lintian zip unzip git man-db
}

ensure_fuzz_tools() {
    # libFuzzer's runtime comes with clang's runtime libraries.
    ensure_packages clang libclang-rt-14-dev cmake ninja-build
}

ensure_bench_tools() {
    ensure_host_tools
    ensure_packages libbenchmark-dev valgrind
}
