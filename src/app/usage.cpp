/*
 * Recognises the flags that ask for help and builds the bilingual text that answers them. The text
 * is put together in order from the shared product name and version, fixed usage lines, the two
 * settings paths handed in, and the flag list. It is returned as a string and not printed here.
 */
#include "app/usage.h"

#include "app/startup.h"

namespace tolva::app {

// The whole argument must match, case included, so "./--help" is not taken for the flag and can
// name a file.
bool isHelpFlag(std::string_view argument) {
  return argument == "--help" || argument == "-h";
}

std::string usageText(std::string_view themeFile, std::string_view recentFile) {
  std::string text;
  text += kProductName;
  text += ' ';
  text += kVersion;
  text +=
      " - 마크다운 뷰어 / Markdown viewer\n"
      "\n"
      "사용법 / Usage:\n"
      "  tolva [파일 | FILE]\n"
      "  tolva -h | --help\n"
      "  tolva -v | --version\n"
      "\n"
      "마크다운 파일 하나를 꾸민 페이지로 보여 줍니다. 실행마다 무작위로 고른 루프백\n"
      "주소(127.x.y.z)의 작은 서버가 파일을 보내고 기본 브라우저가 페이지를 엽니다.\n"
      "파일을 저장하면 페이지가 새로 고쳐집니다. 파일을 주지 않으면 파일 열기 창을\n"
      "띄웁니다. 마지막 페이지를 닫으면 약 10분 뒤에 저절로 끝납니다.\n"
      "\n"
      "Shows one Markdown file as a styled page: a small server on a loopback\n"
      "address, 127.x.y.z, chosen at random each run, serves it and the default\n"
      "browser opens it; the page reloads when the file is saved.\n"
      "Without FILE, an open-file dialog asks for one. The program ends by itself\n"
      "about ten minutes after the last page was closed.\n"
      "\n"
      "설정 (테마, 최근 파일) / Settings (theme, recent files):\n";
  // The notice replaces the list only when both paths are empty; with one path given, the loop
  // below still writes a line for each.
  if (themeFile.empty() && recentFile.empty()) {
    text += "  설정 폴더가 없어 저장하지 않습니다 / not kept: no configuration folder\n";
  } else {
    for (const std::string_view file : {themeFile, recentFile}) {
      text += "  ";
      text += file;
      text += '\n';
    }
  }
  text +=
      "\n"
      "  -h, --help     이 도움말 / this help\n"
      "  -v, --version  버전 / the version\n"
      "\n"
      "이름이 --help인 파일은 ./--help 로 엽니다. / Open a file named --help as ./--help.\n";
  return text;
}

}  // namespace tolva::app
