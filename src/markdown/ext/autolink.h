#pragma once
// GFM bare autolinks, found as GitHub's renderer finds them: www. addresses
// and http/https/ftp URLs while inline text is parsed (so that their
// characters take part in no other construct, and never inside a link's
// brackets), e-mail addresses afterwards in the text nodes outside links.
// Written as core AutoLink nodes (href in Node::literal, shown text in
// Node::extra).

#include "markdown/engine.h"

namespace tolva::markdown::ext {

class AutolinkExtension : public Extension {
 public:
  void extend(Engine& engine) const override;
};

}  // namespace tolva::markdown::ext
