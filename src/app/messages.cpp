/*
 * Builds the Korean start-up messages as strings and writes nothing itself. Lines for standard
 * error bring their own "tolva: " prefix and newline; failure messages have neither, because
 * `fatal` adds both.
 */
#include "app/messages.h"

namespace tolva::app {

std::string addressLine(std::string_view url) {
  return "tolva: 문서를 보여 주는 주소: " + std::string(url) + "\n";
}

// The text says "the address above", so `addressLine` must be written first.
std::string browserFailedLine() {
  return "tolva: 브라우저를 열지 못했습니다. 위 주소를 브라우저의 주소 창에 붙여 넣으세요.\n";
}

std::string browserFailedNotice(std::string_view url) {
  return "브라우저를 열지 못했습니다. 이 주소를 브라우저의 주소 창에 붙여 넣으세요:\n\n" + std::string(url) +
         "\n\n이 창에서 Ctrl+C를 누르면 창의 글이 모두 복사됩니다.";
}

std::string listenFailed(std::string_view reason) {
  return "127.0.0.1에서 연결을 받을 포트를 열지 못했습니다: " + std::string(reason);
}

std::string serveFailed(std::string_view reason) {
  return "연결을 받다가 멈췄습니다: " + std::string(reason);
}

// Takes no reason from the caller: the text itself blames an unreadable current folder.
std::string noAbsolutePath(std::string_view path) {
  return "문서 경로 " + std::string(path) + "의 전체 경로를 알 수 없습니다: 현재 폴더를 읽지 못했습니다";
}

std::string noRandomSource() {
  return "페이지를 보호할 난수를 시스템에서 얻지 못했습니다";
}

std::string missingBuiltInFile(std::string_view name) {
  return "프로그램에 들어 있어야 할 파일이 없습니다: " + std::string(name);
}

std::string badPageTemplate(std::string_view reason) {
  return "페이지 틀을 읽지 못했습니다: " + std::string(reason);
}

}  // namespace tolva::app
