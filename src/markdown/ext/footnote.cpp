#include "markdown/ext/footnote.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "markdown/priorities.h"
#include "text/byte_search.h"
#include "text/short_hash.h"

namespace tolva::markdown::ext {
namespace {

// Identifies the footnotes' per-conversion state in the parse context.
constexpr char kStateKey = 0;

constexpr NodeKind kParagraphKind = kinds::Paragraph;

struct Note {
  Node* definition = nullptr;
  bool shown = false;  // referenced from the text, or from a shown note
  int number = 0;      // 0 until numbered
  int references = 0;  // shown references numbered so far
};

// One reference as parsed; numbers are given once all text is parsed, since
// a reference inside a note counts only when that note is shown.
// A text may cite a note on every line: the record is kept small.
struct Reference {
  Node* node = nullptr;  // null when seen by a survey: the node is made again later
  // The inline text that holds it, by its first byte: blocks written part
  // by part may be made anew (table cells), their text stays where it is.
  const char* text = nullptr;
  const Node* enclosingDefinition = nullptr;  // null outside any definition
  std::uint32_t note = 0;                     // index into FootnoteState::notes
  // Once numbered, among the written references to its note, from 0 (the
  // id is "fnref:N", "fnref1:N", ...); -1 when never written. Its number
  // is then its note's.
  std::int32_t index = -1;
};

struct FootnoteState {
  // The notes of the first definitions, in document order, and an
  // open-addressing index of them by label (each slot an index into `notes`
  // plus one); a label is its definition's literal, a view of the document
  // text. A document may hold a note on every other line: nothing here is
  // allocated per note.
  std::deque<Note> notes;
  std::vector<std::uint64_t> noteHashes;  // by index into `notes`
  std::vector<std::uint32_t> noteIndex;
  std::vector<Node*> definitions;  // every definition, duplicates included
  // In document order. A text of many references keeps one per reference
  // until the end, so it grows in chunks rather than by copying.
  std::deque<Reference> references;
  // The inline text parsed last and the definition it lies in: references
  // of one text share the walk up the tree.
  const char* lastText = nullptr;
  const Node* lastEnclosing = nullptr;

  // Part by part: the survey finds and numbers the references first; when
  // a text is parsed again, its n-th reference takes the numbers of the
  // n-th one the survey found in it.
  bool numbered = false;
  // Each text's first reference: the text and an index into `references`,
  // in survey order, then ordered by text once numbered (flat: a text of a
  // note on every line has as many).
  std::vector<std::pair<const char*, std::uint32_t>> firstReferences;
  const char* countedText = nullptr;
  std::size_t countedInText = 0;
  std::vector<Note*> byNumber;  // the shown notes
  Node* list = nullptr;         // the list of shown notes, written last
};

FootnoteState& stateOf(ParseContext& context) {
  return context.state<FootnoteState>(&kStateKey);
}

// The slot of `label` in the index: its note's, or the free one where it would go.
std::uint32_t& noteSlot(FootnoteState& state, std::string_view label, std::uint64_t hash) {
  const std::size_t mask = state.noteIndex.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    std::uint32_t& slot = state.noteIndex[at];
    if (slot == 0 ||
        (state.noteHashes[slot - 1] == hash && state.notes[slot - 1].definition->literal == label))
      return slot;
  }
}

// The index of the note of `label` plus one; 0 when there is none.
std::uint32_t findNoteIndex(FootnoteState& state, std::string_view label) {
  if (state.notes.empty()) return 0;
  return noteSlot(state, label, text::shortHash(label));
}

Note* findNote(FootnoteState& state, std::string_view label) {
  const std::uint32_t slot = findNoteIndex(state, label);
  return slot == 0 ? nullptr : &state.notes[slot - 1];
}

// The note of `definition`; null for a later definition of a taken label.
Note* noteOfDefinition(FootnoteState& state, const Node* definition) {
  Note* note = findNote(state, definition->literal);
  return note != nullptr && note->definition == definition ? note : nullptr;
}

// Records a first definition; a later one of the same label is ignored.
void addNote(FootnoteState& state, Node& definition) {
  if (2 * (state.notes.size() + 1) > state.noteIndex.size()) {
    state.noteIndex.assign(std::max<std::size_t>(64, 2 * state.noteIndex.size()), 0);
    const std::size_t mask = state.noteIndex.size() - 1;
    for (std::size_t i = 0; i < state.notes.size(); ++i) {
      std::size_t at = state.noteHashes[i] & mask;
      while (state.noteIndex[at] != 0) at = (at + 1) & mask;
      state.noteIndex[at] = static_cast<std::uint32_t>(i + 1);
    }
  }
  const std::uint64_t hash = text::shortHash(definition.literal);
  std::uint32_t& slot = noteSlot(state, definition.literal, hash);
  if (slot != 0) return;
  state.notes.push_back(Note{&definition});
  state.noteHashes.push_back(hash);
  slot = static_cast<std::uint32_t>(state.notes.size());
}

bool isBlankByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The label of "[^label]" at the start of `text` and the length up to the
// "]": a label is at least one byte other than white space, and holds no
// brackets and no line break.
struct LabelMatch {
  std::string_view label;
  std::size_t length = 0;  // through the closing "]"
};

std::optional<LabelMatch> matchLabel(std::string_view text) {
  if (text.size() < 4 || text[0] != '[' || text[1] != '^') return std::nullopt;
  bool blank = true;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ']') {
      if (blank) return std::nullopt;
      return LabelMatch{text.substr(2, i - 2), i + 1};
    }
    if (c == '[' || c == '\n') return std::nullopt;
    if (!isBlankByte(c)) blank = false;
  }
  return std::nullopt;
}

class DefinitionParser : public BlockParser {
 public:
  std::string_view triggers() const override { return "["; }

  BlockOpenResult open(Node& /*parent*/, Reader& reader, ParseContext& context) const override {
    if (context.blockOffset() < 0) return {};
    // Most lines that start with "[" are no note: told by the next byte,
    // without finding the line's end.
    const std::size_t caret = reader.offset() + static_cast<std::size_t>(context.blockOffset()) + 1;
    if (caret >= reader.source().size() || reader.source()[caret] != '^') return {};
    const auto line = reader.peekLine();
    if (!line) return {};
    const std::string_view rest = line->bytes.substr(static_cast<std::size_t>(context.blockOffset()));
    const auto match = matchLabel(rest);
    if (!match || match->length >= rest.size() || rest[match->length] != ':') return {};
    // The label is a view of the document text, which outlives the conversion's nodes.
    const std::size_t labelOffset = line->segment.start + static_cast<std::size_t>(context.blockOffset()) + 2;
    Node* node = context.document().newBlock(footnoteKind(), this);
    node->literal = context.document().source().substr(labelOffset, match->label.size());
    reader.advance(static_cast<std::size_t>(context.blockOffset()) + match->length + 1);
    return {node, BlockState::HasChildren};
  }

  BlockState continueBlock(Node& /*node*/, Reader& reader, ParseContext& /*context*/) const override {
    const Reader::Indentation indentation = reader.indentation();
    if (indentation.blank) return BlockState::Continue | BlockState::HasChildren;
    if (indentation.columns < 4)
      return BlockState::None;  // ends the note, but lazy lines still join its paragraph
    reader.advanceColumns(4);
    return BlockState::Continue | BlockState::HasChildren;
  }

  void close(Node& node, ParseContext& context) const override {
    // The first definition of a label wins; later ones are never referenced.
    FootnoteState& state = stateOf(context);
    addNote(state, node);
    state.definitions.push_back(&node);
  }

  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
};

std::string referenceId(int index, int number) {
  return (index == 0 ? std::string("fnref") : "fnref" + std::to_string(index)) + ":" + std::to_string(number);
}

class ReferenceParser : public InlineParser {
 public:
  std::string_view triggers() const override { return "!["; }
  // "[^" or "![^".
  std::string_view bytesAfter(char trigger) const override { return trigger == '[' ? "^" : "["; }

  Node* parse(Node& parent, Reader& reader, ParseContext& context) const override {
    // The text from here on, not peekLine(): finding the line's end would cost
    // the rest of a long line at every bracket. matchLabel stops at a line end.
    const std::string_view rest = reader.source().substr(reader.offset());
    if (rest.empty()) return nullptr;
    const bool bang = rest.front() == '!';
    const auto match = matchLabel(rest.substr(bang ? 1 : 0));
    if (!match) return nullptr;
    FootnoteState& state = stateOf(context);
    const std::uint32_t note = findNoteIndex(state, match->label);
    if (note == 0) return nullptr;
    Document& document = context.document();
    if (bang) {
      // "![^1]" is an exclamation mark and a reference, not an image: give
      // back the "!" as text, and the "[" comes here again.
      reader.advance(1);
      Node* text = document.newNode(kinds::Text);
      text->literal = document.store("!");
      return text;
    }
    Node* reference = document.newNode(footnoteReferenceKind());
    const char* text = reader.source().data();
    if (state.numbered) {
      if (const Reference* surveyed = surveyedReference(text, state);
          surveyed != nullptr && surveyed->index >= 0) {
        const int number = state.notes[surveyed->note].number;
        setFootnoteNumber(*reference, number);
        // Made with the part, and given back with it.
        reference->literal = document.store(referenceId(surveyed->index, number));
      }
    } else {
      const bool surveying = context.surveying();
      if (surveying && (state.firstReferences.empty() || state.firstReferences.back().first != text))
        state.firstReferences.emplace_back(text, static_cast<std::uint32_t>(state.references.size()));
      state.references.push_back(
          {surveying ? nullptr : reference, text, enclosingDefinition(parent, text, state), note - 1});
    }
    reader.advance(match->length);
    return reference;
  }

 private:
  // The survey's record of the next reference in `text`.
  static const Reference* surveyedReference(const char* text, FootnoteState& state) {
    if (state.countedText != text) {
      state.countedText = text;
      state.countedInText = 0;
    }
    const auto first = std::lower_bound(
        state.firstReferences.begin(), state.firstReferences.end(), text,
        [](const auto& entry, const char* at) { return std::less<const char*>()(entry.first, at); });
    if (first == state.firstReferences.end() || first->first != text) return nullptr;
    const std::size_t index = first->second + state.countedInText++;
    if (index >= state.references.size() || state.references[index].text != text) return nullptr;
    return &state.references[index];
  }

  static const Node* enclosingDefinition(const Node& block, const char* text, FootnoteState& state) {
    if (state.lastText != text) {
      const Node* n = &block;
      while (n != nullptr && n->kind != footnoteKind()) n = n->parent;
      state.lastText = text;
      state.lastEnclosing = n;
    }
    return state.lastEnclosing;
  }
};

// Decides which notes are shown (referenced from the text, or from a note
// that is shown) and numbers them and their references in document order.
std::vector<Note*> numberNotes(FootnoteState& state, Document& document) {
  std::unordered_map<const Node*, std::vector<const Reference*>> referencesInside;
  std::vector<Note*> pending;
  auto show = [&](Note* note) {
    if (!note->shown) {
      note->shown = true;
      pending.push_back(note);
    }
  };
  for (const Reference& reference : state.references) {
    if (reference.enclosingDefinition == nullptr) {
      show(&state.notes[reference.note]);
    } else {
      referencesInside[reference.enclosingDefinition].push_back(&reference);
    }
  }
  while (!pending.empty()) {
    const Note* note = pending.back();
    pending.pop_back();
    const auto inside = referencesInside.find(note->definition);
    if (inside == referencesInside.end()) continue;
    for (const Reference* reference : inside->second) show(&state.notes[reference->note]);
  }
  auto counts = [&](const Reference& reference) {
    if (reference.enclosingDefinition == nullptr) return true;
    const Note* owner = noteOfDefinition(state, reference.enclosingDefinition);
    return owner != nullptr && owner->shown;
  };
  std::vector<Note*> byNumber;
  for (Reference& reference : state.references) {
    if (!counts(reference)) continue;  // inside a note that is dropped: never written
    Note& note = state.notes[reference.note];
    if (note.number == 0) {
      byNumber.push_back(&note);
      note.number = static_cast<int>(byNumber.size());
    }
    reference.index = note.references++;
    if (reference.node != nullptr) {
      setFootnoteNumber(*reference.node, note.number);
      reference.node->literal = document.store(referenceId(reference.index, note.number));
    }
  }
  return byNumber;
}

// The list of the shown notes, in number order, out of the flow.
Node* gatherNotes(const std::vector<Note*>& byNumber, Document& document) {
  Node* list = document.newBlock(footnoteListKind(), nullptr);
  list->block->open = false;
  for (const Note* note : byNumber) {
    setFootnoteNumber(*note->definition, note->number);
    list->appendChild(note->definition);
  }
  return list;
}

// Whether a note's back-links go at the end of its last paragraph (else
// at the end of the note).
bool endsWithParagraph(const Node& note) {
  return note.lastChild != nullptr && note.lastChild->kind == kinds::Paragraph;
}

// Back-links to each reference of `note`, appended to `target`.
void appendBacklinks(const Note& note, Node& target, Document& document) {
  for (int index = 0; index < note.references; ++index) {
    Node* backlink = document.newNode(footnoteBacklinkKind());
    setFootnoteNumber(*backlink, note.number);
    backlink->literal = document.store(referenceId(index, note.number));
    target.appendChild(backlink);
  }
}

// Back-links to each reference, at the end of the note's last paragraph (or
// of the note); once the notes' inline text is parsed.
void addBacklinks(const std::vector<Note*>& byNumber, Document& document) {
  for (const Note* note : byNumber) {
    Node& item = *note->definition;
    appendBacklinks(*note, endsWithParagraph(item) ? *item.lastChild : item, document);
  }
}

// Moves every definition out of the flow, and the referenced ones, in
// number order and with their back-links, into a list at the end.
class NoteListTransformer : public TreeTransformer {
 public:
  NoteListTransformer() : noteKind_(footnoteKind()) {}

  // Part by part, only a note's last paragraph changes (its back-links):
  // the paragraphs of the text around the notes are not offered.
  std::span<const NodeKind> partKinds() const override { return {&kParagraphKind, 1}; }
  std::span<const NodeKind> partContainers() const override { return {&noteKind_, 1}; }

  // Notes are numbered across the whole text and gathered at its end. Part
  // by part, a survey finds the references first; the definitions leave
  // the flow before any part is written, and their list comes last.
  Scope scope(ParseContext& /*context*/) const override { return Scope::EachPart; }

  bool wantsSurvey(ParseContext& context) const override { return !stateOf(context).definitions.empty(); }
  // Every reference is written "[^label]".
  std::string_view surveyMark() const override { return "[^"; }

  void start(Node& /*root*/, ParseContext& context) const override {
    FootnoteState& state = stateOf(context);
    if (state.definitions.empty()) return;
    for (Node* definition : state.definitions) definition->unlink();
    state.byNumber = numberNotes(state, context.document());
    state.numbered = true;
    // A text surveyed twice keeps its first entry (the sort is stable).
    std::stable_sort(state.firstReferences.begin(), state.firstReferences.end(),
                     [](const auto& a, const auto& b) { return std::less<const char*>()(a.first, b.first); });
    if (state.byNumber.empty()) return;
    state.list = gatherNotes(state.byNumber, context.document());
    // Back-links after a note's last block go in now; those inside its last
    // paragraph once that is parsed (transform()).
    for (const Note* note : state.byNumber) {
      if (!endsWithParagraph(*note->definition))
        appendBacklinks(*note, *note->definition, context.document());
    }
  }

  void finish(Node& root, ParseContext& context) const override {
    FootnoteState& state = stateOf(context);
    if (state.list != nullptr) root.appendChild(state.list);
  }

  void transform(Node& root, ParseContext& context) const override {
    if (root.parent != nullptr) {
      // One part: the last paragraph of a shown note gets its back-links.
      // (Most parts are no such paragraph; they are told apart first.)
      const Node* note = root.parent;
      if (root.kind != kinds::Paragraph || note->kind != noteKind_ || note->lastChild != &root) return;
      FootnoteState& state = stateOf(context);
      if (state.list != nullptr && note->parent == state.list) {
        if (const Note* shown = noteOfDefinition(state, note))
          appendBacklinks(*shown, root, context.document());
      }
      return;
    }
    FootnoteState& state = stateOf(context);
    for (Node* definition : state.definitions) definition->unlink();
    Document& document = context.document();
    const std::vector<Note*> byNumber = numberNotes(state, document);
    if (byNumber.empty()) return;
    Node* list = gatherNotes(byNumber, document);
    addBacklinks(byNumber, document);
    root.appendChild(list);
  }

 private:
  NodeKind noteKind_;
};

WalkStatus renderReference(RenderContext& context, const Node& node, bool entering) {
  if (!entering) return WalkStatus::SkipChildren;
  std::string& out = context.out();
  const std::string number = std::to_string(footnoteNumber(node));
  out += "<sup id=\"";
  out += node.literal;
  out += "\"><a href=\"#fn:";
  out += number;
  out += "\" class=\"footnote-ref\" role=\"doc-noteref\">";
  out += number;
  out += "</a></sup>";
  return WalkStatus::SkipChildren;
}

WalkStatus renderBacklink(RenderContext& context, const Node& node, bool entering) {
  if (!entering) return WalkStatus::SkipChildren;
  std::string& out = context.out();
  out += "&#160;<a href=\"#";
  out += node.literal;
  out += "\" class=\"footnote-backref\" role=\"doc-backlink\">&#x21a9;&#xfe0e;</a>";
  return WalkStatus::SkipChildren;
}

// In an image's alt text a reference is its number.
void referenceAsText(RenderContext& context, const Node& node) {
  context.out() += std::to_string(footnoteNumber(node));
}

WalkStatus renderNote(RenderContext& context, const Node& node, bool entering) {
  std::string& out = context.out();
  if (entering) {
    out += "<li id=\"fn:";
    out += std::to_string(footnoteNumber(node));
    out += "\">\n";
  } else {
    out += "</li>\n";
  }
  return WalkStatus::Continue;
}

WalkStatus renderList(RenderContext& context, const Node&, bool entering) {
  context.out() +=
      entering ? "<div class=\"footnotes\" role=\"doc-endnotes\">\n<hr>\n<ol>\n" : "</ol>\n</div>\n";
  return WalkStatus::Continue;
}

}  // namespace

NodeKind footnoteKind() {
  static const NodeKind kind = nodeKind("Footnote");
  return kind;
}
NodeKind footnoteReferenceKind() {
  static const NodeKind kind = nodeKind("FootnoteReference");
  return kind;
}
NodeKind footnoteListKind() {
  static const NodeKind kind = nodeKind("FootnoteList");
  return kind;
}
NodeKind footnoteBacklinkKind() {
  static const NodeKind kind = nodeKind("FootnoteBacklink");
  return kind;
}

void FootnoteExtension::extend(Engine& engine) const {
  // Just before the paragraph parser: any other block's start wins.
  engine.addBlockParser(std::make_shared<DefinitionParser>(), priority::kParagraph - 1);
  // After code spans, before links: "[^1]" is no link.
  engine.addInlineParser(std::make_shared<ReferenceParser>(), priority::kCodeSpan + 1);
  // After the autolinks, so back-links come after the last text's links.
  engine.addTreeTransformer(std::make_shared<NoteListTransformer>(), priority::kFootnoteList);
  engine.addRenderFunction(footnoteReferenceKind(), renderReference, priority::kExtensionRender);
  engine.addPlainTextFunction(footnoteReferenceKind(), referenceAsText, priority::kExtensionRender);
  engine.addRenderFunction(footnoteBacklinkKind(), renderBacklink, priority::kExtensionRender);
  engine.addRenderFunction(footnoteKind(), renderNote, priority::kExtensionRender);
  engine.addRenderFunction(footnoteListKind(), renderList, priority::kExtensionRender);
}

}  // namespace tolva::markdown::ext
