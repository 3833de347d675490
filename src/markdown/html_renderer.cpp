// The core HTML render functions (priority 1000) and the tree walk.

#include "markdown/engine_impl.h"
#include "markdown/html_escape.h"

namespace tolva::markdown::detail {

namespace {

constexpr int kCorePriority = 1000;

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
    out.push_back(static_cast<char>('0' + node.level));
    if (node.block && !node.block->id.empty()) {
      out.append(" id=\"");
      escapeHtml(out, node.block->id);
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

WalkStatus renderCodeBlock(RenderContext& context, const Node& node, bool entering) {
  if (!entering) return WalkStatus::Continue;
  std::string& out = context.out();
  context.ensureNewline();
  out.append("<pre><code");
  if (node.kind == kinds::FencedCode && node.block && !node.block->info.empty()) {
    std::string_view info = node.block->info;
    std::size_t space = info.find_first_of(" \t\n");
    out.append(" class=\"language-");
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
  const bool ordered = node.block && node.block->ordered;
  context.ensureNewline();
  if (!entering) {
    out.append(ordered ? "</ol>\n" : "</ul>\n");
  } else if (!ordered) {
    out.append("<ul>\n");
  } else if (node.block->start == 1) {
    out.append("<ol>\n");
  } else {
    out.append("<ol start=\"");
    out.append(std::to_string(node.block->start));
    out.append("\">\n");
  }
  return WalkStatus::Continue;
}

WalkStatus renderListItem(RenderContext& context, const Node&, bool entering) {
  if (entering) {
    context.ensureNewline();
    context.out().append("<li>");
  } else {
    context.out().append("</li>\n");
  }
  return WalkStatus::Continue;
}

WalkStatus renderText(RenderContext& context, const Node& node, bool entering) {
  if (entering) escapeHtml(context.out(), node.literal);
  return WalkStatus::Continue;
}

WalkStatus renderSoftBreak(RenderContext& context, const Node&, bool entering) {
  if (entering) context.out().push_back(context.inImageAlt() ? ' ' : '\n');
  return WalkStatus::Continue;
}

WalkStatus renderHardBreak(RenderContext& context, const Node&, bool entering) {
  if (entering) context.out().append(context.inImageAlt() ? " " : "<br>\n");
  return WalkStatus::Continue;
}

WalkStatus renderCodeSpan(RenderContext& context, const Node& node, bool entering) {
  if (!entering) return WalkStatus::Continue;
  if (context.inImageAlt()) {
    escapeHtml(context.out(), node.literal);
    return WalkStatus::Continue;
  }
  context.out().append("<code>");
  escapeHtml(context.out(), node.literal);
  context.out().append("</code>");
  return WalkStatus::Continue;
}

WalkStatus renderEmphasis(RenderContext& context, const Node& node, bool entering) {
  if (context.inImageAlt()) return WalkStatus::Continue;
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

WalkStatus renderLink(RenderContext& context, const Node& node, bool entering) {
  if (context.inImageAlt()) return WalkStatus::Continue;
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

WalkStatus renderImage(RenderContext& context, const Node& node, bool entering) {
  std::string& out = context.out();
  if (entering) {
    if (!context.inImageAlt()) {
      out.append("<img src=\"");
      escapeHref(out, node.literal);
      out.append("\" alt=\"");
    }
    context.enterImage();
    return WalkStatus::Continue;
  }
  context.leaveImage();
  if (context.inImageAlt()) return WalkStatus::Continue;
  out.push_back('"');
  appendTitleAndClose(out, node.extra);
  return WalkStatus::Continue;
}

WalkStatus renderAutoLink(RenderContext& context, const Node& node, bool entering) {
  if (!entering) return WalkStatus::Continue;
  std::string& out = context.out();
  if (context.inImageAlt()) {
    escapeHtml(out, node.extra);
    return WalkStatus::Continue;
  }
  out.append("<a href=\"");
  escapeHref(out, node.literal);
  out.append("\">");
  escapeHtml(out, node.extra);
  out.append("</a>");
  return WalkStatus::Continue;
}

WalkStatus renderRawHtml(RenderContext& context, const Node& node, bool entering) {
  if (!entering) return WalkStatus::Continue;
  if (context.inImageAlt()) {
    escapeHtml(context.out(), node.literal);
  } else {
    context.out().append(node.literal);
  }
  return WalkStatus::Continue;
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
}

WalkStatus renderNodeOnly(const Engine::Impl& engine, RenderContext& context, const Node& node,
                          bool entering) {
  const auto& functions = engine.renderFunctions;
  if (node.kind >= functions.size() || !functions[node.kind].function) return WalkStatus::Continue;
  return functions[node.kind].function(context, node, entering);
}

void renderHtml(const Engine::Impl& engine, RenderContext& context, const Node& top) {
  const Node* node = &top;
  bool entering = true;
  while (node) {
    WalkStatus status = renderNodeOnly(engine, context, *node, entering);
    if (entering) {
      if (status == WalkStatus::Continue && node->firstChild) {
        node = node->firstChild;
      } else {
        entering = false;
      }
      continue;
    }
    if (node == &top) break;
    if (node->next) {
      node = node->next;
      entering = true;
    } else {
      node = node->parent;
    }
  }
}

}  // namespace tolva::markdown::detail
