import { endpointHeaders, ownById, withEndpointToken } from "./page.js";
import { showNote } from "./notes.js";
import { statusStamp } from "./status.js";

// The open button asks the server for its file dialog; the answer comes
// once the dialog is closed. A file chosen changes what "/" shows, and the
// page goes there; an answer at once without a change means that no
// dialog could be shown.
export function setupOpenFile() {
  const button = ownById("open-file");
  if (!button) {
    return;
  }
  let asking = false;
  button.addEventListener("click", async () => {
    if (asking) {
      return;
    }
    asking = true;
    try {
      const before = await statusStamp("/");
      const started = performance.now();
      await fetch("/__tolva/pick", { cache: "no-store", headers: endpointHeaders() });
      const after = await statusStamp("/");
      if (after !== before) {
        window.location.assign("/");
      } else if (performance.now() - started < 1500) {
        showNote("파일 열기 창을 띄울 수 없습니다. 열 파일을 명령줄에서 지정해 tolva를 다시 시작하세요.");
      }
    } catch {
      window.location.href = withEndpointToken("/__tolva/pick");
    } finally {
      asking = false;
    }
  });
}
