// ESLint for the page script, one ES module a feature under web/app/, and
// for the node tests and benchmarks: current syntax (const and let, arrow
// callbacks) and the recommended checks, run by ./test.sh.
import js from "@eslint/js";
import globals from "globals";

export default [
  js.configs.recommended,
  {
    files: ["web/**/*.js"],
    languageOptions: {
      ecmaVersion: 2022,
      // Modules, strict by themselves, bundled into one script at build time.
      sourceType: "module",
      globals: { ...globals.browser },
    },
    rules: {
      "no-var": "error",
      "prefer-const": "error",
      "prefer-arrow-callback": "error",
      "prefer-template": "error",
      "object-shorthand": "error",
      "no-implicit-globals": "error",
      "no-shadow": "error",
      eqeqeq: "error",
      strict: ["error", "never"],
      curly: "error",
      "no-unused-vars": ["error", { caughtErrors: "none" }],
    },
  },
  {
    // The node tests and benchmarks: ES modules run by Node, some with code
    // that runs in the page (page.evaluate), hence the browser's names too.
    files: ["tests/**/*.mjs", "bench/**/*.mjs"],
    languageOptions: {
      ecmaVersion: 2024,
      sourceType: "module",
      globals: { ...globals.node, ...globals.browser },
    },
    rules: {
      "no-var": "error",
      "prefer-const": "error",
      eqeqeq: "error",
      "no-unused-vars": ["error", { caughtErrors: "none" }],
      // The tests match NUL bytes and terminal escapes on purpose.
      "no-control-regex": "off",
    },
  },
];
