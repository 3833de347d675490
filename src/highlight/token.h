#pragma once
// Tokens: pieces of source text with their kind.

#include <string_view>
#include <vector>

#include "highlight/token_kind.h"

namespace tolva::highlight {

// One token. `text` views the source that was tokenised, so tokens are only
// valid while that source lives.
struct Token {
  TokenKind kind;
  std::string_view text;
};

// Receives tokens one by one, in source order (see TokenWriter).
class TokenSink {
 public:
  virtual ~TokenSink() = default;
  virtual void take(const Token& token) = 0;
};

// What lexers write to: merges a token into the previous one when both have
// the same kind and are adjacent in the source, and drops empty texts. The
// tokens go to a list, or to a sink, which receives each token once the next
// one shows it complete and the last one at finish().
//
// Writing to a sink, the writer also checks that the tokens tile the source
// it was given: each starts where the previous one ended and the last ends
// with the source. The first token that does not fit stops the stream, and
// tiled() tells the caller to throw away what the sink made of it.
class TokenWriter {
 public:
  explicit TokenWriter(std::vector<Token>& tokens) : tokens_(&tokens) {}
  TokenWriter(TokenSink& sink, std::string_view source)
      : sink_(&sink), next_(source.data()), end_(source.data() + source.size()) {}

  void emit(TokenKind kind, std::string_view text) {
    if (text.empty()) return;
    if (tokens_ != nullptr) {
      Token* last = tokens_->empty() ? nullptr : &tokens_->back();
      if (last != nullptr && last->kind == kind && last->text.data() + last->text.size() == text.data()) {
        last->text = std::string_view(last->text.data(), last->text.size() + text.size());
        return;
      }
      tokens_->push_back({kind, text});
      return;
    }
    if (text.data() != next_) {
      broken_ = true;
      next_ = nullptr;  // nothing fits any more
      return;
    }
    next_ += text.size();
    // Tiled tokens are adjacent, so the same kind is all a merge needs.
    if (pendingSize_ != 0 && pendingKind_ == kind) {
      pendingSize_ += text.size();
      return;
    }
    if (pendingSize_ != 0)
      sink_->take({pendingKind_, std::string_view(text.data() - pendingSize_, pendingSize_)});
    pendingKind_ = kind;
    pendingSize_ = text.size();
  }

  // Hands the last token to the sink; nothing to do for a list.
  void finish() {
    if (sink_ != nullptr && pendingSize_ != 0 && !broken_)
      sink_->take({pendingKind_, std::string_view(next_ - pendingSize_, pendingSize_)});
    pendingSize_ = 0;
  }

  // Writing to a sink: whether every token fitted and the source is covered
  // to its end (after finish()).
  bool tiled() const { return !broken_ && next_ == end_; }

 private:
  std::vector<Token>* tokens_ = nullptr;
  TokenSink* sink_ = nullptr;
  const char* next_ = nullptr;  // where the next token must start
  const char* end_ = nullptr;
  std::size_t pendingSize_ = 0;  // the pending token ends at next_
  TokenKind pendingKind_{};
  bool broken_ = false;
};

}  // namespace tolva::highlight
