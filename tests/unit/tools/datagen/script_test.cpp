/*
 * Runs short scripts through RunScript and compares what the command "say" was given, or the error
 * text, with the expected string. The cases go through one helper that sets up the sources and
 * turns a DataError into its message, so good and bad scripts are compared alike. A last test
 * keeps the locations of the commands and reports errors at them once the run is over.
 */
#include "tools/datagen/script/script.h"

#include <gmock/gmock.h>

namespace datagen {
namespace {

/// What the command "say" was given, or the error.
std::string Output(std::string_view text) {
    // Each call starts with new sources, so no definition passes from one case to the next.
    // "other" and "bad" are there for the scripts to include. After an error the text gathered so
    // far is dropped and just the message comes back.
    FileSet sources;
    sources.AddText("main", text);
    sources.AddText("other", "let far=9\ndefine hello { say hello }");
    sources.AddText("bad", "}");
    std::string said;
    try {
        RunScript(sources, "main", [&](Command& command) {
            while (command.HasMore()) said += command.Text() + ",";
        });
    } catch (const DataError& error) {
        return error.what();
    }
    return said;
}

TEST(Script, Runs) {
    // In the first case -(4-6)/4 gives 0.5, and cos takes degrees, so cos(180) is -1. In the
    // third, the inner list is read with the outer i before the inner i hides it: 0 and b, then 1
    // and b. A name that is out of scope reads as a plain word, so "say a" after its block gives
    // "a", and a macro sees the global g but not its caller's x.
    const std::pair<const char*, const char*> kCases[] = {
        {"say 1+2*3 -(4-6)/4 7%4 2<3 cos(180) word a/b", "7,0.5,3,1,-1,word,a/b,"},
        {"let p=[1 2 3] n=p\nsay p [p.z p.x+1 0] \"at {p.y*2}\" // remark", "1 2 3,3 2 0,at 4,"},
        {"repeat i 2 { each i i b { say i index } }; repeat i 0 { say no }", "0,0,b,1,1,0,b,1,"},
        {"if 0 { say no }; if 2 { let a=1; say a }; say a", "1,a,"},
        {"define pair a b=5 { say a b }\npair 1\npair 2 b=x", "1,5,2,x,"},
        {"let g=1; define show { say g x }; each x 3 { show }", "1,x,"},
        {"include other; hello; say far", "hello,9,"},
    };
    for (const auto& [text, said] : kCases) EXPECT_EQ(Output(text), said);
}

TEST(Script, NamesTheFileAndLineOfAMistake) {
    // An unclosed block is reported where it opens, not where the text ends. Inside a macro the
    // first line names the faulty line of the body, and each line after it names a call.
    const std::pair<const char*, const char*> kCases[] = {
        {"\n\nsay [1 2]", "main:3: expected three numbers in a vector, not ']'"},
        {"\nif 1 {\nsay", "main:2: the block is never closed"},
        {"say 1\n}", "main:2: '}' closes nothing"},
        {"say [a 0 0]", "main:1: cannot compute 'a': 'a' is not defined"},
        {"say 1/0", "main:1: cannot compute '1/0': the result is not a number"},
        {"say size=1", "main:1: 'say' has no option 'size'"},
        {"say size=\nsay 1", "main:1: 'size=' needs a value"},
        {"say { }", "main:1: 'say' takes no block"},
        {"if word { }", "main:1: 'if' expects a number, not 'word'"},
        {"define m a { }\nm 1 2", "main:2: 'm' does not take '2'"},
        {"define m {\ninclude gone }\nm", "main:2: there is no file 'gone'\nmain:3: in 'm'"},
        {"include main", "main:1: macros or includes are nested too deeply"},
        {"define m { say [a 0 0] }\nm", "main:1: cannot compute 'a': 'a' is not defined\nmain:2: in 'm'"},
        {"define m { include bad }\nm", "bad:1: '}' closes nothing\nmain:2: in 'm'"},
    };
    for (const auto& [text, message] : kCases) EXPECT_EQ(Output(text), message);
}

// A generator checks some things only once the whole source has run, as whether an entity stands in a room.
TEST(Script, AReportAfterTheRunNamesTheMacroCalls) {
    FileSet sources;
    sources.AddText("main", "define inner { say }\ndefine outer { inner }\nouter\nsay");
    std::vector<SourceLocation> places;
    RunScript(sources, "main", [&](Command& command) { places.push_back(command.Where()); });
    ASSERT_EQ(places.size(), 2u);
    const auto report = [](const SourceLocation& where) {
        try {
            Fail(where, "wrong");
        } catch (const DataError& error) {
            return std::string(error.what());
        }
    };
    EXPECT_EQ(report(places[0]), "main:1: wrong\nmain:2: in 'inner'\nmain:3: in 'outer'");
    EXPECT_EQ(report(places[1]), "main:4: wrong");
}

}  // namespace
}  // namespace datagen
