/*
 * Turns text read from an skTextSource into a tree of skTreeNode by recursive descent over a
 * one-token lexer. lex puts each token's characters in the lexeme buffer, and pushBack makes the
 * next lex return that same token again. This is how readNode, readAfterText and readSubList hand
 * a token they cannot use back to their caller. A node is an optional label, then optional
 * bracketed text, then an optional brace sub-list. The first error is recorded and stops all
 * further lexing, and read then throws it instead of returning the root.
 */
#include "simscript/skTreeNodeReader.h"

#include <memory>

#include "simscript/skCharClass.h"
#include "simscript/skTextSource.h"
#include "simscript/skTreeNode.h"

// Token characters go to one buffer shared by the first active reader, so that reading a script
// allocates no token storage; a reader that finds it taken uses a buffer of its own. Either buffer
// grows to hold a token of any length.
static constexpr size_t initialLexemeSize = 20000;
static std::vector<char> sharedLexeme;
static bool sharedLexemeInUse = false;

skTreeNodeReaderException::skTreeNodeReaderException(const skString& location,
                                                     const skString& message)
    : m_location(location), m_message(message)
{
}

skString skTreeNodeReaderException::toString() const
{
  return skString::concat(m_location, ":", m_message);
}

skTreeNodeReader::skTreeNodeReader(skTextSource& source, const skString& location)
    : m_location(location), m_source(source), m_sharedBuffer(!sharedLexemeInUse)
{
  if (m_sharedBuffer) {
    sharedLexemeInUse = true;
    m_lexeme = &sharedLexeme;
  } else {
    m_lexeme = new std::vector<char>;
  }
  // The buffer only grows here: the shared buffer keeps any larger size an earlier reader gave it.
  if (m_lexeme->size() < initialLexemeSize)
    m_lexeme->resize(initialLexemeSize);
}

skTreeNodeReader::~skTreeNodeReader()
{
  if (m_sharedBuffer)
    sharedLexemeInUse = false;
  else
    delete m_lexeme;
}

static bool isLabelChar(int c)
{
  return skIsAlnum(c) || c == ':' || c == '-' || c == '.' || c == '/' || c == '\\' || c == '_' ||
         c == '~';
}

void skTreeNodeReader::addToLexeme(int c)
{
  // Keeps one slot spare and doubles the size: with 20000 slots, the 19999th character makes it
  // 40000.
  if (m_lexemeLength + 1 >= m_lexeme->size())
    m_lexeme->resize(m_lexeme->size() * 2);
  (*m_lexeme)[m_lexemeLength++] = static_cast<char>(c);
}

skString skTreeNodeReader::lexeme() const
{
  if (m_lexemeLength == 0)
    return skString();
  return skString(m_lexeme->data(), m_lexemeLength);
}

skString skTreeNodeReader::label()
{
  // insert leaves the set alone when an equal label is already there, and first then points at
  // that stored label, which is what is copied out.
  return *m_labels.insert(lexeme()).first;
}

void skTreeNodeReader::recordError(const char* message)
{
  // Only the first message is kept, because later steps of the parse can record errors of their
  // own after the first one.
  if (!m_error) {
    m_error = true;
    m_errorMessage = message;
  }
}

skTreeNodeReader::Token skTreeNodeReader::lex()
{
  // The lexeme buffer still holds the pushed-back token's text, because its length is cleared only
  // below.
  if (m_pushedBack) {
    m_pushedBack = false;
    return m_token;
  }
  m_lexemeLength = 0;
  m_token = T_EOF;
  // After an error every call gives T_EOF, so each parsing loop and switch comes to an end.
  if (m_error || m_source.eof())
    return m_token;
  int c = m_source.get();
  while (skIsSpace(c))
    c = m_source.get();
  if (c < 0)
    m_token = T_EOF;
  else if (c == '{')
    m_token = T_LBrace;
  else if (c == '}')
    m_token = T_RBrace;
  else if (c == '[')
    m_token = lexText();
  else if (isLabelChar(c))
    m_token = lexLabel(c);
  else {
    recordError("Expected ~ _ or alpha numeric character");
    m_token = T_Error;
  }
  return m_token;
}

skTreeNodeReader::Token skTreeNodeReader::lexLabel(int first)
{
  // lex has already taken the first character, so it is passed in.
  addToLexeme(first);
  // peek leaves the character that ends the label in the source for the next lex.
  while (isLabelChar(m_source.peek()))
    addToLexeme(m_source.get());
  return T_Label;
}

// The text between brackets. Outside double quotes a backslash takes the next character as it
// is; inside them it stays. Brackets nest in both states. A carriage return before a line feed is
// dropped, so files written on Windows read as they do there.
skTreeNodeReader::Token skTreeNodeReader::lexText()
{
  bool quoted = false;
  // Starts at one for the opening bracket that lex already took; the matching closing bracket is
  // not kept, so [a[b]c] gives a[b]c.
  unsigned depth = 1;
  while (!m_source.eof()) {
    int c = m_source.get();
    if (c < 0) {
      recordError("Expected EOF in text string");
      return T_Error;
    }
    // The carriage return is skipped, and the line feed is kept on the next pass.
    if (c == '\r' && m_source.peek() == '\n')
      continue;
    if (c == '\\' && !quoted) {
      c = m_source.get();
      if (c < 0) {
        recordError("Expected EOF in text string");
        return T_Error;
      }
      // A backslash before a carriage return and line feed takes both and keeps only the line
      // feed.
      if (c == '\r' && m_source.peek() == '\n')
        c = m_source.get();
      addToLexeme(c);
      continue;
    }
    // The quote itself is kept in the text.
    if (c == '"')
      quoted = !quoted;
    else if (c == '[')
      depth++;
    else if (c == ']' && --depth == 0)
      break;
    addToLexeme(c);
  }
  return T_Text;
}

skTreeNode* skTreeNodeReader::readNode(skTreeNode* parent, unsigned depth)
{
  // The node joins its parent before anything is read, so it stays in the tree whatever token
  // follows.
  skTreeNode* node = new skTreeNode;
  if (parent)
    parent->addChild(node);
  switch (lex()) {
  case T_Label:
    node->setLabel(label());
    switch (lex()) {
    case T_Text:
      node->setData(lexeme());
      readAfterText(node, parent, depth);
      break;
    case T_LBrace:
      readSubList(node, depth);
      break;
    // A second label starts the next sibling, so this node ends with only its label.
    case T_Label:
      pushBack();
      break;
    // The brace closes the parent's sub-list; readSubList takes it on its next lex.
    case T_RBrace:
      if (parent)
        pushBack();
      else
        recordError("Unexpected right brace parsing after label - no parent node");
      break;
    default:
      break;
    }
    break;
  case T_Text:
    node->setData(lexeme());
    readAfterText(node, parent, depth);
    break;
  case T_LBrace:
    readSubList(node, depth);
    break;
  case T_RBrace:
    if (parent)
      pushBack();
    else
      recordError("Unexpected right brace parsing sublist with no label or text - no parent node");
    break;
  // End of input or an error leaves the node empty.
  default:
    break;
  }
  return node;
}

void skTreeNodeReader::readAfterText(skTreeNode* node, skTreeNode* parent, unsigned depth)
{
  switch (lex()) {
  case T_LBrace:
    readSubList(node, depth);
    break;
  case T_Label:
  case T_Text:
    pushBack();
    break;
  case T_RBrace:
    if (parent)
      pushBack();
    else if (node->label().length() != 0)
      recordError("Unexpected right brace parsing text after label - no parent node");
    else
      recordError("Unexpected right brace parsing text with no label - no parent node");
    break;
  default:
    break;
  }
}

void skTreeNodeReader::readSubList(skTreeNode* node, unsigned depth)
{
  // readNode passes its own depth here and children get one more, so the root's sub-list is depth
  // 0 and the 257th nested sub-list fails.
  if (depth >= maxDepth) {
    recordError("Sub-lists nested too deeply");
    return;
  }
  while (!m_error) {
    switch (lex()) {
    case T_RBrace:
    case T_Error:
      return;
    case T_EOF:
      recordError("Expected right brace parsing sub-list");
      return;
    default:
      // The token belongs to the child, so it is pushed back for readNode to read again.
      pushBack();
      readNode(node, depth + 1);
      break;
    }
  }
}

skTreeNode* skTreeNodeReader::read()
{
  // The root is freed if the error below is thrown.
  std::unique_ptr<skTreeNode> root(readNode(nullptr, 0));
  if (m_error)
    throw skTreeNodeReaderException(m_location, m_errorMessage);
  return root.release();
}
