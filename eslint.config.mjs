// ESLint for the page script, one ES module a feature under web/app/:
// current syntax (const and let, arrow callbacks) and the recommended
// checks, run by ./test.sh.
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
];
