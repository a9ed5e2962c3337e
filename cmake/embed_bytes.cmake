# SPDX-License-Identifier: Apache-2.0
# Writes the bytes of INPUT as a C++ array named CORVALE_ICON_DATA into OUTPUT.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}.\n#pragma once\n\n"
     "static const unsigned char CORVALE_ICON_DATA[] = {${bytes}};\n")
