// The YAML parser the page loads for a document's front matter, bundled by
// esbuild into assets/yaml.js as the global "tolvaYaml".
export { parseDocument } from "yaml";
