// SPDX-License-Identifier: MIT
/* A caller of tirnash.dll as an installer would be: LoadLibraryA, GetProcAddress, the
 * four functions, and the registry read back with the Win32 calls. Under Wine against
 * the simulated adapter on COM1. Usage: tirnash_client <tirnash.dll> <sim log dir>. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "tests/windows/sim_log.h"

typedef int (*PortFinder)(void);
typedef int (*KeyOpener)(const char*);
typedef int (*BinaryWriter)(const char*, const char*, unsigned int);
typedef int (*KeyCloser)(void);

static int failures = 0;

static void Check(int ok, const char* what) {
  printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

#define TEST_KEY "SOFTWARE\\QuorvelWindowsTest"

/* The value's type and bytes; 0 when it is missing. */
static int QueryValue(const char* name, DWORD* type, BYTE* data, DWORD* size) {
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, TEST_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return 0;
  LONG status = RegQueryValueExA(key, name, NULL, type, data, size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: tirnash_client <tirnash.dll> <sim log dir>\n");
    return 2;
  }
  HMODULE library = LoadLibraryA(argv[1]);
  Check(library != NULL, "LoadLibraryA loads tirnash.dll");
  if (library == NULL) return 1;
  PortFinder tirnashport = (PortFinder)(void (*)(void))GetProcAddress(library, "Tirnashport");
  KeyOpener openReg = (KeyOpener)(void (*)(void))GetProcAddress(library, "OpenReg");
  BinaryWriter writeBinReg = (BinaryWriter)(void (*)(void))GetProcAddress(library, "WriteBinReg");
  KeyCloser closeReg = (KeyCloser)(void (*)(void))GetProcAddress(library, "CloseReg");
  Check(tirnashport && openReg && writeBinReg && closeReg, "the four functions are found");
  Check(GetProcAddress(library, "ScanForAdapter") == NULL, "the core stays private");
  if (!tirnashport || !openReg || !writeBinReg || !closeReg) return 1;

  const char* logDir = argv[2];
  const long rawFrom = SimLogSize(logDir, "received-COM1.bin");
  const DWORD start = GetTickCount();
  Check(tirnashport() == 1, "Tirnashport finds the adapter on COM1");
  printf("      detection took %lu ms\n", (unsigned long)(GetTickCount() - start));
  static const char probe[] = "\rAT*MRNIX\r\n";
  Check(SimLogAppended(logDir, "received-COM1.bin", rawFrom, probe, sizeof probe - 1),
        "COM1 received exactly one probe");

  RegDeleteKeyA(HKEY_LOCAL_MACHINE, TEST_KEY); /* left by an earlier run */
  Check(openReg(TEST_KEY) == 1, "OpenReg returns 1");
  Check(writeBinReg("blob", "0A 1B FF", 3) == 1, "WriteBinReg returns 1");
  Check(writeBinReg("empty", "", 0) == 1, "an empty value");
  Check(writeBinReg("tooLong", "01", 501) == 1, "a value above 500 bytes is refused quietly");
  Check(writeBinReg(NULL, "01", 1) == 1, "no name: nothing written");
  Check(closeReg() == 1, "CloseReg returns 1");
  Check(writeBinReg("afterClose", "01", 1) == 1, "no current key: nothing written");

  DWORD type = 0;
  BYTE data[16];
  DWORD size = sizeof data;
  Check(QueryValue("blob", &type, data, &size) && type == REG_BINARY && size == 3 &&
            memcmp(data, "\x0a\x1b\xff", 3) == 0,
        "RegQueryValueExA reads blob back as REG_BINARY 0a 1b ff");
  size = sizeof data;
  Check(QueryValue("empty", &type, data, &size) && type == REG_BINARY && size == 0,
        "the empty value is there with no bytes");
  size = sizeof data;
  Check(!QueryValue("tooLong", &type, data, &size), "the long value is not there");
  size = sizeof data;
  Check(!QueryValue("afterClose", &type, data, &size), "nothing was written after CloseReg");

  /* A non-volatile key cannot live below a volatile one: this shows the key is volatile. */
  HKEY key = NULL, child = NULL;
  DWORD disposition = 0;
  LONG status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, TEST_KEY, 0, KEY_CREATE_SUB_KEY, &key);
  if (status == ERROR_SUCCESS) {
    status = RegCreateKeyExA(key, "Child", 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ, NULL, &child,
                             &disposition);
    if (child != NULL) RegCloseKey(child);
    RegCloseKey(key);
  }
  Check(status == ERROR_CHILD_MUST_BE_VOLATILE, "the key OpenReg made is volatile");

  /* Left in place for `wine reg query`; unloading closes a key left open. */
  Check(openReg(TEST_KEY) == 1, "OpenReg again");
  Check(FreeLibrary(library), "FreeLibrary with a key still open");
  printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
