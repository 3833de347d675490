#pragma once
// The recent-files list as the viewer keeps it: the Markdown documents it
// opened. The list's mechanics are the settings store's; which files it
// holds is the server's rule.

#include "settings/recent_files.h"

namespace tolva::server {

// The running system's list, holding Markdown files only (isMarkdown).
settings::RecentFilesPlace recentDocuments();

}  // namespace tolva::server
