// SPDX-License-Identifier: MIT
/* What the simulated adapter received, read from a test under Wine: quorvel-sim --log-dir
 * keeps <dir>/received-<port>.bin (every byte received) and <dir>/lines.log (port, speed, line).
 * The directory is given as a Windows path (Z:/...). Plain C, for the C client too. */
#ifndef QUORVEL_SIM_LOG_H
#define QUORVEL_SIM_LOG_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* The whole file, NUL-terminated (*size without it); NULL when it cannot be read. */
static inline char* SimLogRead(const char* dir, const char* name, long* size) {
  char path[MAX_PATH];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  FILE* file = fopen(path, "rb");
  *size = 0;
  if (file == NULL) return NULL;
  char* text = NULL;
  long length = 0;
  if (fseek(file, 0, SEEK_END) == 0 && (length = ftell(file)) >= 0 &&
      fseek(file, 0, SEEK_SET) == 0) {
    text = (char*)malloc((size_t)length + 1);
    if (text != NULL) {
      length = (long)fread(text, 1, (size_t)length, file);
      text[length] = '\0';
      *size = length;
    }
  }
  fclose(file);
  return text;
}

static inline long SimLogSize(const char* dir, const char* name) {
  long size = 0;
  free(SimLogRead(dir, name, &size));
  return size;
}

/* 1 when, within 3 s, exactly `expected` (length bytes) has been appended to the file
 * after offset `from`: the same bytes, nothing more, nothing less. */
static inline int SimLogAppended(const char* dir, const char* name, long from, const char* expected,
                                 size_t length) {
  long size = 0;
  for (int attempt = 0; attempt < 150; ++attempt) {
    char* text = SimLogRead(dir, name, &size);
    int done = text != NULL && size >= from + (long)length;
    int same = done && size == from + (long)length && memcmp(text + from, expected, length) == 0;
    free(text);
    if (done) {
      if (!same)
        fprintf(stderr, "%s: %ld bytes after offset %ld, not the expected %zu\n", name, size - from,
                from, length);
      return same;
    }
    Sleep(20);
  }
  fprintf(stderr, "%s: only %ld of %zu bytes arrived after offset %ld\n", name, size - from, length,
          from);
  return 0;
}

/* 1 when lines.log holds `line` (as quorvel-sim writes it: "COM1 115200 AT\\r") at or
 * after offset `from`. */
static inline int SimLogHasLine(const char* dir, long from, const char* line) {
  for (int attempt = 0; attempt < 150; ++attempt) {
    long size = 0;
    char* text = SimLogRead(dir, "lines.log", &size);
    int found = text != NULL && size > from && strstr(text + from, line) != NULL;
    free(text);
    if (found) return 1;
    Sleep(20);
  }
  fprintf(stderr, "lines.log: no line \"%s\"\n", line);
  return 0;
}

#endif
