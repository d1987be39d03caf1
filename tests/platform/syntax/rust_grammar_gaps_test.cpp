// Valid Rust that the Rust grammar in use rejects, so that a file holding it
// counts as not parsing and adds no edges to a module graph. A grammar
// upgrade that closes a gap fails its row here: move the row out then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/syntax/rust_parser.hpp"

namespace corvane::syntax {
namespace {

struct Gap {
    std::string form;
    std::string source;
};

const std::vector<Gap> known_gaps = {
    {"dyn 'a + Trait", "type T<'a> = Box<dyn 'a + Send>;"},
    {"T![~] in macro input", "fn f() { input.peek(Token![~]); }"},
    {"&raw as a variable name", "fn f(raw: u8) { let r = &raw; }"},
    {"unsafe auto trait", "unsafe auto trait Marker {}"},
    {"unsafe extern block", "unsafe extern \"C\" { fn f(); }"},
    {"try! as a macro (edition 2015)", "fn f() -> R { let v = try!(g()); v }"},
    {"try as a path (edition 2015)", "fn f() { let r = try::replacement(); }"},
    {"range closure body", "fn f() { let g = |end| ..=end; }"},
    {"unit struct with where clause", "struct S where T: Send;"},
    {"attribute on a field pattern", "fn f(x: S) { let S { #[cfg(a)] inner, .. } = x; }"},
};

TEST(RustGrammarGaps, StillRejectedByTheGrammar) {
    RustParser parser;
    for (const auto& gap : known_gaps) {
        EXPECT_FALSE(parser.parses(gap.source)) << "the grammar now accepts " << gap.form << ": " << gap.source;
    }
}

TEST(RustGrammarGaps, FormsOnceReportedAsGapsParse) {
    RustParser parser;
    for (const std::string source :
         {"fn f<'a>(x: &'a u8) -> impl 'a + Fn() {}", "fn f(c: char) { match c { c @ ('a' | 'b') => {} _ => {} } }"}) {
        EXPECT_TRUE(parser.parses(source)) << source;
    }
}

}  // namespace
}  // namespace corvane::syntax
