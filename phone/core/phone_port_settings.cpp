// SPDX-License-Identifier: MIT
#include "phone/core/phone_port_settings.h"

// Port 1 gives 'A'; 2, 0 or any other port gives 'B'.
char PortLetter(int port) { return port == 1 ? 'A' : 'B'; }

// Modes 1 and 2 both mean on; 0 means off.
void DeriveEditState(PhonePortSettings& record) {
  record.callWaitingOn = record.callWaitingMode != 0 ? 1 : 0;
  record.forwardWaitText = std::to_string(record.forwardWait);
}
