// SPDX-License-Identifier: MIT
// The command line of the plain benchmark programs (those that print one table rather
// than run under Google Benchmark): options that each take a value, and --help.
#pragma once

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace bench {

struct PlainOption {
  const char* name;                       // "--runs"
  std::function<void(const char*)> take;  // given the option's value
};

// Empty to go on; otherwise the exit code: 0 after --help, 2 for an unknown option or one
// without its value (with the usage, so a mistyped option never starts a long run).
inline std::optional<int> ParseOptions(int argc, char** argv, const char* program,
                                       const char* usage, const std::vector<PlainOption>& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(usage, stdout);
      return 0;
    }
    const PlainOption* option = nullptr;
    for (const PlainOption& candidate : options) {
      if (std::strcmp(argv[i], candidate.name) == 0) option = &candidate;
    }
    if (option == nullptr || i + 1 >= argc) {
      std::fprintf(stderr, "%s: unknown or incomplete option '%s'\n%s", program, argv[i], usage);
      return 2;
    }
    option->take(argv[++i]);
  }
  return std::nullopt;
}

}  // namespace bench
