// The lexers' word table: entries found as made, through its growth, and
// nothing found for words it does not hold.

#include "highlight/lexers/word_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolva::highlight::lexers {
namespace {

TEST(WordTable, FindsWhatWasMadeThroughGrowth) {
  std::vector<std::string> words;
  for (int i = 0; i < 1000; ++i) words.push_back("w" + std::to_string(i * 7919));
  WordTable table;
  for (std::size_t i = 0; i < words.size(); ++i) {
    table[words[i]] =
        WordEntry{i % 2 == 0 ? TokenKind::Keyword : TokenKind::NameBuiltin, i % 2 == 0, WordRole::none};
  }
  EXPECT_EQ(table.size(), words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    const WordEntry* entry = table.find(words[i]);
    ASSERT_NE(entry, nullptr) << words[i];
    EXPECT_EQ(entry->kind, i % 2 == 0 ? TokenKind::Keyword : TokenKind::NameBuiltin);
  }
  for (std::string_view missing : {"", "w", "w1", "w7918", "W0", "w00"})
    EXPECT_EQ(table.find(missing), nullptr);
}

TEST(WordTable, AnEntryIsMadeOnceAndKeptUpToDate) {
  WordTable table;
  const std::string_view word = "def";
  EXPECT_EQ(table[word].kind, TokenKind::Name);  // made with the defaults
  table[word].role = WordRole::function;
  table[std::string("def")].isKeyword = true;  // the same word through another view
  EXPECT_EQ(table.size(), 1u);
  ASSERT_NE(table.find("def"), nullptr);
  EXPECT_TRUE(table.find("def")->isKeyword);
  EXPECT_EQ(table.find("def")->role, WordRole::function);
  table[""].isKeyword = true;  // never a word
  EXPECT_EQ(table.find(""), nullptr);
  EXPECT_EQ(table.size(), 1u);
}

}  // namespace
}  // namespace tolva::highlight::lexers
