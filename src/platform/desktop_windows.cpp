// The desktop on Windows. The three desktop functions are looked up by name
// when first used, so that the program starts without user32 and comdlg32 and
// start-up never fails for their sake.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/desktop.h"
#include "platform/wide_text.h"

namespace tolva::platform {
namespace {

// OPENFILENAMEW in its 64-bit layout, declared here so that the record is
// filled exactly as intended whatever the SDK headers enable.
struct OpenFileName {
  std::uint32_t lStructSize;
  void* hwndOwner;
  void* hInstance;
  const wchar_t* lpstrFilter;
  wchar_t* lpstrCustomFilter;
  std::uint32_t nMaxCustFilter;
  std::uint32_t nFilterIndex;
  wchar_t* lpstrFile;
  std::uint32_t nMaxFile;
  wchar_t* lpstrFileTitle;
  std::uint32_t nMaxFileTitle;
  const wchar_t* lpstrInitialDir;
  const wchar_t* lpstrTitle;
  std::uint32_t flags;
  std::uint16_t nFileOffset;
  std::uint16_t nFileExtension;
  const wchar_t* lpstrDefExt;
  std::intptr_t lCustData;
  void* lpfnHook;
  const wchar_t* lpTemplateName;
  void* pvReserved;
  std::uint32_t dwReserved;
  std::uint32_t flagsEx;
};
static_assert(sizeof(void*) == 8, "the dialog record is declared in its 64-bit layout");
static_assert(sizeof(OpenFileName) == 152, "OPENFILENAMEW is 152 bytes in the 64-bit layout");
static_assert(offsetof(OpenFileName, flags) == 96 && offsetof(OpenFileName, lpstrDefExt) == 104,
              "fields at the system's offsets");

constexpr std::uint32_t kDialogFlags = 0x81804;  // explorer style, file and path must exist, no read-only box
constexpr std::uint32_t kPathBufferUnits = 32768;
constexpr UINT kErrorBoxType = 0x10;    // MB_OK | MB_ICONERROR
constexpr UINT kWarningBoxType = 0x30;  // MB_OK | MB_ICONWARNING

using AttachConsoleFn = BOOL(WINAPI*)(DWORD);
using MessageBoxWFn = int(WINAPI*)(HWND, const wchar_t*, const wchar_t*, UINT);
using GetOpenFileNameWFn = BOOL(WINAPI*)(OpenFileName*);

// The named function of a system DLL, or null when either is missing.
template <typename Function>
Function systemFunction(const wchar_t* library, const char* name) {
  HMODULE module = LoadLibraryW(library);
  if (module == nullptr) return nullptr;
  const FARPROC address = GetProcAddress(module, name);
  return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

std::wstring wideOrEmpty(std::string_view utf8) {
  return toWide(utf8).value_or(std::wstring());
}

// One argument quoted the way the started program's command-line splitting
// reads it back: only when it holds white space or quotes.
std::wstring quoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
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
  quoted.push_back(L'"');
  return quoted;
}

// rundll32.exe on the search path (PATH only: not the current folder, which
// may be the document's and hold anything).
std::wstring findRundll32() {
  const DWORD pathLength = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (pathLength != 0) {
    std::wstring searchPath(pathLength, L'\0');
    const DWORD got = GetEnvironmentVariableW(L"PATH", searchPath.data(), pathLength);
    searchPath.resize(got < pathLength ? got : 0);
    wchar_t found[MAX_PATH];
    const DWORD length = SearchPathW(searchPath.c_str(), L"rundll32.exe", nullptr, MAX_PATH, found, nullptr);
    if (length > 0 && length < MAX_PATH) return std::wstring(found, length);
  }
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return L"rundll32.exe";
  return std::wstring(system, length) + L"\\rundll32.exe";
}

}  // namespace

void attachConsole() {
  static const AttachConsoleFn attach = systemFunction<AttachConsoleFn>(L"kernel32.dll", "AttachConsole");
  if (attach == nullptr || attach(ATTACH_PARENT_PROCESS) == 0) return;
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  SetStdHandle(STD_OUTPUT_HANDLE, console);
  SetStdHandle(STD_ERROR_HANDLE, console);
  // The C streams were bound to the old handles when the program started.
  std::fflush(stdout);
  std::fflush(stderr);
  _wfreopen(L"CONOUT$", L"w", stdout);
  _wfreopen(L"CONOUT$", L"w", stderr);
}

namespace {

// A console is given the text as UTF-16, so Korean shows whatever its code
// page; a file or pipe gets the UTF-8 bytes.
void writeStandardStream(DWORD which, std::FILE* stream, std::string_view text) {
  std::fflush(stream);
  HANDLE out = GetStdHandle(which);
  DWORD mode = 0;
  if (out != nullptr && out != INVALID_HANDLE_VALUE && GetConsoleMode(out, &mode) != 0) {
    if (const std::optional<std::wstring> wide = toWide(text)) {
      DWORD written = 0;
      WriteConsoleW(out, wide->data(), static_cast<DWORD>(wide->size()), &written, nullptr);
      return;
    }
  }
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

void messageBox(const std::string& text, UINT type) {
  static const MessageBoxWFn show = systemFunction<MessageBoxWFn>(L"user32.dll", "MessageBoxW");
  if (show == nullptr) return;
  const std::optional<std::wstring> wideText = toWide(text);
  show(nullptr, wideText ? wideText->c_str() : nullptr, L"tolva", type);
}

}  // namespace

void writeStandardOutput(std::string_view text) {
  writeStandardStream(STD_OUTPUT_HANDLE, stdout, text);
}

void writeStandardError(std::string_view text) {
  writeStandardStream(STD_ERROR_HANDLE, stderr, text);
}

void fatalUI(const std::string& text) {
  messageBox(text, kErrorBoxType);
}

void noticeUI(const std::string& text) {
  messageBox(text, kWarningBoxType);
}

bool chooseMarkdownFile(std::string& path) {
  static const GetOpenFileNameWFn getOpenFileName =
      systemFunction<GetOpenFileNameWFn>(L"comdlg32.dll", "GetOpenFileNameW");
  if (getOpenFileName == nullptr) return false;

  std::vector<wchar_t> buffer(kPathBufferUnits, L'\0');
  std::wstring filter;
  for (const char* part :
       {kMarkdownFilterName, kMarkdownFilterPattern, kAllFilesFilterName, kAllFilesFilterPattern}) {
    filter += wideOrEmpty(part);
    filter.push_back(L'\0');
  }
  filter.push_back(L'\0');
  const std::wstring title = wideOrEmpty(kOpenDialogTitle);

  OpenFileName record{};
  record.lStructSize = sizeof record;
  record.lpstrFilter = filter.c_str();
  record.nFilterIndex = 0;
  record.lpstrFile = buffer.data();
  record.nMaxFile = kPathBufferUnits;
  record.lpstrTitle = title.c_str();
  record.flags = kDialogFlags;
  record.lpstrDefExt = L"md";
  if (getOpenFileName(&record) == 0) return false;

  buffer.back() = L'\0';
  path = fromWide(std::wstring_view(buffer.data()));
  return true;
}

std::function<void()> openBrowser(const std::string& url, std::function<void()> whenFailed) {
  // Other standard users cannot read this user's processes' command lines
  // here: the URL goes to the handler as it is, and nothing is left behind.
  const auto nothingLeft = [] {};
  const std::optional<std::wstring> wideUrl = toWide(url);
  if (!wideUrl) {
    if (whenFailed) whenFailed();
    return nothingLeft;
  }
  const std::wstring program = findRundll32();
  std::wstring commandLine =
      quoteArgument(program) + L" url.dll,FileProtocolHandler " + quoteArgument(*wideUrl);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return nothingLeft;
  }
  if (whenFailed) whenFailed();
  return nothingLeft;
}

}  // namespace tolva::platform
