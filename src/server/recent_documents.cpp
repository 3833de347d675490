/*
 * Joins the Markdown name test to the system's recent-files list.
 */
#include "server/recent_documents.h"

#include "server/markdown_name.h"

namespace tolva::server {

settings::RecentFilesPlace recentDocuments() {
  return settings::nativeRecentFilesPlace(isMarkdown);
}

}  // namespace tolva::server
