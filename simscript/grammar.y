/* The method and expression grammar: LALR(1) with operator precedence and default reductions.
   The error behaviour (which token ends a method, when a tree survives an error) follows from
   the tables bison builds, so keep the rules and precedences as they are. */
%require "3.6"
%define api.pure full
%define api.prefix {skyy}
%locations
%define parse.error simple
%parse-param {skParser* parser}
%lex-param {skParser* parser}

%code requires {
#include "simscript/skParseNode.h"
class skParser;
}

%code {
#include "simscript/skParser.h"

static int skyylex(SKYYSTYPE* value, SKYYLTYPE* location, skParser* parser) {
  const int token = parser->nextToken(location->first_line);
  const skScanner& scanner = parser->scanner();
  switch (token) {
    case T_Char: value->cval = scanner.charValue(); break;
    case T_Int: value->ival = scanner.intValue(); break;
    case T_Float: value->fval = scanner.floatValue(); break;
    case T_Id: value->sval = parser->intern(); break;
    case T_String: value->sval = parser->keepString(); break;
    case T_TooLong:
      /* The scanner's own error: recorded here, and the parse ends without a "Parse error". */
      parser->addError("Literal too long");
      return SKYYerror;
    default: break;
  }
  return token;
}
static void skyyerror(SKYYLTYPE*, skParser* parser, const char*) { parser->syntaxError(); }

/* A construct takes the line of its first token; an empty one the scanner's current line. */
#define YYLLOC_DEFAULT(Current, Rhs, N) \
  ((Current).first_line = (N) ? YYRHSLOC(Rhs, 1).first_line : parser->currentLine())

#define NEW(T, ...) parser->keep(new T(__VA_ARGS__))
}

%union {
  int ival;
  float fval;
  char cval;
  skString* sval;
  skSyntaxNode* node;
  skExpressionNode* expr;
  skStatementNode* stat;
  skStatementListNode* stats;
  skExpressionListNode* exprs;
  skCaseClauseNode* caseNode;
  skCaseClauseListNode* cases;
  skNameNode* name;
  skNamePathNode* path;
  skMethodDefinitionNode* method;
}

%token <cval> CHAR 258
%token <ival> INT 259
%token <fval> FLOAT 260
%token <sval> ID 261
%token <sval> STRING 262
%token OR 263 AND 264 NOT 265 IF 266 ELSE 267 WHILE 268 GE 269 GT 270 LE 271 LT 272
%token SWITCH 273 DEFAULT 274 CASE 275 FOR 276 EACH 277 IN 278 TO 279 STEP 280
%token RETURN 281 BREAK 282 NEQ 283 UMINUS 284

%right '='
%left OR AND
%left NEQ '<' '>' LT GT LE GE
%left '#'
%left '&' '+' '-'
%left '*' '/' '%'
%precedence NOT UMINUS

%type <method> method_definition
%type <expr> expression_text expression
%type <path> parameters call target path
%type <stats> statements statement_list block
%type <exprs> arguments argument_list
%type <cases> cases case_list
%type <caseNode> case
%type <stat> statement
%type <name> element

%start top

%%

top
  : method_definition  { parser->setTopNode($1); }
  | expression_text    { parser->setTopNode($1); }
  ;

expression_text
  : '=' expression     { $$ = $2; }
  ;

method_definition
  : statements                     { $$ = NEW(skMethodDefinitionNode, @$.first_line, $1, nullptr); }
  | '(' ')' block                  { $$ = NEW(skMethodDefinitionNode, @$.first_line, $3, nullptr); }
  | '(' parameters ')' block       { $$ = NEW(skMethodDefinitionNode, @$.first_line, $4, $2); }
  ;

parameters
  : ID                 { $$ = NEW(skNamePathNode, @$.first_line); $$->addId(NEW(skNameNode, @1.first_line, *$1, nullptr, nullptr)); }
  | parameters ',' ID  { $$ = $1; $$->addId(NEW(skNameNode, @3.first_line, *$3, nullptr, nullptr)); }
  ;

statements
  : %empty             { $$ = NEW(skStatementListNode, @$.first_line); }
  | statement_list     { $$ = $1; }
  ;

statement_list
  : statement                 { $$ = NEW(skStatementListNode, @$.first_line); $$->addStat($1); }
  | statement_list statement  { $$ = $1; $$->addStat($2); }
  ;

arguments
  : %empty             { $$ = NEW(skExpressionListNode, @$.first_line); }
  | argument_list      { $$ = $1; }
  ;

argument_list
  : expression                    { $$ = NEW(skExpressionListNode, @$.first_line); $$->addExpr($1); }
  | argument_list ',' expression  { $$ = $1; $$->addExpr($3); }
  ;

cases
  : %empty             { $$ = NEW(skCaseClauseListNode, @$.first_line); }
  | case_list          { $$ = $1; }
  ;

case_list
  : case               { $$ = NEW(skCaseClauseListNode, @$.first_line); $$->addCase($1); }
  | case_list case     { $$ = $1; $$->addCase($2); }
  ;

case
  : CASE expression block  { $$ = NEW(skCaseClauseNode, @$.first_line, $2, $3); }
  ;

statement
  : IF '(' expression ')' block               { $$ = NEW(skIfStatementNode, @$.first_line, $3, $5, nullptr); }
  | IF '(' expression ')' block ELSE block    { $$ = NEW(skIfStatementNode, @$.first_line, $3, $5, $7); }
  | WHILE '(' expression ')' block            { $$ = NEW(skWhileStatementNode, @$.first_line, $3, $5); }
  | SWITCH '(' expression ')' '{' cases '}'   { $$ = NEW(skSwitchStatementNode, @$.first_line, $3, $6, nullptr); }
  | SWITCH '(' expression ')' '{' cases DEFAULT block '}'
                                              { $$ = NEW(skSwitchStatementNode, @$.first_line, $3, $6, $8); }
  | FOR EACH ID IN expression block           { $$ = NEW(skForEachStatementNode, @$.first_line, *$3, skString(), $5, $6); }
  | FOR EACH ID ID IN expression block        { $$ = NEW(skForEachStatementNode, @$.first_line, *$4, *$3, $6, $7); }
  | FOR ID '=' expression TO expression block { $$ = NEW(skForStatementNode, @$.first_line, *$2, $4, $6, nullptr, $7); }
  | FOR ID '=' expression TO expression STEP expression block
                                              { $$ = NEW(skForStatementNode, @$.first_line, *$2, $4, $6, $8, $9); }
  | RETURN expression ';'                     { $$ = NEW(skReturnStatementNode, @$.first_line, $2); }
  | RETURN ';'                                { $$ = NEW(skReturnStatementNode, @$.first_line, nullptr); }
  | BREAK ';'                                 { $$ = NEW(skBreakStatementNode, @$.first_line); }
  | target '=' expression ';'                 { $$ = NEW(skAssignStatementNode, @$.first_line, $1, $3); }
  | target ':' ID '=' expression ';'          { $1->setAttribute(*$3); $$ = NEW(skAssignStatementNode, @$.first_line, $1, $5); }
  | call ';'                                  { $$ = NEW(skCallStatementNode, @$.first_line, $1); }
  | ';'                                       { $$ = NEW(skStatementNode, @$.first_line); }
  ;

call
  : ID '(' arguments ')'  { $$ = NEW(skNamePathNode, @$.first_line); $$->addId(NEW(skNameNode, @1.first_line, *$1, $3, nullptr)); }
  | element '.' call      { $$ = $3; $$->prependId($1); $$->setLine(@$.first_line); }
  ;

target
  : ID                      { $$ = NEW(skNamePathNode, @$.first_line); $$->addId(NEW(skNameNode, @1.first_line, *$1, nullptr, nullptr)); }
  | ID '[' expression ']'   { $$ = NEW(skNamePathNode, @$.first_line); $$->addId(NEW(skNameNode, @1.first_line, *$1, nullptr, $3)); }
  | element '.' target      { $$ = $3; $$->prependId($1); $$->setLine(@$.first_line); }
  ;

element
  : ID                                         { $$ = NEW(skNameNode, @$.first_line, *$1, nullptr, nullptr); }
  | ID '(' arguments ')'                       { $$ = NEW(skNameNode, @$.first_line, *$1, $3, nullptr); }
  | ID '[' expression ']'                      { $$ = NEW(skNameNode, @$.first_line, *$1, nullptr, $3); }
  | ID '(' arguments ')' '[' expression ']'    { $$ = NEW(skNameNode, @$.first_line, *$1, $3, $6); }
  ;

path
  : element               { $$ = NEW(skNamePathNode, @$.first_line); $$->addId($1); }
  | element '.' path      { $$ = $3; $$->prependId($1); $$->setLine(@$.first_line); }
  ;

block
  : '{' statements '}'    { $$ = $2; }
  ;

expression
  : path                  { $$ = $1; }
  | path ':' ID           { $1->setAttribute(*$3); $$ = $1; }
  | STRING                { $$ = NEW(skLiteralValueNode, @$.first_line, *$1); }
  | CHAR                  { $$ = NEW(skLiteralValueNode, @$.first_line, $1); }
  | INT                   { $$ = NEW(skLiteralValueNode, @$.first_line, $1); }
  | FLOAT                 { $$ = NEW(skLiteralValueNode, @$.first_line, $1); }
  | NOT expression        { $$ = NEW(skOperatorNode, @$.first_line, s_Not, $2, nullptr); }
  | expression AND expression      { $$ = NEW(skOperatorNode, @$.first_line, s_And, $1, $3); }
  | expression OR expression       { $$ = NEW(skOperatorNode, @$.first_line, s_Or, $1, $3); }
  | expression '-' expression      { $$ = NEW(skOperatorNode, @$.first_line, s_Subtract, $1, $3); }
  | expression LT expression       { $$ = NEW(skOperatorNode, @$.first_line, s_Less, $1, $3); }
  | expression '<' expression      { $$ = NEW(skOperatorNode, @$.first_line, s_Less, $1, $3); }
  | expression LE expression       { $$ = NEW(skOperatorNode, @$.first_line, s_LessEqual, $1, $3); }
  | expression '<' '=' expression  { $$ = NEW(skOperatorNode, @$.first_line, s_LessEqual, $1, $4); }
  | expression GT expression       { $$ = NEW(skOperatorNode, @$.first_line, s_More, $1, $3); }
  | expression '>' expression      { $$ = NEW(skOperatorNode, @$.first_line, s_More, $1, $3); }
  | expression GE expression       { $$ = NEW(skOperatorNode, @$.first_line, s_MoreEqual, $1, $3); }
  | expression '>' '=' expression  { $$ = NEW(skOperatorNode, @$.first_line, s_MoreEqual, $1, $4); }
  | expression '=' expression      { $$ = NEW(skOperatorNode, @$.first_line, s_Equals, $1, $3); }
  | expression NEQ expression      { $$ = NEW(skOperatorNode, @$.first_line, s_NotEquals, $1, $3); }
  | expression '+' expression      { $$ = NEW(skOperatorNode, @$.first_line, s_Plus, $1, $3); }
  | expression '/' expression      { $$ = NEW(skOperatorNode, @$.first_line, s_Divide, $1, $3); }
  | expression '*' expression      { $$ = NEW(skOperatorNode, @$.first_line, s_Mult, $1, $3); }
  | expression '%' expression      { $$ = NEW(skOperatorNode, @$.first_line, s_Mod, $1, $3); }
  | '-' expression %prec UMINUS    { $$ = NEW(skOperatorNode, @$.first_line, s_Minus, $2, nullptr); }
  | expression '#' expression      { $$ = NEW(skOperatorNode, @$.first_line, s_Concat, $1, $3); }
  | expression '&' expression      { $$ = NEW(skOperatorNode, @$.first_line, s_Concat, $1, $3); }
  | '(' expression ')'             { $$ = $2; }
  ;

%%
