// A Windows helper of the desktop test, run under Wine beside tolva.exe.
//
//   desktop_probe windows
//       The visible top-level windows of the desktop with their controls, as
//       one line of JSON: what the windows themselves answer (WM_GETTEXT,
//       CB_GETLBTEXT), so the test reads a dialog as a user sees it, and
//       which of them has the keyboard (the foreground window).
//   desktop_probe short PATH
//       The short (8.3) form of an existing path, as a JSON string.
//   desktop_probe detached OUTPUT PROGRAM [ARGUMENT...]
//       Runs PROGRAM without a console, its standard output and error going to
//       the file OUTPUT, waits for it and ends with its exit code. This is how
//       Windows starts a program of the graphical subsystem from a console:
//       it gets no console of its own and must attach to its parent's. (Wine
//       hands the parent's console down to every child, so a plain start
//       would not show whether the program attaches by itself.)
//
// Output is ASCII: other characters are written as JSON \u escapes, so no
// console code page can change them.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string json(const std::wstring& text) {
  std::string out = "\"";
  for (const wchar_t c : text) {
    if (c == L'"' || c == L'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out + "\"";
}

std::string rect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "]";
}

// WM_GETTEXT and CB_GETLBTEXT are carried between processes by the system,
// unlike most messages that pass a pointer.
std::wstring windowText(HWND window) {
  std::vector<wchar_t> buffer(32768, L'\0');
  const LRESULT length =
      SendMessageW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  return std::wstring(buffer.data(), length > 0 ? static_cast<size_t>(length) : 0);
}

std::wstring className(HWND window) {
  wchar_t buffer[256];
  const int length = GetClassNameW(window, buffer, 256);
  return std::wstring(buffer, length > 0 ? length : 0);
}

std::string comboItems(HWND combo) {
  std::string out = "[";
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::vector<wchar_t> buffer(4096, L'\0');
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
    if (length < 0 || static_cast<size_t>(length) >= buffer.size()) continue;
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer.data()));
    if (i > 0) out += ",";
    out += json(std::wstring(buffer.data(), static_cast<size_t>(length)));
  }
  return out + "]";
}

std::string describe(HWND window) {
  const std::wstring kind = className(window);
  std::string out =
      "{\"class\":" + json(kind) + ",\"id\":" + std::to_string(GetDlgCtrlID(window)) +
      ",\"style\":" + std::to_string(static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE))) +
      ",\"visible\":" + (IsWindowVisible(window) ? "true" : "false") + ",\"rect\":" + rect(window) +
      ",\"text\":" + json(windowText(window));
  if (kind == L"ComboBox") {
    out += ",\"items\":" + comboItems(window) +
           ",\"selected\":" + std::to_string(SendMessageW(window, CB_GETCURSEL, 0, 0)) +
           ",\"dropped\":" + (SendMessageW(window, CB_GETDROPPEDSTATE, 0, 0) ? "true" : "false");
  }
  return out + "}";
}

BOOL CALLBACK addChild(HWND window, LPARAM param) {
  std::string& out = *reinterpret_cast<std::string*>(param);
  if (out.back() != '[') out += ",";
  out += describe(window);
  return TRUE;
}

BOOL CALLBACK addTopLevel(HWND window, LPARAM param) {
  if (!IsWindowVisible(window)) return TRUE;
  std::string& out = *reinterpret_cast<std::string*>(param);
  if (out.back() != '[') out += ",";
  out += "{\"class\":" + json(className(window)) + ",\"title\":" + json(windowText(window)) +
         ",\"rect\":" + rect(window) +
         ",\"foreground\":" + (GetForegroundWindow() == window ? "true" : "false") + ",\"children\":[";
  EnumChildWindows(window, addChild, param);
  out += "]}";
  return TRUE;
}

// One argument as the started program's command-line splitting reads it back.
std::wstring quote(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

int runDetached(int argc, wchar_t** argv) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE output = CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                              CREATE_ALWAYS, 0, nullptr);
  if (output == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "desktop_probe: cannot create the output file (%lu)\n", GetLastError());
    return 125;
  }
  std::wstring commandLine;
  for (int i = 3; i < argc; ++i) commandLine += (i > 3 ? L" " : L"") + quote(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = INVALID_HANDLE_VALUE;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[3], commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "desktop_probe: cannot start the program (%lu)\n", GetLastError());
    return 126;
  }
  CloseHandle(output);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 127;
  GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"windows" && argc == 2) {
    std::string out = "[";
    EnumWindows(addTopLevel, reinterpret_cast<LPARAM>(&out));
    std::fputs((out + "]\n").c_str(), stdout);
    return 0;
  }
  if (mode == L"short" && argc == 3) {
    std::vector<wchar_t> buffer(32768, L'\0');
    const DWORD length = GetShortPathNameW(argv[2], buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return 1;
    std::fputs((json(std::wstring(buffer.data(), length)) + "\n").c_str(), stdout);
    return 0;
  }
  if (mode == L"detached" && argc >= 4) return runDetached(argc, argv);
  std::fputs("usage: desktop_probe windows | short PATH | detached OUTPUT PROGRAM [ARGUMENT...]\n", stderr);
  return 2;
}
