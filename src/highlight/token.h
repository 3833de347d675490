#pragma once
// Tokens: pieces of source text with their kind.

#include <cstddef>
#include <memory>
#include <new>
#include <span>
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

// Receives tokens in source order, a batch at a time (see TokenWriter).
class TokenSink {
 public:
  virtual ~TokenSink() = default;
  virtual void take(std::span<const Token> tokens) = 0;
};

// A sink that keeps the tokens in a list.
class TokenList final : public TokenSink {
 public:
  explicit TokenList(std::vector<Token>* tokens) : tokens_(tokens) {}
  void take(std::span<const Token> tokens) override {
    tokens_->insert(tokens_->end(), tokens.begin(), tokens.end());
  }

 private:
  std::vector<Token>* tokens_;
};

// What lexers write to: merges a token into the previous one when both have
// the same kind and are adjacent in the source, and drops empty texts. The
// tokens go to a sink, or to a list, in batches, the rest at finish(): a
// call per batch rather than per token, so that the sink's loop over a
// batch keeps its state at hand (a block's tokens are short, six bytes on
// average, and a call per token cost as much as writing one).
//
// The writer also checks that the tokens tile the source it was given:
// each starts where the previous one ended and the last ends with the
// source. The first token that does not fit stops the stream, and tiled()
// tells the caller to throw away what the sink made of it.
class TokenWriter {
 public:
  TokenWriter(std::vector<Token>& tokens, std::string_view source)
      : list_(&tokens), sink_(&list_), next_(source.data()), end_(source.data() + source.size()) {}
  TokenWriter(TokenSink& sink, std::string_view source)
      : sink_(&sink), next_(source.data()), end_(source.data() + source.size()) {}
  TokenWriter(const TokenWriter&) = delete;
  TokenWriter& operator=(const TokenWriter&) = delete;

  void emit(TokenKind kind, std::string_view text) {
    if (text.empty()) return;
    if (text.data() != next_) {
      broken_ = true;
      next_ = nullptr;  // nothing fits any more
      return;
    }
    next_ += text.size();
    // Tiled tokens are adjacent, so the same kind is all a merge needs. The
    // last token of the batch stays open to merging until another kind comes.
    if (count_ != 0 && batch()[count_ - 1].kind == kind) {
      Token& last = batch()[count_ - 1];
      last.text = std::string_view(last.text.data(), last.text.size() + text.size());
      return;
    }
    if (count_ == kBatch) {
      sink_->take(std::span<const Token>(batch(), count_));
      count_ = 0;
    }
    std::construct_at(batch() + count_, Token{kind, text});
    ++count_;
  }

  // Hands the tokens still held to the sink.
  void finish() {
    if (count_ != 0 && !broken_) sink_->take(std::span<const Token>(batch(), count_));
    count_ = 0;
  }

  // Whether every token fitted and the source is covered to its end (after
  // finish()).
  bool tiled() const { return !broken_ && next_ == end_; }

 private:
  TokenList list_{nullptr};  // the sink when writing to a list
  TokenSink* sink_ = nullptr;
  const char* next_ = nullptr;  // where the next token must start
  const char* end_ = nullptr;
  bool broken_ = false;
  // Tokens not yet handed to the sink; the last one may still grow.
  // The batch is raw storage where tokens are made as they come: an array
  // of tokens would set every one of them up for each block, which cost as
  // much as writing a short block.
  static constexpr std::size_t kBatch = 32;
  Token* batch() { return std::launder(reinterpret_cast<Token*>(batchStorage_)); }
  std::size_t count_ = 0;
  alignas(Token) std::byte batchStorage_[kBatch * sizeof(Token)];
};

}  // namespace tolva::highlight
