// The console services on Windows: the standard handles and the console input API.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "console/console.h"

namespace floatbench {

namespace {

// Every text writes its own CR LF; the C runtime's text mode would add a CR before each LF of
// what printf and the commands write. Binary from the start, before main.
[[gnu::constructor]] void StandardStreamsInBinaryMode() {
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
}

int FirstOutputError = 0;

void NoteOutputError(int error) {
  if (FirstOutputError == 0) FirstOutputError = error;
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
  }
}

}  // namespace

uint32_t PutText(const char* text) {
  // printf's buffered output comes first, in call order.
  if (std::fflush(stdout) != 0) NoteOutputError(errno);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const uint32_t length = TextLength(text);
  DWORD written = 0;
  if (!WriteFile(output, text, length, &written, nullptr)) NoteOutputError(ErrnoOf(GetLastError()));
  else if (written < length) NoteOutputError(EIO);
  return written;
}

int OutputError() {
  if (std::fflush(stdout) != 0) NoteOutputError(errno);
  return FirstOutputError;
}

namespace {

// Wine's console brings a key typed on the terminal before the wait into the input buffer only
// some time after the flush: 20 ms to over 200 ms here. There, what arrives within this window
// counts as typed ahead too; on Windows itself the flush has taken every earlier key.
constexpr DWORD WineTypedAheadMilliseconds = 500;

bool RunsUnderWine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

HANDLE KeyInput;
DWORD SavedMode;
volatile LONG ModeChanged = 0;

void RestoreMode() {
  if (InterlockedExchange(&ModeChanged, 0) != 0) SetConsoleMode(KeyInput, SavedMode);
}

// Ctrl-C, Ctrl-Break, a closed console: the mode goes back first. Ctrl-C and Ctrl-Break then
// end the process as Windows' own handler does (wine's would end it with exit code 0); for the
// others that handler runs next.
BOOL WINAPI RestoreOnControl(DWORD event) {
  RestoreMode();
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ExitProcess(STATUS_CONTROL_C_EXIT);
  return FALSE;
}

// Keys that deliver no code of their own (a console program reading keys never sees them).
bool IsModifier(WORD key) {
  switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LWIN: case VK_RWIN: case VK_CAPITAL:
    case VK_NUMLOCK: case VK_SCROLL: return true;
    default: return false;
  }
}

}  // namespace

void WaitKey() {
  KeyInput = GetStdHandle(STD_INPUT_HANDLE);
  DWORD outputMode;
  // Redirected input or output: no console to wait on.
  if (!GetConsoleMode(KeyInput, &SavedMode) ||
      !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &outputMode))
    return;
  SetConsoleCtrlHandler(RestoreOnControl, TRUE);
  InterlockedExchange(&ModeChanged, 1);
  // Keys one at a time and unechoed; Ctrl-C still reaches the handler.
  SetConsoleMode(KeyInput, SavedMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
  FlushConsoleInputBuffer(KeyInput);  // keys typed during the run do not count
  const DWORD typedAhead = RunsUnderWine() ? WineTypedAheadMilliseconds : 0;
  INPUT_RECORD event;
  DWORD read = 0;
  while (WaitForSingleObject(KeyInput, typedAhead) == WAIT_OBJECT_0 &&
         ReadConsoleInputW(KeyInput, &event, 1, &read)) {
  }

  for (;;) {
    const DWORD waited = WaitForSingleObject(KeyInput, 1);  // a millisecond, then look
    if (waited == WAIT_TIMEOUT) continue;
    if (waited != WAIT_OBJECT_0 || !ReadConsoleInputW(KeyInput, &event, 1, &read)) break;
    if (read == 1 && event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown &&
        !IsModifier(event.Event.KeyEvent.wVirtualKeyCode))
      break;
  }
  FlushConsoleInputBuffer(KeyInput);  // the key's release and anything after it

  RestoreMode();
  SetConsoleCtrlHandler(RestoreOnControl, FALSE);
}

}  // namespace floatbench
