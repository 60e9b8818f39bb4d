// SPDX-License-Identifier: MIT
#include "tests/support/foreign_hives.h"

#include <cstdint>
#include <stdexcept>

namespace testsupport {
namespace {

// UTF-8 to UTF-16LE for the characters these files hold (all in the basic plane);
// written here on its own so that the tests do not check the store with its own code.
std::string ToUtf16(const std::string& text) {
  // Output starts with the UTF-16LE byte-order mark FF FE.
  std::string out = "\xFF\xFE";
  // Each step decodes one UTF-8 sequence. A byte below 0x80 takes one byte, a lead byte 110xxxxx
  // takes two, and anything else is read as a three-byte lead, so four-byte sequences are not
  // handled. For example, "é" (C3 A9) gives (0x03 << 6) | 0x29 = 0xE9.
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&](std::size_t k) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(text[k]));
    };
    std::uint32_t cp = byte(i);
    if (cp < 0x80) {
      i += 1;
    } else if ((cp & 0xE0) == 0xC0) {
      cp = ((cp & 0x1F) << 6) | (byte(i + 1) & 0x3F);
      i += 2;
    } else {
      cp = ((cp & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
      i += 3;
    }
    // The code unit is written low byte first, then high byte, so 0xE9 becomes E9 00.
    out += static_cast<char>(cp & 0xFF);
    out += static_cast<char>(cp >> 8);
  }
  return out;
}

// Lines in `inside` go between the ComNum and PortSpeed values. Every line ends with `nl`, and a
// blank line closes the key.
std::string ProgramKey(const std::string& nl, const std::string& inside = "") {
  return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARONIX]" + nl +
         "\"SOFTWARE\\\\MARONIX\\\\ComNum\"=dword:00000003" + nl + inside +
         "\"SOFTWARE\\\\MARONIX\\\\PortSpeed\"=dword:00038400" + nl + nl;
}

// Lines in `inside` come before the key's own "Old" value.
std::string SetupKey(const std::string& nl, const std::string& inside = "") {
  return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Setup]" + nl + inside + "\"Old\"=hex:01" + nl + nl;
}

std::string Header(const std::string& nl) {
  return "Windows Registry Editor Version 5.00" + nl + nl;
}

}  // namespace

std::vector<ForeignHive> ForeignHives() {
  const std::string n = "\n";
  std::vector<ForeignHive> hives;
  // This hive puts foreign value types, a line that is not registry syntax, and a short dword
  // inside the program's own key.
  hives.push_back(
      {"InsideTheProgramsKey",
       Header(n) +
           ProgramKey(n,
                      "\"x\"=str(2):\"abc\"\n\"multi\"=hex(7):41,00,62,00,00,00,00,00\n"
                      "=== not a registry line ===\n\"SOFTWARE\\\\MARONIX\\\\Old\"=dword:12\n") +
           SetupKey(n),
       false, n});
  // Foreign lines sit in a separate key before the program's key, among them a default value, a
  // qword and a quoted name that is never closed.
  hives.push_back({"InsideAnotherKey",
                   Header(n) +
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n@=str(2):\"%PATH%\"\n\"z\"=qword:"
                       "0000000000000001\n"
                       "\"w\"=dword:123\n\"open=hex:01\n\n" +
                       ProgramKey(n) + SetupKey(n, "\"x\"=str(2):\"abc\"\n"),
                   false, n});
  // This hive has comment lines, a section header without its closing bracket, and a last line
  // without a line end.
  hives.push_back({"BetweenKeys",
                   Header(n) + "; written by hand\n" + ProgramKey(n) +
                       "; the next key is cut off\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Broken\n\n" +
                       SetupKey(n) + "trailing words without a line end",
                   false, n});
  const std::string crcr = "\r\r\n";
  // Lines end in "\r\r\n", but a line the store adds is expected to end in "\r\n".
  hives.push_back({"CrCrLf",
                   Header(crcr) + ProgramKey(crcr, "\"x\"=str(2):\"abc\"\r\r\n") +
                       SetupKey(crcr, "\"y\"=hex(7):41,00,00,00\r\r\n"),
                   false, "\r\n"});
  const std::string crlf = "\r\n";
  // This hive is written as UTF-16LE. It has non-ASCII names and a hex(7) value continued over two
  // lines with a trailing backslash.
  hives.push_back({"Utf16Export",
                   Header(crlf) + ProgramKey(crlf) +
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"설정\"=\"값\"\r\n"
                       "\"Long\"=hex(7):41,00,42,00,43,00,44,00,45,00,46,00,47,00,48,00,49,00,4a,"
                       "00,4b,00,\\\r\n"
                       "  4c,00,00,00,00,00\r\n\"x\"=str(2):\"%SystemRoot%\"\r\n\r\n" +
                       SetupKey(crlf, "\"y\"=hex(2):25,00,00,00\r\n"),
                   true, crlf});
  // Non-ASCII and continued lines sit inside the program's key itself, in UTF-16 form.
  hives.push_back(
      {"Utf16WithForeignLinesInTheProgramsKey",
       Header(crlf) +
           ProgramKey(crlf, "\"x\"=str(2):\"abc\"\r\n\"이름\"=hex(7):41,00,\\\r\n  00,00\r\n") +
           SetupKey(crlf),
       true, crlf});
  return hives;
}

std::string FileBytes(const ForeignHive& hive, const std::string& text) {
  return hive.utf16 ? ToUtf16(text) : text;
}

// Only the first match is replaced. A missing `from` throws, so a test whose fixture text no
// longer matches fails instead of writing the text unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("not in the text: " + from);
  return text.replace(at, from.size(), to);
}

}  // namespace testsupport
