// SPDX-License-Identifier: MIT
// Text from outside (the adapter's values, a document's keys and values, link targets) for
// a message: valid UTF-8 passes, every control byte is shown as text (C0 and DEL in caret
// form "^[", C1 characters and bytes that are not UTF-8 as "\x9b"), as the console shows
// them, so nothing in it drives the terminal or ends the line; a NUL shows as "^@".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `lines`: CR, LF and TAB pass too (a message of several lines, the adapter's reply).
std::string ShownText(std::string_view text, bool lines = false);

// One byte as text: C0 controls and DEL in caret form, other ASCII as it is, anything
// from 0x80 as "\xHH". The console and the messages show a byte they do not pass this way.
void AppendByteAsText(std::string& out, unsigned char byte);

// Bytes in a UTF-8 character that starts with `byte`; 1 for anything else.
std::size_t Utf8Length(unsigned char byte);
