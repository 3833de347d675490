/*
 * Empty bodies for the engine's block, inline and render phases and the core registrations:
 * arguments stay untouched, and pushDelimiterRun always returns a null node.
 */
#include "markdown/engine_impl.h"
namespace tolva::markdown {
Node* ParseContext::pushDelimiterRun(Reader&, const DelimiterProcessor&) { return nullptr; }
namespace detail {
void parseBlocks(const Engine::Impl&, Document&, ParseContext&) {}
void parseInlines(const Engine::Impl&, Document&, ParseContext&) {}
void renderHtml(const Engine::Impl&, const Document&, std::string&) {}
void registerCoreBlockParsers(Engine&) {}
void registerCoreInlineParsers(Engine&) {}
void registerCoreRenderFunctions(Engine&) {}
}
}
