/*
 * Passes four extensions to the engine in turn, registering no parser or renderer of its own.
 */
#include "markdown/ext/gfm.h"

#include "markdown/ext/autolink.h"
#include "markdown/ext/strikethrough.h"
#include "markdown/ext/table.h"
#include "markdown/ext/task_list.h"

namespace tolva::markdown::ext {

void GfmExtension::extend(Engine& engine) const {
  engine.use(AutolinkExtension{});
  // Registers its parsers, transformer and renderers with explicit priorities.
  engine.use(TableExtension{});
  engine.use(StrikethroughExtension{});
  engine.use(TaskListExtension{});
}

}  // namespace tolva::markdown::ext
