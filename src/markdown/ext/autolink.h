#pragma once
// GFM bare autolinks: www. addresses, http/https/ftp URLs and e-mail
// addresses in running text become links. Found after inline parsing, in
// the text nodes outside links and images, and written as core AutoLink nodes
// (href in Node::literal, shown text in Node::extra).

#include "markdown/engine.h"

namespace tolva::markdown::ext {

class AutolinkExtension : public Extension {
 public:
  void extend(Engine& engine) const override;
};

}  // namespace tolva::markdown::ext
