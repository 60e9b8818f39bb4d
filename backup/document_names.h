// SPDX-License-Identifier: MIT
// The names the settings document gives its parts and keys, shared by its reader and
// writer (backup_document.cpp) and its settings by name (document_settings.cpp).
#pragma once

#include <string_view>

namespace backup_names {

constexpr std::string_view kBoxName = "idleDisconnectOn";
// Each telephone port as the document names it: its object under "phone", and its part.
struct PortNames {
  const char* key;
  const char* part;
  int number;  // as the telephone commands count ports
};
constexpr PortNames kPorts[] = {{"port1", "phone1", 1}, {"port2", "phone2", 2}};
constexpr const char* kDataCommPart = "datacomm";
// pcmLaw is common to both ports: a setting of the first port's part, named once.
constexpr const char* kPcmLawPart = "phone1";

}  // namespace backup_names
