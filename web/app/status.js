// The server's stamp of a page path: what it would show there now.

export function statusStamp(path) {
  return fetch(`/__tolva/status?p=${encodeURIComponent(path)}`, { cache: "no-store" })
    .then((response) => response.json())
    .then((answer) => (answer !== null && typeof answer === "object" ? answer.stamp : undefined));
}
