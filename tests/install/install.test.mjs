// The installed program: `cmake --install` into a temporary prefix, and the
// Debian package `cpack -G DEB` makes, unpacked into a temporary root with
// dpkg and removed again. Uses the build folder of TOLVA_BIN (default build/).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const buildDir = path.dirname(path.resolve(process.env.TOLVA_BIN ?? path.join(repoRoot, "build", "tolva")));

// The installed files, relative to the prefix.
const installed = [
  "bin/tolva",
  "share/applications/tolva.desktop",
  "share/doc/tolva/changelog.gz",
  "share/doc/tolva/copyright",
  "share/icons/hicolor/scalable/apps/tolva.svg",
  "share/man/man1/tolva.1.gz",
];

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: "utf8", timeout: 300000, ...options });
  if (result.error) throw result.error;
  return result;
}

function mustRun(command, args, options = {}) {
  const result = run(command, args, options);
  assert.equal(result.status, 0, `${command} ${args.join(" ")}:\n${result.stdout}\n${result.stderr}`);
  return result;
}

function filesUnder(root) {
  const found = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else found.push(path.relative(root, full));
    }
  };
  if (fs.existsSync(root)) walk(root);
  return found.sort();
}

function missingTool() {
  if (!fs.existsSync(path.join(buildDir, "tolva"))) return `no viewer built in ${buildDir}`;
  for (const tool of ["cpack", "dpkg", "dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate", "update-desktop-database", "man", "lintian", "zcat"]) {
    if (run("sh", ["-c", `command -v ${tool}`]).status !== 0) return `${tool} is not installed (tools/setup.sh installs it)`;
  }
  return null;
}

const skip = missingTool() ?? false;

describe("cmake --install", { skip }, () => {
  let prefix;
  before(() => {
    prefix = fs.mkdtempSync(path.join(os.tmpdir(), "tolva-install-"));
    mustRun("cmake", ["--install", buildDir, "--prefix", prefix]);
  });
  after(() => prefix && fs.rmSync(prefix, { recursive: true, force: true }));

  test("installs the program, the desktop entry, the icon and the man page, nothing else", () => {
    assert.deepEqual(filesUnder(prefix), [...installed].sort());
    assert.ok(fs.statSync(path.join(prefix, "bin/tolva")).mode & 0o111, "bin/tolva is executable");
  });

  test("the installed program answers --help and --version", () => {
    const tolva = path.join(prefix, "bin/tolva");
    assert.match(mustRun(tolva, ["--help"], { env: { ...process.env, BROWSER: "false" } }).stdout, /Usage:/);
    assert.equal(mustRun(tolva, ["--version"]).stdout, "tolva v0.4.0\n");
  });

  test("the desktop entry is valid and offers tolva for Markdown files", () => {
    const entry = path.join(prefix, "share/applications/tolva.desktop");
    const validation = run("desktop-file-validate", [entry]);
    assert.equal(validation.status, 0, validation.stdout + validation.stderr);
    assert.equal(validation.stdout + validation.stderr, "", "no warnings either");
    const keys = Object.fromEntries(
      fs.readFileSync(entry, "utf8").split("\n").filter((line) => line.includes("=")).map((line) => line.split(/=(.*)/s, 2)),
    );
    for (const [key, value] of Object.entries({
      Type: "Application",
      Name: "tolva",
      Exec: "tolva %f",
      Icon: "tolva",
      Terminal: "false",
      MimeType: "text/markdown;text/x-markdown;",
      Categories: "Office;Viewer;",
    })) {
      assert.equal(keys[key], value, key);
    }
    assert.match(keys["Name[ko]"] ?? "", /\S/);
    assert.match(keys["GenericName[ko]"] ?? "", /[가-힣]/);
  });

  test("the icon is the page's icon", () => {
    const page = fs.readFileSync(path.join(repoRoot, "web/page.html"), "utf8");
    const dataUrl = page.match(/<link rel="icon" href="data:image\/svg\+xml,([^"]*)">/);
    assert.ok(dataUrl, "the page has an SVG icon");
    const icon = fs.readFileSync(path.join(prefix, "share/icons/hicolor/scalable/apps/tolva.svg"), "utf8");
    assert.equal(icon.trim(), decodeURIComponent(dataUrl[1]));
  });

  test("the man page renders without warnings and names the flags and files", () => {
    const page = path.join(prefix, "share/man/man1/tolva.1.gz");
    const rendered = mustRun("man", ["--warnings", "-l", page], { env: { ...process.env, MANWIDTH: "80", MAN_KEEP_FORMATTING: "" } });
    assert.equal(rendered.stderr, "");
    const text = rendered.stdout.replace(/.\x08/g, "");
    for (const part of ["NAME", "tolva - show a Markdown file", "-h, --help", "-v, --version", "tolva ./--help",
      "$XDG_CONFIG_HOME/tolva/theme", "$XDG_CONFIG_HOME/tolva/recent.json", "tolva 0.4.0"]) {
      assert.ok(text.includes(part), part);
    }
  });
});

describe("the Debian package", { skip }, () => {
  let work, deb;
  before(() => {
    work = fs.mkdtempSync(path.join(os.tmpdir(), "tolva-deb-"));
    mustRun("cpack", ["-G", "DEB", "-B", path.join(work, "out")], { cwd: buildDir });
    const made = fs.readdirSync(path.join(work, "out")).filter((name) => name.endsWith(".deb"));
    assert.equal(made.length, 1, made.join(", "));
    deb = path.join(work, "out", made[0]);
  });
  after(() => work && fs.rmSync(work, { recursive: true, force: true }));

  test("its control data: the name, the version and libc as the only dependency", () => {
    const field = (name) => mustRun("dpkg-deb", ["--field", deb, name]).stdout.trim();
    assert.equal(field("Package"), "tolva");
    assert.equal(field("Version"), "0.4.0");
    assert.match(field("Depends"), /^libc6 \(>= [\d.]+\)$/);
    assert.match(mustRun("dpkg-deb", ["--info", deb]).stdout, /Description: Markdown viewer/);
  });

  // Debian's own checks of a package: no error, and no warning either.
  test("lintian finds nothing wrong with it", () => {
    const checked = run("lintian", ["--tag-display-limit", "0", "--display-level", ">=warning", deb]);
    const findings = (checked.stdout + checked.stderr).split("\n").filter((line) => /^[EW]: /.test(line));
    assert.deepEqual(findings, []);
    assert.equal(checked.status, 0, checked.stdout + checked.stderr);
  });

  test("its changelog names this version and its copyright file is machine-readable", () => {
    const root = path.join(work, "contents");
    mustRun("dpkg-deb", ["--extract", deb, root]);
    const changelog = mustRun("zcat", [path.join(root, "usr/share/doc/tolva/changelog.gz")]).stdout;
    assert.match(changelog, /^tolva \(0\.4\.0\) unstable; urgency=medium$/m);
    const copyright = fs.readFileSync(path.join(root, "usr/share/doc/tolva/copyright"), "utf8");
    assert.match(copyright, /^Format: https:\/\/www\.debian\.org\/doc\/packaging-manuals\/copyright-format\/1\.0\/$/m);
    for (const library of ["Khan Academy", "Knut Sveidqvist", "Niels Lohmann", "Boost"]) assert.ok(copyright.includes(library), library);
  });

  test("its contents are the installed files under /usr", () => {
    const listed = mustRun("dpkg-deb", ["--contents", deb])
      .stdout.split("\n")
      .filter((line) => line.startsWith("-"))
      .map((line) => line.split(/\s+/).pop().replace(/^\.\//, ""));
    assert.deepEqual(listed.sort(), installed.map((file) => `usr/${file}`).sort());
  });

  test("installs into a root, offers tolva for Markdown files, and removes cleanly", () => {
    const root = path.join(work, "root");
    for (const dir of ["info", "updates", "triggers"]) fs.mkdirSync(path.join(root, "var/lib/dpkg", dir), { recursive: true });
    fs.writeFileSync(path.join(root, "var/lib/dpkg/status"), "");
    // The temporary root has no libc6 package of its own to satisfy Depends.
    const dpkg = ["--root", root, `--log=${path.join(work, "dpkg.log")}`, "--force-depends", ...(process.getuid() === 0 ? [] : ["--force-not-root"])];
    mustRun("dpkg", [...dpkg, "--install", deb]);
    assert.deepEqual(filesUnder(path.join(root, "usr")), installed);
    assert.match(mustRun("dpkg-query", ["--root", root, "--show", "--showformat=${Status}", "tolva"]).stdout, /install ok installed/);

    const applications = path.join(root, "usr/share/applications");
    mustRun("update-desktop-database", [applications]);
    const cache = fs.readFileSync(path.join(applications, "mimeinfo.cache"), "utf8");
    assert.match(cache, /^text\/markdown=tolva\.desktop;$/m);
    assert.match(cache, /^text\/x-markdown=tolva\.desktop;$/m);
    fs.rmSync(path.join(applications, "mimeinfo.cache"));

    mustRun("dpkg", [...dpkg, "--remove", "tolva"]);
    assert.deepEqual(filesUnder(path.join(root, "usr")), []);
    assert.doesNotMatch(run("dpkg-query", ["--root", root, "--show", "--showformat=${Status}", "tolva"]).stdout, /installed/);
  });
});
