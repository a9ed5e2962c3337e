// SPDX-License-Identifier: Apache-2.0
// UTF-8 text as both programs hand it on: repaired where the bytes are not
// UTF-8, cut only between whole characters, and turned from and into the
// UTF-16 of the Windows program's strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends the bytes to text as valid UTF-8: each ill-formed sequence (its
// longest start that could still have become a character, or one byte)
// becomes U+FFFD, as browsers decode. Overlong forms, surrogates and code
// points past U+10FFFF are ill-formed.
void AppendValidUtf8(std::string_view bytes, std::string* text);
std::string ValidUtf8(std::string_view bytes);

// The length of the longest start of valid UTF-8 text that ends at a whole
// character and is not longer than maxBytes.
size_t WholeCharacterCut(std::string_view text, size_t maxBytes);

// UTF-16 code units as UTF-8; a surrogate without its partner becomes U+FFFD.
void AppendUtf8FromUtf16(std::u16string_view units, std::string* text);

// UTF-8 bytes as UTF-16; ill-formed sequences become U+FFFD as above.
std::u16string Utf16FromUtf8(std::string_view bytes);
// The same into units, which has room for bytes.size() of them (UTF-16
// never takes more units than UTF-8 takes bytes); the number written. For a
// caller that keeps the text in a buffer of its own.
size_t WriteUtf16FromUtf8(std::string_view bytes, char16_t* units);
