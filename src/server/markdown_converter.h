#pragma once
// The viewer's Markdown conversion as page assembly uses it: the shared
// engine, with a fresh heading-identifier source for every page.

#include "server/page.h"

namespace tolva::server {

MarkdownConverter viewerConverter();

}  // namespace tolva::server
