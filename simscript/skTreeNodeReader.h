#pragma once

#include <unordered_set>
#include <vector>

#include "simscript/skString.h"
#include "simscript/skTreeNodeReaderException.h"

class skTextSource;
class skTreeNode;

// Turns text-tree text into a tree. read returns the root (owned by the caller) or throws
// skTreeNodeReaderException at the first syntax error.
class skTreeNodeReader {
public:
  skTreeNodeReader(skTextSource& source, const skString& location);
  skTreeNodeReader(const skTreeNodeReader&) = delete;
  skTreeNodeReader& operator=(const skTreeNodeReader&) = delete;
  ~skTreeNodeReader();

  skTreeNode* read();

  // Deeper sub-lists are a syntax error, so that no input can exhaust the stack.
  static constexpr unsigned maxDepth = 256;

private:
  enum Token { T_Label, T_Text, T_LBrace, T_RBrace, T_EOF, T_Error };

  Token lex();
  Token lexText();
  Token lexLabel(int first);
  void pushBack() { m_pushedBack = true; }
  void recordError(const char* message);
  skString lexeme() const;
  // The label text, one record for each distinct text in the file: lookups by a label found before
  // then compare no characters.
  skString label();
  void addToLexeme(int c);
  skTreeNode* readNode(skTreeNode* parent, unsigned depth);
  void readAfterText(skTreeNode* node, skTreeNode* parent, unsigned depth);
  void readSubList(skTreeNode* node, unsigned depth);

  skString m_location;
  bool m_pushedBack = false;
  Token m_token = T_EOF;
  std::vector<char>* m_lexeme;
  unsigned m_lexemeLength = 0;
  skTextSource& m_source;
  bool m_error = false;
  const char* m_errorMessage = nullptr;
  bool m_sharedBuffer;
  struct LabelHash {
    size_t operator()(const skString& label) const { return label.tableHash(); }
  };
  std::unordered_set<skString, LabelHash> m_labels;
};
