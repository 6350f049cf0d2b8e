#include "simscript/skParser.h"

#include "grammar.hpp"

int skyyparse(skParser* parser);

skParser::skParser(const skString& source, const skString& location)
    : m_Scanner(source), m_Location(location) {}

skParser::~skParser() {
  // m_Nodes deletes whatever a parse left in it; the tree that was taken is no longer there.
}

void skParser::addError(const char* message) { addError(skString(message)); }

void skParser::addError(const skString& message) {
  m_Errors.append(skParseError(m_Scanner.line(), m_Location, skString(m_Scanner.tokenText()), message));
}

void skParser::syntaxError() { addError("Parse error"); }

int skParser::lex(SKYYSTYPE* value, int* line) {
  int token = m_Scanner.next(*line);
  m_LastToken = token;
  switch (token) {
    case T_Char:
      value->cval = m_Scanner.charValue();
      break;
    case T_Int:
      value->ival = m_Scanner.intValue();
      break;
    case T_Float:
      value->fval = m_Scanner.floatValue();
      break;
    case T_Id:
      value->sval = intern();
      break;
    case T_String: {
      auto* s = new skString(m_Scanner.tokenText());
      m_Strings.append(s);
      value->sval = s;
      break;
    }
    case T_TooLong:
      addError("Literal too long");
      return SKYYerror;
    default:
      break;
  }
  return token;
}

void skParser::shareNames(const skValueList<skString>& names) {
  for (unsigned i = 0; i < names.entries(); ++i) m_Identifiers.emplace(names[i].c_str(), names[i]);
}

skString* skParser::intern() {
  auto found = m_Identifiers.find(m_Scanner.tokenText());
  if (found != m_Identifiers.end()) return &found->second;
  skString id(m_Scanner.tokenText());
  return &m_Identifiers.emplace(id.c_str(), id).first->second;
}

skSyntaxNode* skParser::parse() {
  m_TopNode = nullptr;
  skyyparse(this);
  return m_TopNode;
}

// A taken tree owns every node of the parse; otherwise each node is detached from its children and
// deleted on its own.
void skParser::releaseParse(bool taken) {
  if (taken) {
    m_Nodes.clear();
  } else {
    for (unsigned i = 0; i < m_Nodes.entries(); ++i) m_Nodes[i]->clear();
    for (unsigned i = 0; i < m_Nodes.entries(); ++i) delete m_Nodes[i];
    m_Nodes.clear();
  }
  m_TopNode = nullptr;
  for (unsigned i = 0; i < m_Strings.entries(); ++i) delete m_Strings[i];
  m_Strings.clear();
  m_Identifiers.clear();
}

skMethodDefinitionNode* skParser::parseMethod() {
  skSyntaxNode* top = parse();
  skMethodDefinitionNode* method = nullptr;
  if (top != nullptr) {
    if (top->type() != s_MethodDef)
      addError("Not a valid method definition");
    else if (m_Errors.entries() == 0 || m_LastToken == '}')
      // Only the closing brace of a body may end it early; any other stray token is an error.
      method = static_cast<skMethodDefinitionNode*>(top);
  }
  releaseParse(method != nullptr);
  return method;
}

skExpressionNode* skParser::parseExpression() {
  skSyntaxNode* top = parse();
  skExpressionNode* expr = nullptr;
  if (top != nullptr) {
    if (top->type() == s_MethodDef)
      addError("Not a valid expression");
    else
      expr = static_cast<skExpressionNode*>(top);
  }
  releaseParse(expr != nullptr);
  return expr;
}
