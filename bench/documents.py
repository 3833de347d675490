"""Generated Markdown documents that the benchmarks share: the README mix and
the large documents of the memory table (one table, footnotes and link
references). Each is deterministic, so runs compare."""
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

MIX_PARTS = ["node_modules/commonmark-spec/spec.txt", "README.md", "docs/tour.md", "docs/other.md",
             "node_modules/katex/README.md", "node_modules/mermaid/README.md",
             "node_modules/playwright-core/README.md"]


def readme_mix(size):
    """The engine benchmark's mix: the same parts in the same order, repeated to `size` bytes."""
    parts = []
    for name in MIX_PARTS:
        path = os.path.join(ROOT, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                parts.append(f.read())
    out = bytearray()
    while len(out) < size:
        for part in parts:
            out += part + b"\n\n"
            if len(out) >= size:
                break
    return bytes(out)


def single_table(size):
    """One table of `size` bytes: four aligned columns with emphasis, code,
    links and bare addresses in the cells, as a long data table has."""
    out = bytearray(b"| Name | Count | Notes | Address |\n|:-----|------:|:-----:|---------|\n")
    row = 0
    while len(out) < size:
        out += (f"| item {row} | {row * 7 % 1000} | *note* `c{row % 97}` | "
                f"www.example.com/{row} |\n").encode()
        row += 1
    return bytes(out)


SENTENCES = ["The committee met again in the spring, and the minutes record a long debate about the budget.",
             "Several members asked for the figures to be checked once more before anything was decided.",
             "Nobody disputed the conclusion, but the wording of the second chapter changed twice.",
             "A later edition corrects the dates given here, which were taken from an older catalogue.",
             "The letters kept in the archive tell a slightly different story about who wrote it first."]


def footnotes_and_references(size):
    """A long text in the manner of a paper: paragraphs of prose, each
    citing a footnote and a reference link (some cited again later), a
    heading every ten paragraphs, and every definition at the end, where it
    must wait for the whole text."""
    body = bytearray()
    notes = bytearray()
    links = bytearray()
    n = 0
    while len(body) + len(notes) + len(links) < size:
        if n % 10 == 0:
            body += f"## Section {n // 10}\n\n".encode()
        prose = " ".join(SENTENCES[(n + k) % len(SENTENCES)] for k in range(3))
        body += (f"{prose} As [the report][r{n}] shows,[^n{n}] the matter was settled"
                 f"{f' (see also [the survey][r{n // 2}][^n{n // 3}])' if n % 4 == 0 else ''}.\n\n").encode()
        notes += (f"[^n{n}]: {SENTENCES[n % len(SENTENCES)]} Compare the *second* edition, page {n % 400 + 1}."
                  "\n\n").encode()
        links += f"[r{n}]: https://archive.example.org/reports/{n} \"Report {n}\"\n".encode()
        n += 1
    return bytes(body + notes + b"\n" + links)


def dense_footnotes(size):
    """The worst case of the same: one-line paragraphs that cite four times,
    and definitions that are half of the text."""
    body = bytearray()
    definitions = bytearray()
    n = 0
    while len(body) + len(definitions) < size:
        body += (f"Paragraph {n} cites a note[^n{n}] and [a reference][r{n}], then [another][r{n // 2}] "
                 f"and the note again[^n{n // 3}].\n\n").encode()
        definitions += f"[^n{n}]: The note of paragraph {n}, with *emphasis*.\n\n".encode()
        definitions += f"[r{n}]: https://example.com/{n} \"Title {n}\"\n".encode()
        n += 1
    return bytes(body + b"\n" + definitions)


def bare_links(size):
    """One paragraph of short bare addresses, eight to a line: every one
    becomes a link and the paragraph is one part, so its whole tree is built
    at once (the densest ordinary input for the autolink extension; its page
    is about 3.5 times the text)."""
    out = bytearray()
    n = 0
    while True:
        line = " ".join(f"www.x{(n * 8 + k) % 1000}.io/{k}" for k in range(8)).encode() + b"\n"
        if len(out) + len(line) > size:
            break
        out += line
        n += 1
    return bytes(out)


GENERATORS = {"mix": readme_mix, "table": single_table, "footnotes": footnotes_and_references,
              "dense-footnotes": dense_footnotes, "bare-links": bare_links}


def write(path, kind, size):
    with open(path, "wb") as f:
        f.write(GENERATORS[kind](size))
    return path
