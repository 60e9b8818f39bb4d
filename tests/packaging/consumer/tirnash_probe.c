// SPDX-License-Identifier: MIT
/* A caller of an installed libtirnash, built only from what the install provides
 * (pkg-config tirnash, or find_package(Tirnash) in CMake) and linked against it:
 * finds the adapter's port, then writes one binary value into the registry store.
 * Prints "port=N" and "written=1"; exit 0 when a port was found, 1 otherwise. */
#include <stdio.h>
#include <tirnash.h>

int main(void) {
  const int port = Tirnashport();
  printf("port=%d\n", port);
  const int written = OpenReg("SOFTWARE\\QUORVEL-INSTALL-CHECK") &&
                      WriteBinReg("Probe", "0A 1B FF", 3) && CloseReg();
  printf("written=%d\n", written);
  return port > 0 && written ? 0 : 1;
}
