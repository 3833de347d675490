#pragma once
// The Markdown engine: a CommonMark parser and HTML renderer whose every
// construct is a registered parser or render function, so extensions add
// syntax and output without touching the core. Configure it once (add
// parsers, transformers, render functions, extensions), then share it
// read-only: convert() is safe to call from several threads at once.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "markdown/block_parser.h"
#include "markdown/convert_result.h"
#include "markdown/inline_parser.h"
#include "markdown/node.h"
#include "markdown/parse_context.h"
#include "markdown/priorities.h"
#include "markdown/render_context.h"

namespace tolva::markdown {

class Engine;

// A bundle of registrations; extend() is called once while configuring.
class Extension {
 public:
  virtual ~Extension();
  virtual void extend(Engine& engine) const = 0;
};

class Engine {
 public:
  // An engine with the CommonMark core only: HTML (not XHTML) output, soft
  // breaks as newlines, raw HTML and every link destination passed through.
  Engine();
  ~Engine();
  Engine(Engine&&) noexcept;
  Engine& operator=(Engine&&) noexcept;

  // Registration; lower priorities are tried first. Parsers must be
  // stateless (they are shared by concurrent conversions).
  void addBlockParser(std::shared_ptr<const BlockParser> parser, int priority);
  void addInlineParser(std::shared_ptr<const InlineParser> parser, int priority);
  void addParagraphTransformer(std::shared_ptr<const ParagraphTransformer> transformer, int priority);
  void addTreeTransformer(std::shared_ptr<const TreeTransformer> transformer, int priority);
  // For each kind the function with the lowest priority is used (core:
  // priority::kCoreRender).
  void addRenderFunction(NodeKind kind, RenderFunction function, int priority);
  // What a node of `kind` writes inside WalkStatus::ChildrenAsText (an
  // image's alt text); kinds without one write nothing there but their
  // children's text. For each kind the lowest priority is used.
  void addPlainTextFunction(NodeKind kind, PlainTextFunction function, int priority);
  // Blocks of `kind` get their children from `maker` when they are written.
  void setChildMaker(NodeKind kind, std::shared_ptr<const ChildMaker> maker);
  void use(const Extension& extension) { extension.extend(*this); }

  // When on, every heading asks the context's IdentifierSource for an id.
  void setHeadingIds(bool on);
  bool headingIds() const;

  // When on, emphasis follows the CJK-friendly amendment of CommonMark's
  // flanking rules (markdown/cjk_flanking.h): "**마크다운(Markdown)**을" is
  // strong emphasis. Off, the engine is CommonMark's.
  void setCjkFriendlyEmphasis(bool on);
  bool cjkFriendlyEmphasis() const;

  // Converts `source` (UTF-8; invalid bytes pass through) and appends the
  // HTML fragment to `out`; on failure the result holds the message.
  ConvertResult convert(std::string_view source, std::string& out, ParseContext& context) const;

  // Receives the HTML of a conversion in pieces, in order; answers false
  // to stop the conversion (nobody reads any more), which then fails.
  using HtmlSink = std::function<bool(std::string_view html)>;
  // Converts `source` as above but hands the HTML to `sink` in pieces as it
  // is written (whole parts, some tens of kilobytes at a time) instead of
  // keeping all of it, so long documents need no room for their whole
  // output.
  ConvertResult convert(std::string_view source, const HtmlSink& sink, ParseContext& context) const;

  // Engine-private.
  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  ConvertResult convertInto(std::string_view source, std::string& out, const HtmlSink* sink,
                            ParseContext& context) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace tolva::markdown
