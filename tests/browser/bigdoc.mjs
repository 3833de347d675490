// Large generated documents for the page's size tests and its benchmark:
// many varied sections (headings, prose, code, tables, lists), with a few
// formulas and one diagram, repeated to a given size in bytes.

const words = (
  "the viewer renders the document and the page shows it with the contents and the search " +
  "문서를 저장하면 페이지가 곧바로 다시 읽힙니다 그리고 목차와 검색이 함께 움직입니다 " +
  "a table of values for the report while the server keeps polling the status of the file"
).split(" ");

function prose(seed, count) {
  const out = [];
  for (let i = 0; i < count; i++) out.push(words[(seed * 7 + i * 13) % words.length]);
  out[0] = out[0][0].toUpperCase() + out[0].slice(1);
  return out.join(" ") + ".";
}

const codeSamples = [
  ["python", 'def total(values):\n    """Sum the values of the report."""\n    result = 0\n    for v in values:\n        result += v\n    return result\n'],
  ["javascript", "// the sum of a list\nconst total = [1, 2, 3].reduce((sum, x) => sum + x, 0);\nconsole.log(`total = ${total}`);\n"],
  ["cpp", '#include <iostream>\n\nint main() {\n  std::cout << "안녕, the page!\\n";\n  return 0;\n}\n'],
  ["bash", "cmake -S . -B build -G Ninja\nninja -C build tolva\n./build/tolva notes.md\n"],
  ["json", '{"theme": "auto", "recent": ["notes.md", "the other.md"]}\n'],
  ["", "plain text block\nwith the second line\n"],
];

function section(n) {
  const [lang, code] = codeSamples[n % codeSamples.length];
  const attrs = n % 5 === 0 && lang ? " {linenos=true}" : "";
  const rows = Array.from({ length: 5 }, (_, r) => `| ${n}.${r} | ${prose(n + r, 3)} | ${(n * 31 + r) % 997} | ${r % 2 ? "예" : "no"} |`);
  const tasks = n % 4 === 0 ? "- [x] the first task done\n- [ ] the second task open\n" : "";
  return [
    `## Section ${n}: ${prose(n, 3)}`,
    prose(n, 40),
    `${prose(n + 1, 25)} **${prose(n + 2, 3)}** and \`inline code ${n}\` with a [link](#section-${n}).`,
    `### Part ${n}.1 ${prose(n + 3, 2)}`,
    "```" + lang + attrs + "\n" + code + "```",
    "| # | Text | Value | Flag |\n|--:|:--|:-:|---|\n" + rows.join("\n"),
    `- ${prose(n + 4, 8)}\n- ${prose(n + 5, 6)}\n  - nested ${prose(n + 6, 5)}\n  - nested again\n${tasks}1. first\n2. second`,
    `> ${prose(n + 7, 20)}`,
  ].join("\n\n");
}

const formulas = [
  "Inline math $E = mc^2$ and $\\sqrt{x^2 + y^2}$ in the text.",
  "$$\n\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}\n$$",
  "The integral $\\int_0^1 x^2\\,dx = \\tfrac13$ stays inline.",
];

const diagram = "```mermaid\nflowchart LR\n  A[Markdown file] -->|read| B(server)\n  B -->|HTML| C{browser}\n  C -->|poll| B\n```";

// A document of at least `bytes` bytes (UTF-8). Formulas stand in the first
// sections and a few later ones, the diagram in the third section.
export function bigDocument(bytes, { title = "Generated document" } = {}) {
  const parts = [`# ${title}\n\nThe first paragraph of the document.\n`];
  let size = Buffer.byteLength(parts[0]);
  for (let n = 1; size < bytes; n++) {
    let text = section(n);
    if (n <= 3 || n % 400 === 0) text += "\n\n" + formulas[n % formulas.length];
    if (n === 3) text += "\n\n" + diagram;
    text += "\n\n";
    parts.push(text);
    size += Buffer.byteLength(text);
  }
  return parts.join("");
}
