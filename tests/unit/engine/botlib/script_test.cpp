/*
 * Checks script reading layer by layer: the lexer on text in memory, the precompiler with its
 * directives, macros and evaluator on files of a fake host, the handles that serve modules, and
 * the reader that fills structs. Most tests run a table of texts and compare the tokens, written
 * out as one string, and the messages printed. Taking the printed text also empties it, so each
 * case sees only its own messages. Files stay in the host for the whole test, while global defines
 * outlive the sources and are freed by the fixture.
 */
#include <gmock/gmock.h>

#include "engine/botlib/script/lexer.h"
#include "engine/botlib/script/script_handles.h"
#include "engine/botlib/script/struct_reader.h"
#include "tests/support/botlib/fake_bot_host.h"

namespace {

using testing::HasSubstr;

class Script : public testing::Test {
protected:
    // Global defines belong to no source, so they must be freed before the count of memory blocks
    // can be expected to be 0.
    void TearDown() override {
        Script_FreeGlobalDefines();
        EXPECT_EQ(host.zoneBlocksInUse, 0);
    }

    // Each call replaces the same file, so messages name dir/main.c whatever the case. The source
    // returned owns its state and frees it when the pointer goes.
    SourcePtr Open(const std::string& text) {
        host.files["dir/main.c"] = text;
        Source_SetBaseFolder("");
        return Source_Load("dir/main.c");
    }

    /// The tokens up to the end or the first error, with a space after each.
    std::string Precompile(const std::string& text) {
        const SourcePtr source = Open(text);
        std::string tokens;
        // A failed read ends the loop just as the end of the text does, so callers tell the two
        // apart by what was printed.
        for (TokenRecord token; Source_ReadToken(*source, token);) tokens += token.Text() + std::string(" ");
        return tokens;
    }

    FakeBotHost host;
};

TEST_F(Script, ReadsNumbers) {
    // The 9 in 019 makes it decimal, where 010 is octal 8. The largest unsigned value wraps to -1
    // as an int but keeps its size as a float. In 1.5.7 the second point is still part of the
    // token, yet the float stops before it and the integer stays 0.
    const struct {
        const char* text;
        int subtype;
        int integer;
        float real;
    } cases[] = {
        {"0x1F", kNumberHex | kNumberInteger, 31, 31},
        {"0b101", kNumberBinary | kNumberInteger, 5, 5},
        {"010", kNumberOctal | kNumberInteger, 8, 8},
        {"019", kNumberDecimal | kNumberInteger, 19, 19},
        {"3UL", kNumberDecimal | kNumberInteger | kNumberLong | kNumberUnsigned, 3, 3},
        {"4294967295", kNumberDecimal | kNumberInteger, -1, 4294967295.0f},
        {"5.", kNumberDecimal | kNumberFloat, 5, 5},
        {".25", kNumberDecimal | kNumberFloat, 0, 0.25f},
        {"1.5.7", kNumberDecimal | kNumberFloat, 0, 1.5f},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.text);
        const auto script = Lex_LoadMemory(expected.text, "test");
        TokenRecord token;
        // The 0 asks for no particular subtype, so a wrong one shows up in the comparison below
        // and not as a failed read.
        ASSERT_TRUE(Lex_ExpectKind(*script, kScriptNumber, 0, token));
        // The whole text must have become one token; a number cut short would leave the rest
        // unread.
        EXPECT_TRUE(Lex_AtEnd(*script));
        EXPECT_EQ(token.subtype, expected.subtype);
        EXPECT_EQ(token.intValue, expected.integer);
        EXPECT_FLOAT_EQ(token.floatValue, expected.real);
    }
}

TEST_F(Script, LexerFlagsKeepEntityTextAsItIs) {
    // The two strings have only a comment between them, so they would be joined but for the first
    // flag. The second flag keeps the backslash and the n as two characters.
    const auto script = Lex_LoadMemory("\"a\\n\" /*\n*/ \"b\"", "test");
    Lex_SetFlags(*script, kLexNoStringJoining | kLexNoEscapes);
    TokenRecord token;
    ASSERT_TRUE(Lex_ReadToken(*script, token));
    EXPECT_STREQ(token.Text(), "\"a\\n\"");
    ASSERT_TRUE(Lex_ReadToken(*script, token));
    EXPECT_EQ(token.line, 2);
    EXPECT_EQ(token.linesCrossed, 1);
}

TEST_F(Script, LexerTakesTheLongestPunctuationAndJoinsStringsAcrossLines) {
    // For strings and names the subtype is the length, quotes included: "abcd" gives 6. In the
    // last text \x41 is hexadecimal and \65 decimal, both the letter A, so two letters, a tab, a
    // quote, a backslash and the two outer quotes make 7. Byte 200 only separates tokens, without
    // a message. A character between two strings keeps them from being joined.
    const struct {
        std::string text;
        const char* tokens;  ///< Each with its kind and subtype.
    } cases[] = {
        {">>= >> =", ">>=/5/1 >>/5/21 =/5/31 "},
        {"a.*b->c", "a/4/1 .*/5/25 b/4/1 ->/5/23 c/4/1 "},
        {"a\310b", "a/4/1 b/4/1 "},  // byte 200
        {"\"ab\" // no end yet\n /* or */ \"cd\" 'e' \"f\"", "\"abcd\"/1/6 'e'/2/3 \"f\"/1/3 "},
        {"\"\\x41\\65\\t\\\"\\\\\"", "\"AA\t\"\\\"/1/7 "},
    };
    for (const auto& [text, expected] : cases) {
        const auto script = Lex_LoadMemory(text, "test");
        std::string tokens;
        for (TokenRecord token; Lex_ReadToken(*script, token);)
            tokens += token.Text() + ("/" + std::to_string(token.kind)) + "/" + std::to_string(token.subtype) + " ";
        EXPECT_EQ(tokens, expected) << text;
    }
    EXPECT_EQ(host.TakePrinted(), "");

    // An escape without x is decimal, and 300 does not fit in a byte. It is held at 255 with a
    // message, and the token is still delivered.
    const auto script = Lex_LoadMemory("\"\\300\"", "test");
    TokenRecord token;
    ASSERT_TRUE(Lex_ReadToken(*script, token));
    EXPECT_STREQ(token.Text(), "\"\xFF\"");
    EXPECT_THAT(host.TakePrinted(), HasSubstr("file test, line 1: too large value in escape character"));
}

TEST_F(Script, LexerReportsWhatItCannotRead) {
    // A token has room for 1024 characters with its closing zero. The prefix 0x and 1022 digits
    // make 1024, one too many, as does a name of 1024. A plain number is refused at 1023 already.
    const std::pair<std::string, const char*> cases[] = {
        {"\"abc", "missing trailing quote"},
        {"'a\nb'", "newline inside string 'a"},
        {"0x" + std::string(1022, '1'), "hexadecimal number longer than MAX_TOKEN = 1024"},
        {"0b" + std::string(1022, '1'), "binary number longer than MAX_TOKEN = 1024"},
        {std::string(1023, '1'), "number longer than MAX_TOKEN = 1024"},
        {std::string(1024, 'n'), "name longer than MAX_TOKEN = 1024"},
        {"`", "can't read token"},
    };
    for (const auto& [text, message] : cases) {
        const auto script = Lex_LoadMemory(text, "test");
        TokenRecord token;
        EXPECT_FALSE(Lex_ReadToken(*script, token)) << message;
        EXPECT_THAT(host.TakePrinted(), HasSubstr(message));
    }

    // Longest of each that still fits.
    for (const std::string& text :
         {std::string(1022, '1'), std::string(1023, 'n'), '"' + std::string(1020, 's') + '"'}) {
        // A string's quotes take up room as well: 1020 letters make a token of 1022.
        const auto script = Lex_LoadMemory(text, "test");
        TokenRecord token;
        EXPECT_TRUE(Lex_ReadToken(*script, token));
        EXPECT_EQ(token.Text(), text);
    }

    // An unknown escape ends the string's text where it stands, so the token has no closing quote.
    // The rest of the string is skipped, and the next read finds the name after it.
    const auto script = Lex_LoadMemory("\"a\\qb\" c", "test");
    TokenRecord token;
    ASSERT_TRUE(Lex_ReadToken(*script, token));
    EXPECT_STREQ(token.Text(), "\"a");
    EXPECT_THAT(host.TakePrinted(), HasSubstr("unknown escape char"));
    ASSERT_TRUE(Lex_ReadToken(*script, token));
    EXPECT_STREQ(token.Text(), "c");
}

TEST_F(Script, PrimitiveTokensRunToABlankOrASemicolon) {
    // Points and dashes stay inside a primitive token, but a semicolon ends it even with no blank
    // before it. Quoted strings and numbers keep their own kinds, 1 and 3.
    const auto script = Lex_LoadMemory("a.b-c;d \"e f\" 12 ;", "test");
    Lex_SetFlags(*script, kLexPrimitive);
    std::string tokens;
    for (TokenRecord token; Lex_ReadToken(*script, token);)
        tokens += token.Text() + ("/" + std::to_string(token.kind)) + " ";
    EXPECT_EQ(tokens, "a.b-c/4 ;/5 d/4 \"e f\"/1 12/3 ;/5 ");

    // One letter and 1023 dashes make 1024 characters, which leaves no room for the closing zero.
    const auto tooLong = Lex_LoadMemory("a" + std::string(1023, '-'), "test");
    Lex_SetFlags(*tooLong, kLexPrimitive);
    TokenRecord token;
    EXPECT_FALSE(Lex_ReadToken(*tooLong, token));
    EXPECT_THAT(host.TakePrinted(), HasSubstr("primitive token longer than MAX_TOKEN = 1024"));
}

TEST_F(Script, Precompiles) {
    // Included twice below, once with a slash and once with a backslash in the path. The guard
    // must hide the second copy, so inc appears once while GUARD stays defined as 7.
    host.files["dir/inc.h"] = "#ifndef GUARD\n#define GUARD 7\ninc\n#endif";
    // Each #elif is judged by its own condition, and #else by the last condition before it, so a
    // true #if followed by a true #elif yields both parts. A negative result comes back as two
    // tokens, a minus and a number. Floats are written with two decimals: 1 / 8.0 + 1.5 = 1.625
    // gives 1.62. Dividing the lowest int by -1 must not trap, and a shift by 33 acts as a shift
    // by 1.
    const std::pair<const char*, const char*> cases[] = {
        {">>= >> = a\xC8"
         "b // c",
         ">>= >> = a b "},
        {R"("\x41\65\t" "b" 'c')", "\"AA\tb\" 'c' "},
        {"#define S \"b\"\n; \"a\" S S x", "; \"abb\" x "},
        {"#define F(x) #x\nF(a b)", "\"ab\" "},
        {"#define G(a, b) a##b##2\nG(x, 1)", "x12 "},
        {"#define H (1)\nH", "( 1 ) "},
        {"#define P(a, b) b a\nP((1, 2), P(x, y))", "y x ( 1 , 2 ) "},
        {"#define L a \\\n b\nL c", "a b c "},
        {"#define E\na E b\n#undef E\nE", "a b E "},
        {"#if 1\na\n#elif 1\nb\n#endif", "a b "},
        {"#if 0\na\n#elif 1\nb\n#else\nc\n#endif", "b "},
        {"#if 1\na\n#elif 0\nb\n#else\nc\n#endif", "a c "},
        {"#if 0\n\"a\"\n#if 1\nb\n#endif\n#endif\nc", "c "},
        {"#define T 1 + \\\n 1\n#if T == 2 && defined(T) && !defined U\na\n#endif", "a "},
        {"#include \"dir/inc.h\"\n#include <dir\\inc.h>\nGUARD", "inc 7 "},
        {"$evalint(2 * (3 + 4)) $evalint(1 + 2 * 3 - 4 - 1)", "14 2 "},
        {"#eval 1 - 5\n#evalfloat 1 / 8.0 + 1.5", "- 4 1.62 "},
        {"$evalint(0 ? 1 : 2 + 3) $evalint(4 / (0 | 2)) $evalint(~0 & 0xF ^ 1 << 1)", "5 2 13 "},
        {"$evalint(0x80000000 / -1) $evalint(0x80000000 % -1) $evalint(1 << 33)", "- 2147483648 0 2 "},
    };
    for (const auto& [text, tokens] : cases) {
        EXPECT_EQ(Precompile(text), tokens) << text;
        EXPECT_EQ(host.TakePrinted(), "") << text;
    }
}

TEST_F(Script, StopsAtErrors) {
    // The file exists under this very name, so the include below must be refused for the .. in its
    // path and not because nothing is there.
    host.files["dir/../secret"] = "secret";
    host.files["broken.h"] = "@";
    std::string sum = "#if 1";
    // Makes a sum of 65 ones, which needs more values than the evaluator has room for.
    for (int i = 0; i < 64; ++i) sum += " + 1";
    // Two defines that name each other never come to an end, so expansion has to stop when the
    // tokens run out. That must hold in plain text as well as in a condition.
    const std::pair<std::string, const char*> cases[] = {
        {"\"a\nb\"", "line 1: newline inside string \"a"},
        {'"' + std::string(1021, 'a') + '"', "string longer than MAX_TOKEN = 1024"},
        {"#if 1 / 0", "divide by zero in #if/#elif"},
        {"#evalfloat 1 >> 2", "illigal operator >> on floating point operands"},
        {"#if 1 +", "trailing operator"},
        {"#if (1", "too many ("},
        {"#if X", "can't evaluate X, not defined"},
        {sum, "out of value space"},
        {"#else", "misplaced #else"},
        {"#if 0\n#error stop\n#endif", "#error directive: stop"},
        {"#define F(a, a)", "two the same define parameters"},
        {"#define F(a) a\nF(1, 2)", "warning: file dir/main.c, line 2: define F has too many parms"},
        {"#define F(a) a ## +\nF(1)", "can't merge 1 with +"},
        {"#define A B\n#define B A\nA", "out of token space"},
        {"#define A B B\n#define B A A\n#if A", "out of token space"},
        {"#include \"dir/../secret\"", "not found"},
        {"#include \"broken.h\"", "file broken.h, line 1: can't read token"},
    };
    for (const auto& [text, message] : cases) {
        // The word added after each text must not appear: the first failed read ends the loop,
        // even where the message is only a warning.
        EXPECT_EQ(Precompile(text + "\nrest"), "") << text;
        EXPECT_THAT(host.TakePrinted(), HasSubstr(message));
    }
}

TEST_F(Script, DirectivesAndMacrosReportTheirMistakes) {
    // A directive's name and operands must stand on its own line, so a name or a file on the next
    // line does not count. Arguments are checked after they are put in: merging 1 with x fails
    // because a number cannot begin a name, while a name followed by a number can be merged.
    const std::pair<std::string, const char*> cases[] = {
        {"#", "found # without name"},
        {"#\nif", "found # at end of line"},
        {"#foo", "unknown precompiler directive foo"},
        {"$", "found $ without name"},
        {"$foo", "unknown precompiler directive foo"},
        {"#define", "#define without name"},
        {"#define 1", "expected name after #define, found 1"},
        {"#define F(", "expected define parameter"},
        {"#define F(1)", "invalid define parameter"},
        {"#define F(a", "define parameters not terminated"},
        {"#define F(a b)", "define not terminated"},
        {"#define F ## a", "define with misplaced ##"},
        {"#define F a ##", "define with misplaced ##"},
        {"#undef", "undef without name"},
        {"#undef 1", "expected name, found 1"},
        {"#ifdef", "#ifdef without name"},
        {"#ifndef \"a\"", "expected name after #ifdef, found \"a\""},
        {"#elif 1", "misplaced #elif"},
        {"#if 1\n#else\n#elif 1", "misplaced #elif"},
        {"#if 1\n#else\n#else", "#else after #else"},
        {"#endif", "misplaced #endif"},
        {"#line 5", "#line directive not supported"},
        {"#error", "#error directive: "},
        {"#include", "#include without file name"},
        {"#include\n\"dir/inc.h\"", "#include without file name"},
        {"#include 5", "#include without file name"},
        {"#include <>", "#include without file name between < >"},
        {"#include \"/dir/inc.h\"", "file \\dir\\inc.h not found"},
        {"#include \"c:/dir/inc.h\"", "not found"},
        {"#include \"" + std::string(130, 'x') + "\"", "not found"},
        {"#define F(a) a\nF", "define F missing parms"},
        {"#define F(a) a\nF 1", "define F missing parms"},
        {"#define F(a) a\nF(1", "define F incomplete"},
        {"#define F(a) #a\nF(\"" + std::string(1020, 'a') + "\")", "can't stringize tokens"},
        {"#define F(a, b) a ## b\nF(x, \"y\")", "can't merge x with \"y\""},
        {"#define F(a, b) a ## b\nF(1, x)", "can't merge 1 with x"},
    };
    // The file is there, so the includes that name it from the root or on the next line must fail
    // because of how they are written.
    host.files["dir/inc.h"] = "inc";
    // What a path cut to its first 127 characters would open.
    host.files[std::string(127, 'x')] = "cut";
    for (const auto& [text, message] : cases) {
        // The line break ends the directive. The result must be empty, so a mistake leaves no
        // half-made tokens behind.
        EXPECT_EQ(Precompile(text + "\n"), "") << text;
        EXPECT_THAT(host.TakePrinted(), HasSubstr(message)) << text;
    }
}

TEST_F(Script, EvaluatorRefusesWhatItCannotWorkOut) {
    // Conditions are worked out in integers, so 1 / 0.5 divides by 0 once the half is cut off. A
    // float division by 0 is refused as well, though it could give infinity. Shifts, remainders
    // and bitwise operators take no floats, and one ? may not stand inside another.
    const std::pair<const char*, const char*> cases[] = {
        {"#if", "no value after #if/#elif"},
        {"$evalint", "no leading ( after $evalint/$evalfloat"},
        {"$evalint(", "nothing to evaluate"},
        {"#if \"a\"", "can't evaluate \"a\""},
        {"#if 1 2", "syntax error in #if/#elif"},
        {"#if 1 defined X", "syntax error in #if/#elif"},
        {"#if - defined X", "syntax error in #if/#elif"},
        {"#if defined", "defined without name in #if/#elif"},
        {"#if defined(X", "defined without ) in #if/#elif"},
        {"#if -(1)", "misplaced minus sign in #if/#elif"},
        {"#if 1)", "too many ) in #if/#elsif"},
        {"#if 1 ++ 1", "++ or -- used in #if/#elif"},
        {"#if 1 !", "! or ~ after value in #if/#elif"},
        {"#if 1 * / 2", "operator / after operator in #if/#elif"},
        {"#if 1 = 2", "invalid operator = in #if/#elif"},
        {"#if 1 % 0", "divide by zero in #if/#elif"},
        {"#if 1 / 0.5", "divide by zero in #if/#elif"},
        {"#evalfloat 1.0 / 0", "divide by zero in #if/#elif"},
        {"#evalfloat ~1", "illigal operator ~ on floating point operands"},
        {"#evalfloat 5 % 2", "illigal operator % on floating point operands"},
        {"#if 1 ? 1 ? 2 : 3 : 4", "? after ? in #if/#elif"},
        {"#if 1 : 2", ": without ? in #if/#elif"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(Precompile(text + std::string("\n")), "") << text;
        EXPECT_THAT(host.TakePrinted(), HasSubstr(message)) << text;
    }
}

TEST_F(Script, EvaluatesByPriorityAndParentheses) {
    // Priorities are those of C: in 7 % 4 << 2 | 1 ^ 3 & 2 the left side is 3 << 2 = 12, the right
    // side 1 ^ 2 = 3, and together 15. Macros are put in as bare tokens, so TWO * 3 is 1 + 1 * 3 =
    // 4, while the parentheses in SQ keep its sum together and give 9. An undefined name counts as
    // false within defined.
    const std::pair<const char*, const char*> cases[] = {
        {"$evalint(1 + 2 * 3 - 4 / 2)", "5 "},
        {"$evalint((1 + 2) * (3 - 4))", "- 3 "},
        {"$evalint(-2 * -3)", "6 "},
        {"$evalint(!0 + !5 + ~0)", "0 "},
        {"$evalint(1 < 2 == 1 && 3 >= 3 || 0)", "1 "},
        {"$evalint(7 % 4 << 2 | 1 ^ 3 & 2)", "15 "},
        {"$evalint(-8 >> 1)", "- 4 "},
        {"$evalint(1 ? 7 : 8) $evalint(0 ? 7 : 8)", "7 8 "},
        {"$evalint(2 * (3\n+ 4))", "14 "},
        {"#define TWO 1 + 1\n$evalint(TWO * 3)", "4 "},
        {"#define SQ(x) ((x) * (x))\n$evalint(SQ(1 + 2))", "9 "},
        {"$evalfloat(1.5 * 2 - 0.25)", "2.75 "},
        {"#evalfloat 0 - 1.5", "- 1.50 "},
        {"#evalfloat 3 > 2.5", "1.00 "},
        {"#if defined X || defined(Y)\nno\n#else\nyes\n#endif", "yes "},
    };
    for (const auto& [text, tokens] : cases) {
        EXPECT_EQ(Precompile(text), tokens) << text;
        EXPECT_EQ(host.TakePrinted(), "") << text;
    }
}

TEST_F(Script, MacroArgumentsFollowTheirParentheses) {
    const struct {
        const char* text;
        const char* tokens;
        // Left empty for the cases that must print nothing.
        const char* printed = "";
    } cases[] = {
        {"#define F(a, b) [a|b]\nF(, 2)", "[ | 2 ] ", "warning: file dir/main.c, line 2: too many comma's\n"},
        {"#define F(a, b) [a|b]\nF(1)", "[ 1 | ] ", "warning: file dir/main.c, line 2: too few define parms\n"},
        {"#define F(a) a\nF((1, (2)), 3) x", "", "warning: file dir/main.c, line 2: define F has too many parms\n"},
        {"#define F(a) #a x\nF( (p , q) )", "\"(p,q)\" x "},
        {"#define F(a) # b a\nF(1)", "b 1 ",
         "warning: file dir/main.c, line 2: stringizing operator without define parameter\n"},
        {"#define F(a) a\nF(\n1\n)", "1 "},
        {"#define F(x) G(x)\n#define G(y) y y\nF(3)", "3 3 "},
        {"#define F(a, b, c) a ## b ## c\nF(x, y, 7)", "xy7 "},
        {"#define F(a, b) a ## b\nF(\"x\", \"y\")", "\"xy\" "},
        {"#define F() 1\nF()", "1 ( ) "},
        {"#define F F 1\nF", "1 ", "error: file dir/main.c, line 1: recursive define (removed recursion)\n"},
        {"#define F 1\n#define F 2\nF", "2 ", "warning: file dir/main.c, line 2: redefinition of F\n"},
    };
    for (const auto& expected : cases) {
        EXPECT_EQ(Precompile(expected.text), expected.tokens) << expected.text;
        EXPECT_EQ(host.TakePrinted(), expected.printed) << expected.text;
    }
}

TEST_F(Script, GoesOnAfterLesserProblems) {
    // The #ifdef is left open at the end of this file. It must not carry over into the including
    // file, or the b after the include would be skipped too.
    host.files["open.h"] = "#ifdef NONE\nhidden";
    // The first line includes the file itself. That is refused with a message, but reading goes on
    // with the next line.
    EXPECT_EQ(Precompile("#include \"dir/main.c\"\na\n#include \"open.h\"\nb \"\\300\""), "a b \"\xFF\" ");
    EXPECT_EQ(host.TakePrinted(), "error: file dir/main.c, line 1: dir\\main.c recursively included\n"
                                  "warning: file open.h, line 2: missing #endif\n"
                                  "warning: file dir/main.c, line 4: too large value in escape character\n");
}

// To join neighbouring strings the reader has to look past the first, and meets the bad directive
// there. The string is still delivered, but the error must then stop the reading, so b never
// appears.
TEST_F(Script, AnErrorBehindAStringIsNotLost) { EXPECT_EQ(Precompile("\"a\"\n#line\nb"), "\"a\" "); }

TEST_F(Script, ServesModulesByHandle) {
    host.files["ui/a.menu"] = "\nGREET(you)";
    // A define must begin with a name, so a bare number is refused.
    EXPECT_FALSE(Script_AddGlobalDefine("1"));
    ASSERT_TRUE(Script_AddGlobalDefine("GREET(x) \"hi \" #x"));
    // Handles are given out from 1 to 63. The next open returns 0, which therefore never stands
    // for an open source.
    for (int handle = 1; handle <= 63; ++handle) ASSERT_EQ(Script_OpenSource("ui/a.menu"), handle);
    EXPECT_EQ(Script_OpenSource("ui/a.menu"), 0);

    ScriptToken token;
    // The define added above holds in sources opened after it. Its string and the argument made
    // into one are joined, and modules get the text without the quotes.
    ASSERT_TRUE(Script_ReadToken(63, token));
    EXPECT_EQ(token.kind, kScriptString);
    EXPECT_STREQ(token.text, "hi you");
    char name[kScriptFileNameSize];
    int line = 0;
    ASSERT_TRUE(Script_SourcePosition(63, name, line));
    EXPECT_STREQ(name, "ui/a.menu");
    EXPECT_EQ(line, 2);
    // Handle 63 is valid but has no tokens left, and the others are outside the range. After such
    // reads the token's text is empty, so a caller does not find the old one.
    for (const int handle : {63, 0, 64, -1}) EXPECT_FALSE(Script_ReadToken(handle, token));
    EXPECT_STREQ(token.text, "");

    for (int handle = 1; handle <= 63; ++handle) EXPECT_TRUE(Script_CloseSource(handle));
    // A closed handle is no longer valid, so closing it a second time fails instead of freeing
    // anything again.
    EXPECT_FALSE(Script_CloseSource(1));
}

TEST_F(Script, MacrosThatFeedEachOtherOnlyFailTheirRead) {
    // The two defines expand into each other until the tokens run out. Unlike Precompile, a module
    // may read on after a failed read, and must then get the word after the macro, with enough
    // tokens free again.
    host.files["ui/loop.menu"] = "#define A B\n#define B A\nA after";
    const int handle = Script_OpenSource("ui/loop.menu");
    ScriptToken token;
    EXPECT_FALSE(Script_ReadToken(handle, token));
    EXPECT_THAT(host.TakePrinted(), HasSubstr("ui/loop.menu, line 3: out of token space"));
    ASSERT_TRUE(Script_ReadToken(handle, token));
    EXPECT_STREQ(token.text, "after");
    EXPECT_TRUE(Script_CloseSource(handle));
}

// Has a member for each kind of field the reader is tried on. Members are found by their offsets,
// so the table below must name the same types.
struct Sample {
    int count;
    float share;
    float vector[3];
    char letter;
    char label[80];
};
// The share is bounded with only a maximum given. Its minimum keeps the default 0, hence the range
// from 0 to 1 in the message expected below.
constexpr FieldSpec kSampleFields[] = {
    BOT_FIELD(Sample, count, kInteger),
    {.name = "share", .offset = offsetof(Sample, share), .kind = FieldKind::kFloat, .bounded = true, .maximum = 1},
    BOT_VECTOR_FIELD(Sample, vector),
    BOT_FIELD(Sample, letter, kCharacter),
    BOT_FIELD(Sample, label, kString),
};
constexpr StructSpec kSampleSpec = {sizeof(Sample), kSampleFields};

TEST_F(Script, FillsRecords) {
    // Starts from zeros, so a value the text leaves out can be told apart: the vector gets two of
    // its three numbers, and the last stays 0.
    Sample sample{};
    const std::string text = "{ count -3 vector {1, -2.5} letter 'x' label \"" + std::string(100, 'a') + "\" }";
    // The opened source is a temporary that lives until the end of this statement, long enough for
    // the whole read.
    ASSERT_TRUE(Struct_Read(*Open(text), kSampleSpec, &sample));
    EXPECT_EQ(sample.count, -3);
    EXPECT_THAT(sample.vector, testing::ElementsAre(1, -2.5, 0));
    EXPECT_EQ(sample.letter, 'x');
    // The label has 80 characters with its closing zero, so of the 100 letters 79 are kept and the
    // read still succeeds.
    EXPECT_EQ(sample.label, std::string(79, 'a'));

    // The integer is held to 16 bits although its member is an int. Once a vector has its three
    // numbers the next token is taken for a field name, which is why the fourth number is called
    // an unknown field.
    const std::pair<const char*, const char*> errors[] = {
        {"{ count 40000 }", "value 40000 out of range [-32768, 32767]"},
        {"{ count 1.5 }", "unexpected float"},
        {"{ share 1.5 }", "float out of range [0.000000, 1.000000]"},
        {"{ vector {1 2} }", "expected a comma, found 2"},
        {"{ vector {1, 2, 3, 4} }", "unknown structure field 4"},
    };
    for (const auto& [block, message] : errors) {
        EXPECT_FALSE(Struct_Read(*Open(block), kSampleSpec, &sample)) << block;
        EXPECT_THAT(host.TakePrinted(), HasSubstr(message));
    }
}

}  // namespace
