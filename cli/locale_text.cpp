// SPDX-License-Identifier: MIT
#include "cli/locale_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace {

// Both views point into the string literals of the table below, so each pair stays valid for the
// whole run.
struct EnglishForm {
  std::string_view korean;
  std::string_view english;
};

// Longest first where one holds another; "N.TA에 ..." keeps its number in front.
constexpr EnglishForm kEnglish[] = {
    {"번호가 너무 길거나 올바르지 않아 TA에 쓸 수가 없습니다.",
     "the number is too long or not valid: it cannot be written to the TA."},
    {"MODEM이 꺼있거나 찾을수가 없습니다.", "the adapter is off or cannot be found."},
    {"포트가 이미 열려 있거나 올바르지 않습니다.", "the port is already open or not valid."},
    {"포트가 정해져 있지 않습니다.", "no port is set."},
    {"파일을 찾을수가 없습니다!", "file not found!"},
    {"ISDN MODEM의 모든 설정 내용을 지우겠습니까?", "erase every setting of the ISDN MODEM?"},
    {"TA에 쓸 수가 없습니다.", "cannot write to the TA."},
    {"TA에 쓸수가 없습니다.", "cannot write to the TA."},
    {"펌웨어 이미지 파일이 아닙니다! (폴더나 장치입니다)",
     "not a firmware image file! (it is a folder or a device)"},
    {"파일이 너무 큽니다! 펌웨어 이미지는 16 MB를 넘을 수 없습니다.",
     "the file is too large! a firmware image cannot be over 16 MB."},
    {"빈 파일입니다! 보낼 내용이 없습니다.", "the file is empty! there is nothing to send."},
    {"파일을 열 수 없습니다!", "the file cannot be opened!"},
    {"*** 연결이 끊어졌습니다 ***", "*** the line was dropped ***"},
    {"데이타량 기준치", "data threshold"},
};

// Compares the name lower-cased, with every '-' and '_' dropped, so "UTF-8", "utf8" and "UTF_8"
// all count as UTF-8.
bool IsUtf8(const std::string& codeset) {
  std::string lower;
  for (char c : codeset) {
    if (c != '-' && c != '_')
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower == "utf8";
}

// The whole text in `codeset`, or nothing when one character does not fit.
std::optional<std::string> Convert(std::string_view text, const std::string& codeset) {
  const iconv_t cd = ::iconv_open(codeset.c_str(), "UTF-8");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): (iconv_t)-1 is iconv_open's failure value
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(text);
  // A single iconv call with no retry: four bytes out for each byte in, plus 16, so 10 input bytes
  // get 56. Output that still overflows leaves input unread, and the inLeft check below counts
  // that as no fit.
  std::vector<char> out(in.size() * 4 + 16);
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  // iconv returns the number of irreversible conversions it made, or (size_t)-1 when it stops on a
  // character or a full buffer.
  const std::size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(cd);
  // Some converters replace what they cannot hold and only count it: that is no fit either.
  if (done != 0 || inLeft != 0) return std::nullopt;
  // The used part of the buffer is its size less what iconv left free.
  return std::string(out.data(), out.size() - outLeft);
}

std::string EnglishForms(std::string_view text) {
  std::string result(text);
  for (const EnglishForm& form : kEnglish) {
    // Each search resumes past the English just inserted, so the replacement itself is not
    // searched again. Forms apply in table order, so the long "번호가 ... TA에 쓸 수가 없습니다." goes before
    // the shorter "TA에 쓸 수가 없습니다." can match inside it.
    for (std::size_t at = result.find(form.korean); at != std::string::npos;
         at = result.find(form.korean, at + form.english.size())) {
      result.replace(at, form.korean.size(), form.english);
    }
  }
  return result;
}

std::string English(std::string_view text) {
  const std::string result = EnglishForms(text);
  // Whatever is left that the codeset may not hold.
  std::string ascii;
  // ASCII bytes stay as they are. Each UTF-8 lead byte becomes one '?', and continuation bytes are
  // dropped, so a three-byte Hangul syllable shows as a single '?'.
  for (std::size_t i = 0; i < result.size(); ++i) {
    const auto byte = static_cast<unsigned char>(result[i]);
    if (byte < 0x80) {
      ascii += result[i];
    } else if ((byte & 0xC0) != 0x80) {
      ascii += '?';
    }
  }
  return ascii;
}

}  // namespace

std::string TextFor(std::string_view text, platform::UiLanguage language,
                    const std::string& codeset) {
  // Korean outside the table survives EnglishForms, so the codeset step still runs on the English
  // result.
  if (language == platform::UiLanguage::English) return TextForCodeset(EnglishForms(text), codeset);
  return TextForCodeset(text, codeset);
}

std::string TextForCodeset(std::string_view text, const std::string& codeset) {
  // UTF-8 terminals and pure-ASCII text need no conversion and are returned unchanged.
  if (IsUtf8(codeset) || std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80;
      })) {
    return std::string(text);
  }
  if (auto converted = Convert(text, codeset)) return *converted;
  // When the codeset cannot hold the text, the English forms are used, with '?' for anything still
  // non-ASCII.
  return English(text);
}

std::string TextForTerminal(std::string_view text) {
  // nl_langinfo follows the LC_CTYPE that main sets; a null result becomes an empty codeset name.
  const char* codeset = ::nl_langinfo(CODESET);
  return TextFor(text, platform::LanguageFromEnvironment(), codeset != nullptr ? codeset : "");
}
