// Scanner tokens, tree shapes and the parser's error behaviour.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interp_test_support.h"
#include "simscript/skParser.h"
#include "simscript/skScanner.h"

namespace {

// Scans text into a space-separated description with one entry per token, ending in "END" at T_End
// or stopping silently after 20 tokens. Characters, integers, floats, identifiers and strings
// carry their values. Keyword codes print as KW plus the number. Any other code is printed as the
// character it equals, in quotes. The line out-parameter is not used here.
std::string tokens(const std::string& text) {
  skScanner scanner(text.c_str());
  std::string out;
  for (int i = 0; i < 20; ++i) {
    int line = 0;
    const int token = scanner.next(line);
    if (!out.empty()) out += " ";
    switch (token) {
      case T_End: return out + "END";
      case T_Char: out += std::string("CHAR:") + scanner.charValue(); break;
      case T_Int: out += "INT:" + std::to_string(scanner.intValue()); break;
      case T_Float: {
        char number[64];
        // %g drops trailing zeros and the exponent, so 1e3 shows as FLOAT:1000 and 1.5 as
        // FLOAT:1.5 in the table below.
        std::snprintf(number, sizeof number, "FLOAT:%g", scanner.floatValue());
        out += number;
        break;
      }
      case T_Id: out += std::string("ID:") + scanner.tokenText(); break;
      case T_String: out += std::string("STRING:") + scanner.tokenText(); break;
      case T_NotEquals: out += "!="; break;
      case T_TooLong: out += "TOOLONG"; break;
      default:
        // This range check relies on the keyword codes being contiguous from T_Or to T_Break; the
        // table shows them as 263 through 282 in the order the words are listed.
        if (token >= T_Or && token <= T_Break)
          out += "KW" + std::to_string(token);
        else
          out += std::string("'") + static_cast<char>(token) + "'";
    }
  }
  return out;
}

// Pairs source text with the exact string tokens() must return for it.
struct TokenCase {
  const char* text;
  const char* tokens;
};

class ScannerTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(ScannerTokens, Scans) { EXPECT_EQ(tokens(GetParam().text), GetParam().tokens); }

// From the table: a leading zero is dropped (007 is INT:7), and an overflowing integer clamps to
// 2147483647. A minus sign is always its own token, and keywords are case-sensitive ("If" is an
// ID). Identifiers may contain '@' and '$'. A quoted single character is CHAR, while other lengths
// are STRING. An unknown escape yields the escaped character, and an unterminated string still
// produces a STRING token.
INSTANTIATE_TEST_SUITE_P(
    Table, ScannerTokens,
    ::testing::Values(
        TokenCase{"12 007 1.5 1e3 1e", "INT:12 INT:7 FLOAT:1.5 FLOAT:1000 FLOAT:1 END"},
        TokenCase{"1.2.3", "FLOAT:1.2 '.' INT:3 END"},
        TokenCase{"99999999999999999999", "INT:2147483647 END"},
        TokenCase{"-5", "'-' INT:5 END"},
        TokenCase{"or and not if else while ge gt le lt",
                  "KW263 KW264 KW265 KW266 KW267 KW268 KW269 KW270 KW271 KW272 END"},
        TokenCase{"switch default case for each in to step return break",
                  "KW273 KW274 KW275 KW276 KW277 KW278 KW279 KW280 KW281 KW282 END"},
        TokenCase{"If _a @b $c a1@$", "ID:If ID:_a ID:@b ID:$c ID:a1@$ END"},
        TokenCase{"'x' 'xy' '' '\\''", "CHAR:x STRING:xy STRING: CHAR:' END"},
        TokenCase{"\"a\\\"b\" \"\\q\" \"a\\tb\"", "STRING:a\"b STRING:q STRING:a\tb END"},
        TokenCase{"a != b ! c", "ID:a != ID:b '!' ID:c END"},
        TokenCase{"\"open \\", "STRING:open  END"},
        TokenCase{"\"unterminated", "STRING:unterminated END"},
        TokenCase{"a\xe9", "ID:a '\xe9' END"},
        TokenCase{"<=>#&{}[]()", "'<' '=' '>' '#' '&' '{' '}' '[' ']' '(' ')' END"}));

// Each overlong literal collapses into one TOOLONG token and scanning resumes after it, so y is
// the next token rather than leftover pieces of the literal.
TEST(Scanner, LongLiteralsAreOneErrorTokenNotRescannedText) {
  const std::string big(5000, 'x');
  EXPECT_EQ(tokens("\"" + big + "\" y"), "TOOLONG ID:y END");
  EXPECT_EQ(tokens("'" + big + "' y"), "TOOLONG ID:y END");
  EXPECT_EQ(tokens(std::string(5000, '7') + " y"), "TOOLONG ID:y END");
  // An identifier is cut at 4094 characters and the rest starts the next token.
  const std::string id(4100, 'a');
  // 4100 minus the 4094 kept characters leaves 6, which form the second ID.
  EXPECT_EQ(tokens(id), "ID:" + std::string(4094, 'a') + " ID:aaaaaa END");
}

TEST(Scanner, LinesCountFromZeroAndSkipStringLiterals) {
  skScanner scanner("a\n b \"x\ny\" c\n\nd");
  std::vector<int> lines;
  for (;;) {
    int line = 0;
    if (scanner.next(line) == T_End) break;
    lines.push_back(line);
  }
  // A line break inside a literal is not counted.
  EXPECT_EQ(lines, (std::vector<int>{0, 1, 1, 1, 3}));
}

// Parses an expression, which in these cases starts with "=", and renders it with sexpr; a null
// tree renders as "nil".
std::string expressionTree(const std::string& text) {
  skParser parser(text.c_str(), "loc");
  std::unique_ptr<skExpressionNode> tree(parser.parseExpression());
  return sexpr(tree.get());
}

struct ShapeCase {
  const char* text;
  const char* tree;
};

class ExpressionShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ExpressionShapes, Parses) { EXPECT_EQ(expressionTree(GetParam().text), GetParam().tree); }

// From the table: subtraction and most binary operators group to the left, while '=' and '#' nest
// to the right. 'or' and 'and' group left to right with each other, and '&' parses as '#'. A
// spaced "< =" still forms <=. Tokens after a complete expression are ignored, so "= a b" yields
// just a.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionShapes,
    ::testing::Values(
        ShapeCase{"= a - -b", "(- a (neg b))"},
        ShapeCase{"= a - b - c", "(- (- a b) c)"},
        ShapeCase{"= a = b = c", "(= a (= b c))"},
        ShapeCase{"= a or b and c", "(and (or a b) c)"},
        ShapeCase{"= x = a or b", "(= x (or a b))"},
        ShapeCase{"= a < = b or c", "(<= a (or b c))"},
        ShapeCase{"= a or b < = c", "(or a (<= b c))"},
        ShapeCase{"= a le b", "(<= a b)"},
        ShapeCase{"= a >= b", "(>= a b)"},
        ShapeCase{"= a & b + c", "(+ (# a b) c)"},
        ShapeCase{"= a # b & c", "(# a (# b c))"},
        ShapeCase{"= a + b * c", "(+ a (* b c))"},
        ShapeCase{"= not a = b", "(= (not a) b)"},
        ShapeCase{"= - a * b", "(* (neg a) b)"},
        ShapeCase{"= a != b lt c", "(< (!= a b) c)"},
        ShapeCase{"= (a + b) % 2", "(% (+ a b) 2)"},
        ShapeCase{"= a.b(1, 2)[3].c:d", "a.(index (call b 1 2) 3).c:d"},
        ShapeCase{"= 'x' # \"s\" # 1.5", "(# (# 'x' \"s\") 1.5f)"},
        ShapeCase{"= a b", "a"},
        ShapeCase{"= a.b : c", "a.b:c"}));

// Expected tree text, error count, and for the first error its zero-based line and token text; the
// last two are unchecked when errors is 0.
struct ParseCase {
  const char* text;
  const char* tree;  // "" for no tree
  int errors;
  int errorLine;
  const char* errorToken;
};

class MethodParse : public ::testing::TestWithParam<ParseCase> {};

// When errors are expected, only the first one is checked, and its message must be the generic
// "Parse error".
TEST_P(MethodParse, TreeOrNot) {
  const ParseCase& c = GetParam();
  skParser parser(c.text, "loc");
  std::unique_ptr<skMethodDefinitionNode> tree(parser.parseMethod());
  EXPECT_EQ(tree ? sexpr(tree.get()) : "", c.tree);
  ASSERT_EQ(static_cast<int>(parser.errors().entries()), c.errors);
  if (c.errors > 0) {
    EXPECT_EQ(parser.errors()[0].line(), c.errorLine);
    EXPECT_STREQ(parser.errors()[0].token().c_str(), c.errorToken);
    EXPECT_STREQ(parser.errors()[0].message().c_str(), "Parse error");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MethodParse,
    ::testing::Values(
        ParseCase{"", "(method nil (block))", 0, 0, ""},
        ParseCase{"}", "(method nil (block))", 1, 0, ""},
        ParseCase{"x = 1; }", "(method nil (block (set x 1)))", 1, 0, ""},
        ParseCase{"x = 1; } y = 2;", "(method nil (block (set x 1)))", 1, 0, ""},
        ParseCase{"x = 1 }", "", 1, 0, ""},
        ParseCase{"x = 1; y", "", 1, 0, ""},
        ParseCase{"x;", "", 1, 0, ""},
        ParseCase{"a[1][2] = 3;", "", 1, 0, ""},
        // A stray token that cannot start a statement is an error, not the end of the method.
        ParseCase{"f(); else { g(); } h();", "", 1, 0, ""},
        ParseCase{"f();\n\n  g(); 12", "", 1, 2, "12"},
        ParseCase{"x = 1;\ny = \"abc\" z;", "", 1, 1, "z"},
        ParseCase{"f(); a.b(1, 2); x:y = 3; self[2] = 4;",
                  "(method nil (block (call f) a.(call b 1 2) (set x:y 3) (set (index self 2) 4)))", 0, 0, ""},
        ParseCase{"(a, b) { return a; }", "(method a.b (block (return a)))", 0, 0, ""},
        ParseCase{"() { } }", "(method nil (block))", 1, 0, ""},
        ParseCase{"if (a) { b(); } else { c(); } while (x) { break; } return;",
                  "(method nil (block (if a (block (call b)) (block (call c))) (while x (block (break))) (return nil)))",
                  0, 0, ""},
        ParseCase{"switch (v) { case 1 { a(); } default { b(); } } ;",
                  "(method nil (block (switch v (case 1 (block (call a))) (block (call b))) (empty)))", 0, 0, ""},
        ParseCase{"for each x in y { } for each lab x in y { } for i = 0 to 9 step 2 { }",
                  "(method nil (block (foreach  x y (block)) (foreach lab x y (block)) (for i 0 9 2 (block))))",
                  0, 0, ""}));

// Each entry point refuses the other form. A statement list passed to parseExpression and an "="
// expression passed to parseMethod both return null with a distinct message. For the method, only
// the last error is checked.
TEST(Parser, ExpressionRejectsMethodAndReportsLines) {
  skParser method("x = 1;", "loc");
  EXPECT_EQ(std::unique_ptr<skExpressionNode>(method.parseExpression()), nullptr);
  ASSERT_EQ(method.errors().entries(), 1u);
  EXPECT_STREQ(method.errors()[0].message().c_str(), "Not a valid expression");

  skParser notMethod("= a", "loc");
  EXPECT_EQ(std::unique_ptr<skMethodDefinitionNode>(notMethod.parseMethod()), nullptr);
  EXPECT_STREQ(notMethod.errors()[notMethod.errors().entries() - 1].message().c_str(),
               "Not a valid method definition");
}

TEST(Parser, OverlongLiteralIsOneCompileError) {
  const std::string text = "x = 1;\ny = \"" + std::string(5000, 'x') + "\"; z = 2;";
  skParser parser(text.c_str(), "loc");
  EXPECT_EQ(std::unique_ptr<skMethodDefinitionNode>(parser.parseMethod()), nullptr);
  ASSERT_EQ(parser.errors().entries(), 1u);
  EXPECT_STREQ(parser.errors()[0].message().c_str(), "Literal too long");
  EXPECT_EQ(parser.errors()[0].line(), 1);
}

TEST(Parser, NodeLinesAreTheFirstTokensLine) {
  skParser parser("\n\nx =\n 1;\nif (a)\n{ f(); }", "loc");
  std::unique_ptr<skMethodDefinitionNode> tree(parser.parseMethod());
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->stats->stat(0)->line(), 2);
  EXPECT_EQ(tree->stats->stat(1)->line(), 4);
  EXPECT_EQ(static_cast<skIfStatementNode*>(tree->stats->stat(1))->then->stat(0)->line(), 5);
}

// Twenty thousand nested parentheses must end in a null tree and a single recorded error rather
// than a crash.
TEST(Parser, DeepNestingIsAParseErrorNotACrash) {
  const std::string deep = "= " + std::string(20000, '(') + "a" + std::string(20000, ')');
  skParser parser(deep.c_str(), "loc");
  EXPECT_EQ(std::unique_ptr<skExpressionNode>(parser.parseExpression()), nullptr);
  EXPECT_EQ(parser.errors().entries(), 1u);
}

TEST(Parser, TenThousandLineMethodParses) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "v" + std::to_string(i) + " = v" + std::to_string(i) + " + 1;\n";
  skParser parser(text.c_str(), "loc");
  std::unique_ptr<skMethodDefinitionNode> tree(parser.parseMethod());
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->stats->numStats(), 10000u);
  EXPECT_EQ(tree->stats->stat(9999)->line(), 9999);
}

}  // namespace
