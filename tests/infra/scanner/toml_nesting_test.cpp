/*
 * Checks find_excess_nesting, which scans TOML text and gives the offset of the first byte that
 * nests past a limit. It also checks parse_toml, which reports such text as a parse error ending
 * with the reason about 128 levels. Each table-header or key segment, array and inline table adds
 * a level. Text inside strings and comments adds none, and each new header starts again from the
 * top.
 */
#include "infra/scanner/toml_nesting.hpp"

#include <gtest/gtest.h>

#include "infra/scanner/toml_document.hpp"

namespace corvane {
namespace {

// `part` repeated `count` times, joined by `separator`.
std::string repeated(std::string_view part, std::size_t count, std::string_view separator = ".") {
    std::string text;
    for (std::size_t index = 0; index < count; ++index) {
        if (index > 0) text += separator;
        text += part;
    }
    return text;
}

// Far beyond the limit, both for text that must be refused and for text that only looks nested.
constexpr std::size_t very_deep = 300'000;

TEST(TomlNesting, RefusesDeepTextOfEveryFormBeforeTheLibraryReadsIt) {
    const std::string over = std::to_string(toml_nesting_limit + 1);
    struct Case {
        const char* form;
        std::string text;
    };
    const Case cases[] = {
        {"table header", "[" + repeated("a", very_deep) + "]\n"},
        {"array of tables", "[[" + repeated("a", very_deep) + "]]\n"},
        {"dotted key", repeated("a", very_deep) + " = 1\n"},
        {"dotted key of letters beyond ASCII", repeated("\xc3\xa9", very_deep) + " = 1\n"},
        {"quoted parts", repeated("\"a\"", very_deep) + " = 1\n"},
        {"dotted key in an inline table", "x = { " + repeated("a", very_deep) + " = 1 }\n"},
        {"inline tables", "x = " + repeated("{ a = ", very_deep, "") + "1" + std::string(very_deep, '}') + "\n"},
        {"arrays", "x = " + std::string(very_deep, '[') + std::string(very_deep, ']') + "\n"},
        {"header and key together", "[" + repeated("a", 100) + "]\n" + repeated("b", 100) + " = 1\n"},
        {"arrays of inline tables", "x = " + repeated("[{ a = ", 100, "") + "1" + repeated("}]", 100, "") + "\n"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(find_excess_nesting(c.text, toml_nesting_limit)) << c.form;
        Result<toml::table> document = parse_toml(c.text);
        ASSERT_FALSE(document) << c.form;
        const std::string& message = document.error().message;
        // The message starts with the position prefix and ends with the nesting reason on its own
        // line.
        EXPECT_EQ(message.rfind("TOML parse error at line ", 0), 0u) << c.form;
        EXPECT_TRUE(message.ends_with("\nnested deeper than 128 levels")) << c.form;
    }
}

TEST(TomlNesting, CountsOnlyWhatNests) {
    // A run of [a and } that would be far too deep as structure, so it must count nothing when
    // placed inside strings and comments.
    const std::string deep_text = repeated("[a", very_deep) + repeated("}", very_deep);
    const char* const manifest =
        "[package]\nname = \"a\"\nversion = \"1.0.0\"\n"
        "[target.'cfg(unix)'.dependencies.\"nix\"]\nversion = \"0.27\"\nfeatures = [\"fs\", \"process\"]\n"
        "[[bin]]\nname = \"tool\"\n"
        "[workspace.metadata]\nx = { a = [1, 2, { b = 1.5 }], c.d = 1979-05-27T07:32:00Z }\n";
    // A header of exactly limit segments passes, and so does [[ with limit − 1 segments, since an
    // array of tables costs one level more than a plain header.
    for (const std::string& text : {
             std::string(manifest),
             "s = \"" + deep_text + "\"\n",
             "s = '" + deep_text + "'\n",
             "s = \"\"\"\n" + deep_text + "\n\"\"\"\n",
             "s = '''\n" + deep_text + "\n'''\n",
             "s = \"\"\"\\\"\"\"" + deep_text + "\"\"\"\"\"\n",
             "# " + deep_text + "\n",
             "\"" + repeated("a", very_deep) + "\" = 1\n",
             "x = [" + repeated("1.5", very_deep, ", ") + "]\n",
             "[" + repeated("a", toml_nesting_limit) + "]\n",
             "[[" + repeated("a", toml_nesting_limit - 1) + "]]\n",
         }) {
        EXPECT_FALSE(find_excess_nesting(text, toml_nesting_limit)) << text.substr(0, 60);
    }
    EXPECT_TRUE(parse_toml(manifest)) << parse_toml(manifest).error().message;
}

TEST(TomlNesting, PointsAtTheFirstLevelTooDeep) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::optional<std::size_t> offset;
    };
    // In "[a.b]\nc.d = [{e = 1}]", a is level 1 and b is 2. Then c is 3, d is 4, [ is 5, { is 6
    // and e is 7. With limit 6 the first byte too deep is e at offset 14. In the last case, [c]
    // starts again, so d is 2 and e at offset 12 is 3.
    const Case cases[] = {
        {"[a.b]\nc.d = [{e = 1}]", 7, std::nullopt},
        {"[a.b]\nc.d = [{e = 1}]", 6, 14},
        {"[a.b]\nc.d = [{e = 1}]", 5, 13},
        {"[a.b]\nc.d = [{e = 1}]", 3, 8},
        {"[a.b]\nc.d = [{e = 1}]", 1, 3},
        {"[[a]]\nb = 1", 1, 2},
        {"[[a]]\nb = 1", 2, 6},
        {"x = [[1], [2], [[3]]]", 3, 16},
        {"x = { a = 1, b.c = 2 }", 3, 15},
        {"[a.b]\n[c]\nd.e = 1", 2, 12},
    };
    for (const auto& c : cases) EXPECT_EQ(find_excess_nesting(c.text, c.limit), c.offset) << c.text << " " << c.limit;

    std::string text = "a = 1\n# \xc3\xa9\n\xc3\xa9 = [" + repeated("[", toml_nesting_limit, "") + "]\n";
    Result<toml::table> document = parse_toml(text);
    ASSERT_FALSE(document);
    EXPECT_EQ(document.error().message.substr(0, document.error().message.find('\n')),
              "TOML parse error at line 3, column " + std::to_string(5 + toml_nesting_limit - 1));
}

}  // namespace
}  // namespace corvane
