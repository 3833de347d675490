#pragma once
// The built-in lexers, one accessor each.

#include "highlight/lexer.h"

namespace tolva::highlight::lexers {

const Lexer& plainTextLexer();
// C family and other curly-brace languages.
const Lexer& cLexer();
const Lexer& cppLexer();
const Lexer& csharpLexer();
const Lexer& javaLexer();
const Lexer& goLexer();
const Lexer& rustLexer();
const Lexer& kotlinLexer();
const Lexer& swiftLexer();
const Lexer& javascriptLexer();
const Lexer& typescriptLexer();
const Lexer& phpLexer();
// Scripting languages.
const Lexer& pythonLexer();
const Lexer& rubyLexer();
const Lexer& perlLexer();
const Lexer& luaLexer();
const Lexer& rLexer();
const Lexer& powershellLexer();
const Lexer& bashLexer();
const Lexer& sqlLexer();
// Shell sessions, build and container files.
const Lexer& consoleLexer();
const Lexer& makefileLexer();
const Lexer& dockerfileLexer();
// Markup and style sheets.
const Lexer& htmlLexer();
const Lexer& xmlLexer();
const Lexer& cssLexer();
const Lexer& scssLexer();
const Lexer& markdownLexer();
// Data and configuration formats, patches.
const Lexer& jsonLexer();
const Lexer& yamlLexer();
const Lexer& tomlLexer();
const Lexer& iniLexer();
const Lexer& diffLexer();

// Tokenisers shared by lexers that embed other languages.
void tokenizeBash(std::string_view source, TokenWriter& out);
void tokenizeJavaScript(std::string_view source, TokenWriter& out);
void tokenizeCss(std::string_view source, TokenWriter& out);
void tokenizeHtml(std::string_view source, TokenWriter& out);

}  // namespace tolva::highlight::lexers
