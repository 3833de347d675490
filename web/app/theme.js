// The light, dark or automatic look, the button that cycles through them
// and the stored choice. A change of look is told as "theme" on the hub.

import { byId, config, emit, endpointHeaders, pageState, root } from "./page.js";
import { setIcon } from "./icons.js";

let theme = config.theme || "auto";
const darkQuery = typeof window.matchMedia === "function" ? window.matchMedia("(prefers-color-scheme: dark)") : null;

const themeLooks = {
  light: { light: "all", dark: "not all", icon: "light", label: "라이트", scheme: "light" },
  dark: { light: "not all", dark: "all", icon: "dark", label: "다크", scheme: "dark" },
  auto: {
    light: "(prefers-color-scheme: light)",
    dark: "(prefers-color-scheme: dark)",
    icon: "auto",
    label: "자동",
    scheme: "light dark",
  },
};

const themeLook = (choice) => (choice === "light" || choice === "dark" ? themeLooks[choice] : themeLooks.auto);

export function resolvedTheme() {
  if (theme === "dark" || theme === "light") {
    return theme;
  }
  return darkQuery && darkQuery.matches ? "dark" : "light";
}

export function applyTheme(t = theme) {
  const look = themeLook(t);
  const button = byId("theme-toggle");
  if (!pageState.printing) {
    byId("css-light").setAttribute("media", look.light);
    byId("css-dark").setAttribute("media", look.dark);
    // The frame's system colours (Canvas, CanvasText) follow the choice,
    // not only the system's preference.
    root.style.colorScheme = look.scheme;
  }
  if (button) {
    setIcon(button, look.icon);
    button.title = `테마: ${look.label}`;
    button.setAttribute("aria-label", button.title);
  }
  root.dataset.tolvaTheme = resolvedTheme();
}

export function setupTheme() {
  const cycle = ["auto", "light", "dark"];
  const button = byId("theme-toggle");
  if (button) {
    button.addEventListener("click", () => {
      // indexOf gives -1 for an unknown choice, which advances to "auto".
      theme = cycle[(cycle.indexOf(theme) + 1) % cycle.length];
      applyTheme(theme);
      const target = `/__tolva/theme?set=${encodeURIComponent(theme)}`;
      fetch(target, { method: "POST", headers: endpointHeaders() }).catch(() => {});
      emit("theme");
    });
  }
  if (darkQuery) {
    const onSchemeChange = () => {
      if (theme !== "light" && theme !== "dark") {
        applyTheme(theme);
        emit("theme");
      }
    };
    if (typeof darkQuery.addEventListener === "function") {
      darkQuery.addEventListener("change", onSchemeChange);
    } else if (typeof darkQuery.addListener === "function") {
      darkQuery.addListener(onSchemeChange);
    }
  }
  applyTheme(theme);
}

// Takes the stored choice from a page fetched anew.
export function adoptTheme(choice) {
  theme = choice || "auto";
  applyTheme(theme);
}
