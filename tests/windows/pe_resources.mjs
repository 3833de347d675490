// A small reader of a PE executable's resources: the resource directory
// (type → name → language → data), the version information's strings and
// the icon group's sizes. Enough for the tests to check what Explorer shows.

const RESOURCE_TYPES = { 3: "ICON", 14: "GROUP_ICON", 16: "VERSION", 24: "MANIFEST" };

function sections(buffer) {
  const pe = buffer.readUInt32LE(0x3c);
  if (buffer.toString("latin1", pe, pe + 4) !== "PE\0\0") throw new Error("not a PE file");
  const count = buffer.readUInt16LE(pe + 6);
  const optionalSize = buffer.readUInt16LE(pe + 20);
  const table = pe + 24 + optionalSize;
  return Array.from({ length: count }, (_, i) => {
    const at = table + 40 * i;
    return {
      name: buffer.toString("latin1", at, at + 8).replace(/\0+$/, ""),
      virtualAddress: buffer.readUInt32LE(at + 12),
      rawSize: buffer.readUInt32LE(at + 16),
      rawOffset: buffer.readUInt32LE(at + 20),
    };
  });
}

// Every resource: { type, name, language, data } with the type by its
// well-known name where it has one.
export function readResources(buffer) {
  const rsrc = sections(buffer).find((section) => section.name === ".rsrc");
  if (!rsrc) return [];
  const base = rsrc.rawOffset;
  const entries = (offset) => {
    const named = buffer.readUInt16LE(base + offset + 12);
    const ids = buffer.readUInt16LE(base + offset + 14);
    return Array.from({ length: named + ids }, (_, i) => {
      const at = base + offset + 16 + 8 * i;
      return { id: buffer.readUInt32LE(at), target: buffer.readUInt32LE(at + 4) };
    });
  };
  const found = [];
  for (const type of entries(0)) {
    for (const name of entries(type.target & 0x7fffffff)) {
      for (const language of entries(name.target & 0x7fffffff)) {
        const leaf = base + language.target;
        const rva = buffer.readUInt32LE(leaf);
        const size = buffer.readUInt32LE(leaf + 4);
        const start = rva - rsrc.virtualAddress + rsrc.rawOffset;
        found.push({
          type: RESOURCE_TYPES[type.id] ?? type.id,
          name: name.id,
          language: language.id,
          data: buffer.subarray(start, start + size),
        });
      }
    }
  }
  return found;
}

// The string tables of a VS_VERSIONINFO: { "041204b0": { ProductName: … }, … }.
export function versionStrings(data) {
  const tables = {};
  const align = (n) => (n + 3) & ~3;
  const block = (start) => {
    const length = data.readUInt16LE(start);
    const valueLength = data.readUInt16LE(start + 2);
    const isText = data.readUInt16LE(start + 4) === 1;
    let end = start + 6;
    while (data.readUInt16LE(end) !== 0) end += 2;
    const key = data.toString("utf16le", start + 6, end);
    const valueStart = align(end + 2);
    const valueBytes = isText ? valueLength * 2 : valueLength;
    const children = [];
    for (let child = align(valueStart + valueBytes); child < start + length; ) {
      const next = block(child);
      children.push(next);
      child = align(child + next.length);
    }
    const value = isText ? data.toString("utf16le", valueStart, valueStart + valueBytes).replace(/\0+$/, "") : null;
    return { key, length, value, children };
  };
  const root = block(0);
  for (const info of root.children.filter((child) => child.key === "StringFileInfo")) {
    for (const table of info.children) {
      tables[table.key] = Object.fromEntries(table.children.map((entry) => [entry.key, entry.value]));
    }
  }
  return tables;
}

// The sizes (in pixels, 256 for an entry that says 0) of an icon group.
export function iconGroupSizes(data) {
  const count = data.readUInt16LE(4);
  return Array.from({ length: count }, (_, i) => data[6 + 14 * i] || 256);
}
