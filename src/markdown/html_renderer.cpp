// The core HTML render functions and the tree walk.

#include "markdown/engine_impl.h"
#include "markdown/html_escape.h"
#include "text/byte_search.h"

namespace tolva::markdown::detail {

namespace {

// Writes a parsed tree as HTML, with a render function for each core node kind. renderHtml walks
// the tree and calls a node's function on entering and again on leaving, except below a node whose
// children are wanted as plain text, where a second, smaller set of functions is used. The status
// returned on entering steers the walk into the children, past them or into plain text. The
// functions keep no state of their own: they read the node and append to the context's output.
constexpr int kCorePriority = priority::kCoreRender;

// Looks exactly two levels up, so a paragraph in a block quote inside a tight item keeps its tags.
bool inTightList(const Node& paragraph) {
  const Node* item = paragraph.parent;
  if (!item || item->kind != kinds::ListItem) return false;
  const Node* list = item->parent;
  return list && list->kind == kinds::List && list->block && list->block->tight;
}

WalkStatus renderDocument(RenderContext&, const Node&, bool) {
  return WalkStatus::Continue;
}

WalkStatus renderParagraph(RenderContext& context, const Node& node, bool entering) {
  // Tested on entering and on leaving alike, so the tags stay in pairs. The children are still
  // walked: a tight item comes out as "<li>a</li>".
  if (inTightList(node)) return WalkStatus::Continue;
  if (entering) {
    context.ensureNewline();
    context.out().append("<p>");
  } else {
    context.out().append("</p>\n");
  }
  return WalkStatus::Continue;
}

WalkStatus renderHeading(RenderContext& context, const Node& node, bool entering) {
  std::string& out = context.out();
  if (entering) {
    context.ensureNewline();
    out.append("<h");
    // Works for a single digit only: level 3 gives '3', and a level above 9 would give some other
    // character.
    out.push_back(static_cast<char>('0' + node.level));
    if (!node.extra.empty()) {
      out.append(" id=\"");
      escapeHtml(out, node.extra);
      out.push_back('"');
    }
    out.push_back('>');
  } else {
    out.append("</h");
    out.push_back(static_cast<char>('0' + node.level));
    out.append(">\n");
  }
  return WalkStatus::Continue;
}

WalkStatus renderThematicBreak(RenderContext& context, const Node&, bool entering) {
  if (entering) {
    context.ensureNewline();
    context.out().append("<hr>\n");
  }
  return WalkStatus::Continue;
}

// Everything is written on entering, since the code is in literal and not in child nodes.
WalkStatus renderCodeBlock(RenderContext& context, const Node& node, bool entering) {
  if (!entering) return WalkStatus::Continue;
  std::string& out = context.out();
  context.ensureNewline();
  out.append("<pre><code");
  if (node.kind == kinds::FencedCode && !node.extra.empty()) {
    std::string_view info = node.extra;
    // Not find_first_of, which calls memchr for each byte.
    const std::size_t space = text::findFirstOf<' ', '\t', '\n'>(info, 0);
    out.append(" class=\"language-");
    // Only the first word names the language: "cpp numbered" gives "language-cpp". Without a blank
    // the whole info string is used.
    escapeHtml(out, info.substr(0, space));
    out.push_back('"');
  }
  out.push_back('>');
  escapeHtml(out, node.literal);
  out.append("</code></pre>\n");
  return WalkStatus::Continue;
}

WalkStatus renderHtmlBlock(RenderContext& context, const Node& node, bool entering) {
  if (!entering) return WalkStatus::Continue;
  context.ensureNewline();
  // Written as it stands, without escaping, because the block is HTML already.
  context.out().append(node.literal);
  context.ensureNewline();
  return WalkStatus::Continue;
}

WalkStatus renderBlockQuote(RenderContext& context, const Node&, bool entering) {
  context.ensureNewline();
  context.out().append(entering ? "<blockquote>\n" : "</blockquote>\n");
  return WalkStatus::Continue;
}

WalkStatus renderList(RenderContext& context, const Node& node, bool entering) {
  std::string& out = context.out();
  // A list without block data counts as a bullet list.
  const bool ordered = node.block && isOrderedMarker(node.block->marker);
  // In a tight item the text stands right before a nested list with no line break after it, so the
  // tag's line is begun here.
  context.ensureNewline();
  if (!entering) {
    out.append(ordered ? "</ol>\n" : "</ul>\n");
  } else if (!ordered) {
    out.append("<ul>\n");
  } else if (listStart(node) == 1) {
    out.append("<ol>\n");
  } else {
    // A list whose first marker is "3." gets start="3"; one that starts at 1 needs no attribute.
    out.append("<ol start=\"");
    out.append(std::to_string(listStart(node)));
    out.append("\">\n");
  }
  return WalkStatus::Continue;
}

WalkStatus renderListItem(RenderContext& context, const Node&, bool entering) {
  if (entering) {
    context.ensureNewline();
    context.out().append("<li>");
  } else {
    // No line break is ensured before this tag, which keeps a tight item on one line; in a loose
    // item the break after "</p>" puts it on its own.
    context.out().append("</li>\n");
  }
  return WalkStatus::Continue;
}

WalkStatus renderText(RenderContext& context, const Node& node, bool entering) {
  if (entering) escapeHtml(context.out(), node.literal);
  return WalkStatus::Continue;
}

WalkStatus renderSoftBreak(RenderContext& context, const Node&, bool entering) {
  if (entering) context.out().push_back('\n');
  return WalkStatus::Continue;
}

WalkStatus renderHardBreak(RenderContext& context, const Node&, bool entering) {
  if (entering) context.out().append("<br>\n");
  return WalkStatus::Continue;
}

WalkStatus renderCodeSpan(RenderContext& context, const Node& node, bool entering) {
  if (!entering) return WalkStatus::Continue;
  context.out().append("<code>");
  escapeHtml(context.out(), node.literal);
  context.out().append("</code>");
  return WalkStatus::Continue;
}

WalkStatus renderEmphasis(RenderContext& context, const Node& node, bool entering) {
  // Registered for both Emphasis and Strong, so the kind chooses the tag.
  bool strong = node.kind == kinds::Strong;
  context.out().append(entering ? (strong ? "<strong>" : "<em>") : (strong ? "</strong>" : "</em>"));
  return WalkStatus::Continue;
}

// The optional title attribute of a link or image, then the tag's ">".
void appendTitleAndClose(std::string& out, std::string_view title) {
  if (!title.empty()) {
    out.append(" title=\"");
    escapeHtml(out, title);
    out.push_back('"');
  }
  out.push_back('>');
}

// literal is the address and extra the title. The link's text comes from its children, written
// between the two calls.
WalkStatus renderLink(RenderContext& context, const Node& node, bool entering) {
  std::string& out = context.out();
  if (!entering) {
    out.append("</a>");
    return WalkStatus::Continue;
  }
  out.append("<a href=\"");
  escapeHref(out, node.literal);
  out.push_back('"');
  appendTitleAndClose(out, node.extra);
  return WalkStatus::Continue;
}

// The description becomes the alt attribute: the walk writes it as plain text.
WalkStatus renderImage(RenderContext& context, const Node& node, bool entering) {
  std::string& out = context.out();
  if (entering) {
    out.append("<img src=\"");
    escapeHref(out, node.literal);
    // The attribute is left open here: the walk writes the alt text into it, and the leaving call
    // adds the closing quote.
    out.append("\" alt=\"");
    // Keeps tags out of the attribute: "![*a*](b)" gives alt="a".
    return WalkStatus::ChildrenAsText;
  }
  out.push_back('"');
  appendTitleAndClose(out, node.extra);
  return WalkStatus::Continue;
}

// An autolink carries its visible text in extra, so the whole element is written at once.
WalkStatus renderAutoLink(RenderContext& context, const Node& node, bool entering) {
  if (!entering) return WalkStatus::Continue;
  std::string& out = context.out();
  out.append("<a href=\"");
  escapeHref(out, node.literal);
  out.append("\">");
  escapeHtml(out, node.extra);
  out.append("</a>");
  return WalkStatus::Continue;
}

WalkStatus renderRawHtml(RenderContext& context, const Node& node, bool entering) {
  // Goes out unescaped as markup; inside alt text literalAsText escapes it instead.
  if (entering) context.out().append(node.literal);
  return WalkStatus::Continue;
}

// Plain text, inside an attribute such as an image's alt text.
void literalAsText(RenderContext& context, const Node& node) {
  escapeHtml(context.out(), node.literal);
}
void breakAsText(RenderContext& context, const Node&) {
  // A line break in an image's description becomes a space: "a" and "b" on two lines give alt="a
  // b".
  context.out().push_back(' ');
}
void autoLinkAsText(RenderContext& context, const Node& node) {
  // Takes the visible text, not the address in literal.
  escapeHtml(context.out(), node.extra);
}

}  // namespace

void registerCoreRenderFunctions(Engine& engine) {
  engine.addRenderFunction(kinds::Document, renderDocument, kCorePriority);
  engine.addRenderFunction(kinds::Paragraph, renderParagraph, kCorePriority);
  engine.addRenderFunction(kinds::Heading, renderHeading, kCorePriority);
  engine.addRenderFunction(kinds::ThematicBreak, renderThematicBreak, kCorePriority);
  engine.addRenderFunction(kinds::CodeBlock, renderCodeBlock, kCorePriority);
  engine.addRenderFunction(kinds::FencedCode, renderCodeBlock, kCorePriority);
  engine.addRenderFunction(kinds::HtmlBlock, renderHtmlBlock, kCorePriority);
  engine.addRenderFunction(kinds::BlockQuote, renderBlockQuote, kCorePriority);
  engine.addRenderFunction(kinds::List, renderList, kCorePriority);
  engine.addRenderFunction(kinds::ListItem, renderListItem, kCorePriority);
  engine.addRenderFunction(kinds::Text, renderText, kCorePriority);
  engine.addRenderFunction(kinds::SoftBreak, renderSoftBreak, kCorePriority);
  engine.addRenderFunction(kinds::HardBreak, renderHardBreak, kCorePriority);
  engine.addRenderFunction(kinds::CodeSpan, renderCodeSpan, kCorePriority);
  engine.addRenderFunction(kinds::Emphasis, renderEmphasis, kCorePriority);
  engine.addRenderFunction(kinds::Strong, renderEmphasis, kCorePriority);
  engine.addRenderFunction(kinds::Link, renderLink, kCorePriority);
  engine.addRenderFunction(kinds::Image, renderImage, kCorePriority);
  engine.addRenderFunction(kinds::AutoLink, renderAutoLink, kCorePriority);
  engine.addRenderFunction(kinds::RawHtml, renderRawHtml, kCorePriority);
  // Emphasis, Strong, Link and Image get no plain text function here, so the walk writes nothing
  // for them and goes on to the text in their children.
  for (NodeKind kind : {kinds::Text, kinds::CodeSpan, kinds::RawHtml})
    engine.addPlainTextFunction(kind, literalAsText, kCorePriority);
  engine.addPlainTextFunction(kinds::SoftBreak, breakAsText, kCorePriority);
  engine.addPlainTextFunction(kinds::HardBreak, breakAsText, kCorePriority);
  engine.addPlainTextFunction(kinds::AutoLink, autoLinkAsText, kCorePriority);
}

// Follows the firstChild, next and parent links in a loop instead of recursing, so deep nesting
// does not use up the call stack. A node is met twice, first with entering true and then false; a
// leaf meets both in succession.
void renderHtml(const Engine::Impl& engine, RenderContext& context, const Node& top) {
  const Node* node = &top;
  const Node* asText = nullptr;  // the node whose children are being written as plain text
  bool entering = true;
  while (node) {
    if (entering) {
      bool descend = node->firstChild != nullptr;
      if (asText != nullptr) {
        // A kind with a plain text function is written whole by it and its children are passed
        // over; any other kind writes nothing itself.
        if (const PlainTextFunction* text = engine.plainTextFunction(node->kind)) {
          (*text)(context, *node);
          descend = false;
        }
      } else {
        const WalkStatus status = renderNodeOnly(engine, context, *node, true);
        if (status == WalkStatus::SkipChildren) descend = false;
        // No render function is called on entering while the mark is set, so an image inside
        // another image's description cannot replace the outer mark.
        if (status == WalkStatus::ChildrenAsText) asText = node;
      }
      if (descend) {
        node = node->firstChild;
      } else {
        entering = false;
      }
      continue;
    }
    // Must come before the leaving call: the marked node then gets that call while the nodes below
    // it do not. The other way round, an image would lose its closing quote and ">".
    if (node == asText) asText = nullptr;
    if (asText == nullptr) renderNodeOnly(engine, context, *node, false);
    // Stops before the links to siblings and parent are followed, so a walk that starts inside a
    // tree stays below its top.
    if (node == &top) break;
    if (node->next) {
      node = node->next;
      entering = true;
    } else {
      // entering stays false, so the parent's leaving call comes next.
      node = node->parent;
    }
  }
}

}  // namespace tolva::markdown::detail
