// SPDX-License-Identifier: MIT
// Output of the command line: "name=value" lines, or one JSON object.
#include <charconv>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/locale_text.h"
#include "cli/shown_text.h"
#include "cli/utc_offset.h"
#include "link/exchange.h"

namespace {

// A JSON number only when it reads back as the same integer: "0512345678" (a dialling
// number) and "007" stay strings.
bool IsJsonInteger(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return false;
  return text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string JsonText(const nlohmann::ordered_json& document, int indent) {
  // Text from the adapter is not promised to be UTF-8; a stray byte must not end the run.
  return document.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json FieldsToJson(const Fields& fields) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [name, value] : fields) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (IsJsonInteger(value) && error == std::errc() && end == value.data() + value.size()) {
      object[name] = number;
    } else {
      object[name] = value;
    }
  }
  return object;
}

void PrintFields(std::ostream& out, const Fields& fields, const CliOptions& options) {
  if (!options.json) {
    // Values come from the adapter: their control bytes show as text, never act.
    for (const auto& [name, value] : fields) {
      out << ShownText(DottedFieldName(name)) << '=' << ShownText(value) << '\n';
    }
    return;
  }
  out << JsonText(FieldsToJson(fields)) << '\n';
}

std::string IsoTime(const std::tm& localTime) {
  char text[40] = {};
  std::tm copy = localTime;
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &copy) == 0) return {};
  // ISO 8601's extended form: "+09:00". Not strftime's %z, a zone name on Windows.
  const long offset = UtcOffsetSeconds(localTime);
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  char zone[40] = {};
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return std::string(text) + zone;
}

std::string DottedFieldName(std::string_view name) {
  const std::size_t open = name.find('[');
  if (open == std::string_view::npos || !name.ends_with(']')) return std::string(name);
  return std::string(name.substr(0, open)) + "." +
         std::string(name.substr(open + 1, name.size() - open - 2));
}

std::string BracketFieldName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::string(name);
  const std::string_view index = name.substr(dot + 1);
  if (index.find_first_not_of("0123456789") != std::string_view::npos) return std::string(name);
  return std::string(name.substr(0, dot)) + "[" + std::string(index) + "]";
}

bool SplitAssignment(const std::string& text, std::string& field, std::string& value) {
  const auto equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  field = BracketFieldName(std::string_view(text).substr(0, equals));
  value = text.substr(equals + 1);
  return true;
}

// Messages quote what came from outside (a document's keys and values, file names):
// shown as text, so none drives the terminal and a NUL does not end the line early.
int UsageError(const std::string& text) {
  std::fprintf(stderr, "quorvel-cli: %s\n", TextForTerminal(ShownText(text)).c_str());
  return kExitUsage;
}

int Failure(const std::string& text) {
  std::fprintf(stderr, "quorvel-cli: %s\n", TextForTerminal(ShownText(text)).c_str());
  return kExitFailed;
}

int WriteStopped(int writeError) {
  return writeError != 0 ? Failure(WriteFailedText(writeError)) : kExitFailed;
}

std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
  std::int32_t number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

std::string NameList(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + DottedFieldName(name);
  return text;
}
