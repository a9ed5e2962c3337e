# SPDX-License-Identifier: Apache-2.0
# The shipped executable: a 32-bit GUI program that imports only system DLLs,
# loads the shell at run time, and carries its resources.
set -euo pipefail
: "${CORVALE_E2E_EXE:?set by the build}"
: "${CORVALE_OBJDUMP:?set by the build}"

failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok   $what"
    else
        echo "FAIL $what"
        failures=$((failures + 1))
    fi
}

headers=$("$CORVALE_OBJDUMP" -p "$CORVALE_E2E_EXE")
# section_bytes NAME: the size of a section of the executable (the PE header
# keeps eight characters of its name), 0 when there is none.
section_bytes() {
    local hex
    hex=$("$CORVALE_OBJDUMP" -h "$CORVALE_E2E_EXE" | awk -v name="${1:0:8}" '$2 == name { print $3 }')
    printf '%d\n' "0x${hex:-0}"
}
imports=$(printf '%s\n' "$headers" | sed -n 's/^\s*DLL Name: //p' | tr 'a-z' 'A-Z' | sort)
size=$(stat -c %s "$CORVALE_E2E_EXE")
echo "size: $size bytes"
echo "imports: $(printf '%s ' $imports)"

allowed=" KERNEL32.DLL USER32.DLL GDI32.DLL ADVAPI32.DLL OLE32.DLL OLEAUT32.DLL COMCTL32.DLL MSVCRT.DLL "
unexpected=""
for dll in $imports; do
    case "$allowed" in *" $dll "*) ;; *) unexpected="$unexpected $dll" ;; esac
done
check "imports only system DLLs (unexpected:${unexpected:- none})" test -z "$unexpected"
check "does not import SHELL32" test -z "$(printf '%s\n' "$imports" | grep -x SHELL32.DLL)"
check "names the shell for loading at run time" grep -qai 'shell32' "$CORVALE_E2E_EXE"
check "names ShellExecuteA for GetProcAddress" grep -qa 'ShellExecuteA' "$CORVALE_E2E_EXE"
# The DPI calls of newer systems are found at run time, so the program still
# starts where they do not exist.
for call in SetProcessDpiAwarenessContext SetProcessDpiAwareness SetProcessDPIAware \
    GetDpiForMonitor GetSystemMetricsForDpi; do
    check "names $call for GetProcAddress, does not import it" \
        test -z "$(grep -wo "$call" <<<"$headers")" -a -n "$(grep -ao "$call" "$CORVALE_E2E_EXE")"
done
check "32-bit PE" grep -q 'file format pei-i386' <<<"$headers"
check "GUI subsystem" grep -qE '^Subsystem\s+0*2\s+\(Windows GUI\)' <<<"$headers"
check "stripped: no symbol table" test -z "$("$CORVALE_OBJDUMP" -f "$CORVALE_E2E_EXE" | grep HAS_SYMS)"
check "manifest asks for common controls 6" grep -qa 'Microsoft.Windows.Common-Controls' "$CORVALE_E2E_EXE"
# 56 KB once the program was optimised as a whole, lost its unwind tables and
# started itself without the toolchain's C runtime start-up (99 KB before),
# and up to the budget with the features since; a new feature makes room for
# itself. A jump past the budget means something pulled in a large part of
# the C++ library (exceptions, streams), the toolchain's own printf or
# start-up, or lost the size options.
check "size within 64 KiB" test "$size" -le 65536
check "no unwind tables beyond the toolchain's few" \
    test "$(section_bytes .eh_frame)" -le 1024
check "no C++ exception machinery (no exception type names)" \
    test -z "$(grep -ao 'St9exception\|St9bad_alloc\|terminate called' "$CORVALE_E2E_EXE" | head -n1)"
# The version resource carries the project's one version, in UTF-16 as
# Explorer reads it.
version=$(sed -n 's/^project(corvale VERSION \([0-9.]*\) .*/\1/p' "$CORVALE_E2E_SOURCE/CMakeLists.txt")
utf16() { printf '%s' "$1" | sed 's/./&\\x00/g'; }
check "version resource: ProductVersion $version" \
    grep -qaP "$(utf16 ProductVersion)\\x00\\x00(\\x00\\x00)?$(utf16 "$version")" "$CORVALE_E2E_EXE"
check "version resource: VS_VERSION_INFO" grep -qaP "$(utf16 VS_VERSION_INFO)" "$CORVALE_E2E_EXE"
check "class name string in the string table" grep -qaP 'C\x00O\x00R\x00V\x00A\x00L\x00E\x00' "$CORVALE_E2E_EXE"

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
