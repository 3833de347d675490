#!/usr/bin/env python3
"""Writes the seed corpus under tests/fuzz/corpus/<target>/ (committed; rerun
only to refresh it): CommonMark examples, the tour document, hostile paths,
HTTP requests, recent-file lists, and code for the highlighter."""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CORPUS = os.path.join(HERE, "corpus")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8", "surrogateescape")
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def commonmark_examples(count):
    with open(os.path.join(ROOT, "node_modules/commonmark-spec/spec.txt"), encoding="utf-8") as f:
        text = f.read()
    fence = "`" * 32
    pattern = re.compile(fence + r" example\n(.*?)\n\.\n", re.S)
    examples = [m.group(1).replace("\u2192", "\t") for m in pattern.finditer(text)]
    step = max(1, len(examples) // count)
    return examples[::step][:count]


def markdown_seeds():
    for i, example in enumerate(commonmark_examples(50)):
        write("markdown", f"commonmark-{i:02d}.md", example)
    with open(os.path.join(ROOT, "docs/tour.md"), "rb") as f:
        write("markdown", "tour.md", f.read())
    write("markdown", "math.md", "$a$ and $$\\frac{1}{2}$$\n\n$$\nx^2\n$$\n\\$5 and $5\n")
    write("markdown", "gfm.md", "| a | b |\n|:-|-:|\n| ~~x~~ | www.example.com |\n\n- [x] done\n\nfoo[^1]\n\n[^1]: note\n")
    write("markdown", "github.md",
          "---\ntitle: x\n---\n> [!NOTE]\n> :tada: 10:30:45\n\n```math\nx\n```\n\n$`y`$ **마크다운(Markdown)**을\n")
    write("markdown", "nesting.md", "> " * 200 + "x\n" + "[" * 300 + "\n" + "*a " * 300 + "\n")


def decode_seeds():
    write("decode_text", "utf8.txt", "한국어 text\n")
    write("decode_text", "bom8.txt", b"\xef\xbb\xbf# \xed\x95\x9c\n")
    write("decode_text", "utf16le.txt", b"\xff\xfe" + "# 제목\n".encode("utf-16-le"))
    write("decode_text", "utf16be.txt", b"\xfe\xff" + "# 제목\n\ud800".encode("utf-16-be", "surrogatepass"))
    write("decode_text", "euckr.txt", "# 제목 본문\n".encode("euc-kr"))
    write("decode_text", "cp949.txt", b"\x81\x41\xc6\x52\xa1\x0a\xfe\xfe\x80")


def path_seeds():
    paths = [
        "/", "/a.md", "/../../etc/passwd", "/..%2f..%2fetc", "/sub/./../../x", "//server/share",
        "/C:/Windows/win.ini", "/..\\..\\Windows", "/a\\..\\..\\..\\b", "/%00", "/./.", "/a/b/../../..",
        "/\\\\?\\C:\\x", "/con", "/a:stream", "/ /..", "/...", "/.. /x", "/sub//..//../",
    ]
    for i, path in enumerate(paths):
        write("request_path", f"path-{i:02d}", path)


def http_seeds():
    requests = [
        "GET / HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n\r\n",
        "GET /__tolva/status?p=%2F HTTP/1.1\r\nHost: localhost:8080\r\n\r\n",
        "GET /data.bin HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nRange: bytes=0-9,100-,-5\r\n\r\n",
        "HEAD /notes.txt HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nIf-None-Match: \"x\"\r\n\r\n",
        "GET /sub/other.md HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n\r\nGET /sub/ HTTP/1.1\r\n\r\n",
        "GET /__tolva/assets/app.js HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nIf-Modified-Since: Thu, 01 Jan 2026 00:00:00 GMT\r\n\r\n",
        "POST /__tolva/theme?set=dark HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nContent-Length: 3\r\n\r\nabc",
        "GET /__tolva/open?p=%2Ftmp%2Fx.md HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nSec-Fetch-Site: cross-site\r\n\r\n",
        "GET /../../etc/passwd HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n\r\n",
        "GET http://127.0.0.1:8080/doc.md?x HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
        "GET /%E2%82%AC HTTP/1.1\r\nHost: evil.example\r\n\r\n",
        "PUT /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
    ]
    for i, request in enumerate(requests):
        write("http_request", f"request-{i:02d}", request)


def highlight_seeds():
    samples = [
        "int main() { return 0; } // c",
        "def f(x):\n    return f'{x!r}'  # py\n",
        "const a = `t${b}`; /re+/g.test(a)\n",
        "<div class=\"a\">&amp;<!-- c --></div>\n",
        "SELECT * FROM t WHERE a = 'x''y';\n",
        "{\"a\": [1, 2.5e3, true, null]}\n",
        "#!/bin/sh\necho \"$HOME\" $(ls) <<EOF\nx\nEOF\n",
        "a:\n  - b: 'c'\n  - |\n    text\n",
        "fn main() { let r = r#\"raw\"#; }\n",
        ".a > b::before { color: #fff !important; }\n",
    ]
    for i, sample in enumerate(samples):
        # The first byte chooses the lexer.
        write("highlight", f"code-{i:02d}", bytes([i * 7 % 256]) + sample.encode())


def recent_seeds():
    write("recent_files", "recent.json", '{\n  "files": [\n    "/home/user/docs/a.md",\n    "C:\\\\Users\\\\u\\\\b.md"\n  ]\n}')
    write("recent_files", "case.json", '{"FILES": ["rel/x.md", null, "D:y.markdown"], "Files": ["/z.md", "/Z.MD"]}')
    write("recent_files", "bad.json", '{"files": [1, "a.md"]}')
    write("recent_files", "escapes.json", '{"files": ["\\u003c\\u0000\\ud800.md", "\\\\\\\\server\\\\share\\\\c.md"]}')


if __name__ == "__main__":
    markdown_seeds()
    decode_seeds()
    path_seeds()
    http_seeds()
    highlight_seeds()
    recent_seeds()
