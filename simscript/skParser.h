// Compiles one method or expression text into a parse tree, recording compile errors.
#pragma once

#include "simscript/skParseError.h"
#include "simscript/skParseNode.h"
#include "simscript/skScanner.h"

#include <string>
#include <unordered_map>

union SKYYSTYPE;

class skParser {
 public:
  skParser(const skString& source, const skString& location);
  ~skParser();
  skParser(const skParser&) = delete;
  skParser& operator=(const skParser&) = delete;

  // The tree of a method text, or null; the caller owns the tree.
  skMethodDefinitionNode* parseMethod();
  // Makes the body's uses of these names share their text with the given strings, so that the
  // locals they key are found by identity.
  void shareNames(const skValueList<skString>& names);
  // The tree of an expression text ("=" followed by the expression), or null.
  skExpressionNode* parseExpression();

  const skParseErrorList& errors() const { return m_Errors; }
  void addError(const char* message);
  void addError(const skString& message);

  // Used by the grammar's actions.
  int lex(SKYYSTYPE* value, int* line);
  template <class T>
  T* keep(T* node) {
    m_Nodes.append(node);
    return node;
  }
  void setTopNode(skSyntaxNode* node) { m_TopNode = node; }
  int currentLine() const { return m_Scanner.line(); }
  void syntaxError();

 private:
  skSyntaxNode* parse();
  skString* intern();
  void releaseParse(bool taken);

  skSyntaxNode* m_TopNode = nullptr;
  skNodeList<skSyntaxNode> m_Nodes;
  skNodeList<skString> m_Strings;
  // Each identifier is made once per parse, so that equal names share one text.
  std::unordered_map<std::string, skString> m_Identifiers;
  skParseErrorList m_Errors;
  skScanner m_Scanner;
  skString m_Location;
  int m_LastToken = T_End;
};
