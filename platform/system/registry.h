// The registry calls, over a small hive of our own kept as a text file in the
// registry-editor export format. Types and exact data lengths are kept; every
// write replaces the file atomically (through a symbolic link, its target),
// keeping the lines the reader did not understand. A file that is not a
// readable regular file of at most 1 MiB is not read and never written; each
// such event, and each failed write, is one line on stderr.
#pragma once
#include <string>

#include "platform/base/win_types.h"

LONG RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                     void* security, HKEY* result, DWORD* disposition);
LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegCloseKey(HKEY key);

namespace platform {
// Where the hive lives (a file path); read at the next registry call.
void SetRegistryFile(const std::string& path);
std::string RegistryFile();
}  // namespace platform
