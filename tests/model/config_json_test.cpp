/*
 * Checks the JSON form of ArchitectureConfig in both directions. The writers produce an indented
 * file text and a compact reply body, each with every field in declaration order. The readers take
 * either file text, whose faults carry a line and column, or an already parsed payload, whose
 * faults carry no position. Tests cover exact bytes, round trips of full_definition, the short
 * array and enum forms, unknown members, nesting limits and a table of fault messages. In that
 * table a '|' marks the position, and locate turns the mark into the expected text.
 */
#include "model/config_json.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/config_fields.hpp"
#include "model/record_json.hpp"
#include "platform/json/parse.hpp"
#include "support/sample_definitions.hpp"

namespace corvane {
namespace {

using testing::full_definition;

// Two-space indentation and one member per line, with empty lists kept as []; 138 bytes.
constexpr const char* empty_indented =
    "{\n"
    "  \"layers\": [],\n"
    "  \"packages\": [],\n"
    "  \"rules\": [],\n"
    "  \"planned_packages\": [],\n"
    "  \"domains\": [],\n"
    "  \"rule_violations\": [],\n"
    "  \"decisions\": []\n"
    "}";

// The same seven lists without whitespace; 109 bytes.
constexpr const char* empty_compact = R"({"layers":[],"packages":[],"rules":[],"planned_packages":[],"domains":[],)"
                                      R"("rule_violations":[],"decisions":[]})";

// A package with no dependencies, no focus and an empty description covers empty lists, a null
// focus and empty strings in one small definition.
ArchitectureConfig one_layer_one_package() {
    ArchitectureConfig config;
    config.layers.push_back({"Entities", "", {"graph"}});
    config.packages.push_back({"graph", {}, std::nullopt, ""});
    return config;
}

TEST(ConfigWriters, EmptyDefinitionHasItsExactBytes) {
    const std::string indented = write_config_pretty({});
    EXPECT_EQ(indented, empty_indented);
    EXPECT_EQ(indented.size(), 138u);
    // config_reply_body gives a result that must be checked, whereas write_config_pretty returns
    // the text directly.
    const auto compact = config_reply_body({});
    ASSERT_TRUE(compact);
    EXPECT_EQ(*compact, empty_compact);
    EXPECT_EQ(compact->size(), 109u);
}

TEST(ConfigWriters, WritesEveryFieldInDeclarationOrder) {
    // Each nested array or object opens on its own line, two spaces deeper, while empty lists stay
    // as [].
    EXPECT_EQ(write_config_pretty(one_layer_one_package()),
              "{\n"
              "  \"layers\": [\n"
              "    {\n"
              "      \"name\": \"Entities\",\n"
              "      \"description\": \"\",\n"
              "      \"packages\": [\n"
              "        \"graph\"\n"
              "      ]\n"
              "    }\n"
              "  ],\n"
              "  \"packages\": [\n"
              "    {\n"
              "      \"name\": \"graph\",\n"
              "      \"dependencies\": [],\n"
              "      \"focus\": null,\n"
              "      \"description\": \"\"\n"
              "    }\n"
              "  ],\n"
              "  \"rules\": [],\n"
              "  \"planned_packages\": [],\n"
              "  \"domains\": [],\n"
              "  \"rule_violations\": [],\n"
              "  \"decisions\": []\n"
              "}");
    EXPECT_EQ(*config_reply_body(one_layer_one_package()),
              R"({"layers":[{"name":"Entities","description":"","packages":["graph"]}],)"
              R"("packages":[{"name":"graph","dependencies":[],"focus":null,"description":""}],)"
              R"("rules":[],"planned_packages":[],"domains":[],"rule_violations":[],"decisions":[]})");
}

TEST(ConfigWriters, WritesEnumerationsAndEscapes) {
    std::string out;
    json::Writer writer(out, json::Layout::compact);
    write_json(writer, Package{"p", {}, PackageFocus::Technical, "q\"b\\t\tc\x01\xC3\xA4/"});
    write_json(writer, Domain{"d", "", "", DomainType::Supporting, {}});
    EXPECT_EQ(out, R"({"name":"p","dependencies":[],"focus":"Technical","description":"q\"b\\t\tc\u0001)"
                   "\xC3\xA4/\"}"
                   R"({"name":"d","description":"","dsl":"","domain_type":"Supporting","packages":[]})");
}

TEST(ConfigWriters, ViolationsBodyIsACompactArray) {
    EXPECT_EQ(*rule_violations_body({}), "[]");
    // Each violation becomes an object with from_package, from_layer, to_package and to_layer, in
    // that order.
    EXPECT_EQ(*rule_violations_body({{"a", "A", "b", "B"}, {"c", "C", "d", "D"}}),
              R"([{"from_package":"a","from_layer":"A","to_package":"b","to_layer":"B"},)"
              R"({"from_package":"c","from_layer":"C","to_package":"d","to_layer":"D"}])");
}

TEST(ConfigReaders, BothFormsReadBackWhatWasWritten) {
    const auto definition = full_definition();
    // Both the pretty file text and the parsed compact body must read back to exactly
    // full_definition.
    const auto from_text = config_from_text(write_config_pretty(definition));
    ASSERT_TRUE(from_text) << from_text.error().message;
    EXPECT_EQ(*from_text, definition);

    const auto payload = json::parse_value(*config_reply_body(definition));
    ASSERT_TRUE(payload);
    const auto from_payload = config_from_payload(*payload);
    ASSERT_TRUE(from_payload) << from_payload.error().message;
    EXPECT_EQ(*from_payload, definition);
}

TEST(ConfigReaders, AcceptTheShortForms) {
    ArchitectureConfig focused;
    // Each short form is used once: a Technical focus, a package with a dependency and no focus, a
    // Generic domain, a rule and a layer.
    focused.packages = {{"graph", {}, PackageFocus::Technical, ""}, {"x", {"y"}, std::nullopt, "d"}};
    focused.domains = {{"n", "d", "v", DomainType::Generic, {"p"}}};
    focused.rules = {{"A", "B"}};
    focused.layers = {{"L", "", {}}};
    struct Case {
        const char* text;
        ArchitectureConfig expected;
    };
    // Both readers must accept a top-level array as well as an object, surrounding whitespace, and
    // unknown members at any depth, even repeated. They must also accept structs given as
    // positional arrays, a focus given as a single-key map with a null value, and a package
    // without a focus member.
    const Case cases[] = {
        {"{}", {}},
        {"[]", {}},
        {" \n\t{}\n  \r\n", {}},
        {R"({"unknown": [1, {"deep": [null, true, -1.5e3, "\u0041"]}], "unknown": 2})", {}},
        {R"({"packages": [{"description": "", "name": "graph", "dependencies": [], "x": 1,
                           "focus": {"Technical": null}},
                          ["x", ["y"], null, "d"]],
            "layers": [["L", "", []]], "rules": [["A", "B"]],
            "domains": [["n", "d", "v", "Generic", ["p"]]]})",
         focused},
        {R"([[["L", "", []]], [{"name": "graph", "dependencies": [], "focus": "Technical", "description": ""},
              {"name": "x", "dependencies": ["y"], "description": "d"}],
             [{"to": "B", "from": "A"}], [],
             [{"name": "n", "description": "d", "dsl": "v", "domain_type": "Generic", "packages": ["p"]}]])",
         focused},
    };
    for (const auto& c : cases) {
        // Each text is read directly and also as a parsed payload, and both must give the same
        // definition.
        const auto from_text = config_from_text(c.text);
        ASSERT_TRUE(from_text) << c.text << ": " << from_text.error().message;
        EXPECT_EQ(*from_text, c.expected) << c.text;
        const auto payload = json::parse_value(c.text);
        ASSERT_TRUE(payload);
        const auto from_payload = config_from_payload(*payload);
        ASSERT_TRUE(from_payload) << c.text << ": " << from_payload.error().message;
        EXPECT_EQ(*from_payload, c.expected) << c.text;
    }
}

TEST(ConfigReaders, DropUnknownMembersAndReadAbsentFocusAsNull) {
    const auto read = config_from_text(
        R"({"extra": 1, "packages": [{"name": "graph", "dependencies": [], "description": "", "more": {}},
                                    {"name": "g2", "dependencies": [], "focus": null, "description": ""}]})");
    ASSERT_TRUE(read);
    // Written back, a missing focus and an explicit null both become "focus":null, and unknown
    // members are gone.
    EXPECT_EQ(*config_reply_body(*read),
              R"({"layers":[],"packages":[{"name":"graph","dependencies":[],"focus":null,"description":""},)"
              R"({"name":"g2","dependencies":[],"focus":null,"description":""}],"rules":[],)"
              R"("planned_packages":[],"domains":[],"rule_violations":[],"decisions":[]})");
}

// The text with a '|' where the reader is expected to report the fault;
// gives the text without it and the message with that position.
struct Located {
    std::string text;
    std::string error;
};

Located locate(std::string_view marked, std::string_view message) {
    const auto marker = marked.find('|');
    std::string text(marked.substr(0, marker));
    const auto line = 1 + std::count(text.begin(), text.end(), '\n');
    const auto line_start = text.rfind('\n');
    const auto column = line_start == std::string::npos ? text.size() : text.size() - line_start - 1;
    text += marked.substr(marker + 1);
    return {text, std::string(message) + " at line " + std::to_string(line) + " column " + std::to_string(column)};
}

TEST(ConfigFromText, ReportsFaultsWhereTheyAreFound) {
    struct Case {
        const char* marked;
        const char* message;
    };
    // Each mark sits where the reader stopped. That is after a scalar of the wrong type but before
    // a map or sequence of the wrong type, after a struct missing a field, after a duplicate key
    // and any whitespace, or just inside the first element past a full array. In text, an enum
    // must be a bare string or a single-key map, so {}, a second key, true or null there give
    // expected value.
    const Case cases[] = {
        {R"({"layers": null|})", "invalid type: null, expected a sequence"},
        {"{\n  \"layers\": null|\n}", "invalid type: null, expected a sequence"},
        {R"({"rules": [{"from": "A"}|]})", "missing field `to`"},
        {R"({"rules": [{"from": "A"}| ]})", "missing field `to`"},
        {R"({"packages": [["graph", [], null]|]})", "invalid length 3, expected struct Package with 4 elements"},
        // The third element is the focus, so an empty text there is no focus name.
        {R"({"packages": [["graph", [], ""|]]})", "unknown variant ``, expected `Technical` or `Business`"},
        {R"({"layers": [[]|]})", "invalid length 0, expected struct Layer with 3 elements"},
        {R"({"domains": [["n", "d", "v", "Core"]|]})", "invalid length 4, expected struct Domain with 5 elements"},
        {R"({"rules": [["a"]|]})", "invalid length 1, expected struct Rule with 2 elements"},
        {R"({"rule_violations": [["a", "b", "c"]|]})",
         "invalid length 3, expected struct RuleViolation with 4 elements"},
        {R"({"decisions": [[]|]})", "invalid length 0, expected struct Decision with 2 elements"},
        {R"({"rules": [["a", "b", "|c"]]})", "trailing characters"},
        {R"([[], [], [], [], [], [], [], [|]])", "trailing characters"},
        {R"({"layers": [], "layers"|: []})", "duplicate field `layers`"},
        {R"({"layers": [], "layers" |: []})", "duplicate field `layers`"},
        {R"({"rules": [{"to": "b", "from": "a", "to"|: "c"}]})", "duplicate field `to`"},
        {R"({"packages": [{"name": "g", "dependencies": [], "focus": "technical"|, "description": ""}]})",
         "unknown variant `technical`, expected `Technical` or `Business`"},
        {R"({"packages": [{"name": "g", "dependencies": [], "focus": {"Tech"|: null}, "description": ""}]})",
         "unknown variant `Tech`, expected `Technical` or `Business`"},
        {R"({"packages": [{"name": "g", "dependencies": [], "focus": {"Technical": 1|}, "description": ""}]})",
         "invalid type: integer `1`, expected unit"},
        {R"({"packages": [{"name": "g", "dependencies": [], "focus": {"Technical": |[]}, "description": ""}]})",
         "invalid type: sequence, expected unit"},
        {R"({"packages": [{"name": "g", "dependencies": [], "focus": {}|, "description": ""}]})", "expected value"},
        {R"({"packages": [{"name": "g", "dependencies": [], "focus": {"Technical": null|, "Business": null}}]})",
         "expected value"},
        {R"({"packages": [{"name": "g", "dependencies": [], "focus": t|rue}]})", "expected value"},
        {R"({"packages": [{"name": "g", "dependencies": [], "focus": {5|: null}}]})",
         "invalid type: integer `5`, expected variant identifier"},
        {R"({"domains": [{"name": "d", "description": "", "dsl": "", "domain_type": n|ull, "packages": []}]})",
         "expected value"},
        {R"({"domains": [{"name": "d", "description": "", "dsl": "", "domain_type": "core"|, "packages": []}]})",
         "unknown variant `core`, expected one of `Core`, `Supporting`, `Generic`"},
        {R"({"domains": [{"name": "d", "description": "", "dsl": "", "packages": []}|]})",
         "missing field `domain_type`"},
        {R"({"layers": [5|]})", "invalid type: integer `5`, expected struct Layer"},
        {R"({"layers": [-1.5e0|]})", "invalid type: floating point `-1.5`, expected struct Layer"},
        {R"({"layers": [{"name": 1|}]})", "invalid type: integer `1`, expected a string"},
        {R"({"layers": [{"name": "a", "description": "", "packages": |{}}]})",
         "invalid type: map, expected a sequence"},
        {R"({"layers": [{"name": "a", "description": "", "packages": [false|]}]})",
         "invalid type: boolean `false`, expected a string"},
        {R"({"rules": "x\ny"|})", R"(invalid type: string "x\ny", expected a sequence)"},
        {R"(5|)", "invalid type: integer `5`, expected struct ArchitectureConfig"},
        {R"("x"|)", R"(invalid type: string "x", expected struct ArchitectureConfig)"},
        {R"({"rules": [5|], "layers": "x"})", "invalid type: integer `5`, expected struct Rule"},
        {R"({} x|)", "trailing characters"},
        {R"({"layers": [], }|)", "trailing comma"},
        {R"({"layers" [|]})", "expected `:`"},
        {R"({"layers": [] "|rules": []})", "expected `,` or `}`"},
        {R"({"layers": [{"name": "a", "description": "", "packages": []}|)", "EOF while parsing a list"},
        {R"({"layers": []|)", "EOF while parsing an object"},
        {R"({"layers": |)", "EOF while parsing a value"},
        {R"({"x": [1,]|})", "expected value"},
        {R"({"x": {"a": 1,}|})", "key must be a string"},
        {R"({"x": [1 2|]})", "expected `,` or `]`"},
        {R"({"x": "\q|"})", "invalid escape"},
        {R"({"x": 01|})", "invalid number"},
        {R"({"x": [|)", "EOF while parsing a list"},
        {"|", "EOF while parsing a value"},
        {"\xEF|\xBB\xBF{}", "expected value"},
    };
    // Each case is read without its marker and must fail with exactly the message and position
    // that locate built.
    for (const auto& c : cases) {
        const auto expected = locate(c.marked, c.message);
        const auto read = config_from_text(expected.text);
        ASSERT_FALSE(read) << expected.text;
        EXPECT_EQ(read.error().message, expected.error) << expected.text;
    }
}

// Every proper prefix of a valid file, from empty to one byte short, must fail with an EOF message
// and no other kind of fault.
TEST(ConfigFromText, EveryCutOfAValidFileEndsInAnEofFault) {
    const std::string text = write_config_pretty(full_definition());
    for (std::size_t length = 0; length < text.size(); ++length) {
        const auto read = config_from_text(text.substr(0, length));
        ASSERT_FALSE(read) << length;
        EXPECT_EQ(read.error().message.rfind("EOF while parsing", 0), 0u) << read.error().message;
    }
}

TEST(ConfigFromText, CountsNestingIntoSkippedMembers) {
    // The outer object is level 1, so the value of "x" may open 127 more.
    const auto nested = [](int levels) {
        return R"({"x": )" + std::string(levels, '[') + std::string(levels, ']') + "}";
    };
    // With `{"x": ` taking 6 characters, the 128th bracket is read at column 134, the point where
    // the limit is passed.
    EXPECT_TRUE(config_from_text(nested(127)));
    const auto too_deep = config_from_text(nested(128));
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error().message, "recursion limit exceeded at line 1 column 134");
    // Levels 1 to 3 are the definition, the layer list and the layer.
    const std::string layer = R"({"layers": [{"name": "a", "description": "", "packages": [], "x": )";
    const auto in_layer = [&](int levels) {
        return config_from_text(layer + std::string(levels, '[') + std::string(levels, ']') + "}]}");
    };
    EXPECT_TRUE(in_layer(125));
    const auto too_deep_in_layer = in_layer(126);
    ASSERT_FALSE(too_deep_in_layer);
    EXPECT_EQ(too_deep_in_layer.error().message,
              "recursion limit exceeded at line 1 column " + std::to_string(layer.size() + 126));
}

TEST(ConfigFromPayload, ReportsFaultsWithoutPosition) {
    struct Case {
        const char* payload;
        const char* error;
    };
    // The payload reader has no positions. Where the text reader reports trailing characters for
    // an overlong array, the payload reader says "expected fewer elements in array". Its enum
    // faults name the wrong JSON type instead of "expected value".
    const Case cases[] = {
        {R"({"layers": null})", "invalid type: null, expected a sequence"},
        {R"({"rules": [{"from": "A"}]})", "missing field `to`"},
        {R"({"packages": [["graph", [], null]]})", "invalid length 3, expected struct Package with 4 elements"},
        {R"({"packages": [["graph", [], ""]]})", "unknown variant ``, expected `Technical` or `Business`"},
        {R"({"rules": [["a", "b", "c"]]})", "invalid length 3, expected fewer elements in array"},
        {R"([[], [], [], [], [], [], [], []])", "invalid length 8, expected fewer elements in array"},
        {R"({"packages": [{"name": "g", "dependencies": [], "focus": "technical", "description": ""}]})",
         "unknown variant `technical`, expected `Technical` or `Business`"},
        {R"({"packages": [{"name": "g", "dependencies": [], "focus": {"Technical": 1}, "description": ""}]})",
         "invalid type: integer `1`, expected unit"},
        {R"({"domains": [{"name": "d", "description": "", "dsl": "", "domain_type": null, "packages": []}]})",
         "invalid type: null, expected string or map"},
        {R"({"domains": [{"name": "d", "description": "", "dsl": "", "domain_type": [], "packages": []}]})",
         "invalid type: sequence, expected string or map"},
        {R"({"domains": [{"name": "d", "description": "", "dsl": "", "domain_type": {}, "packages": []}]})",
         "invalid value: map, expected map with a single key"},
        {R"({"domains": [{"name": "d", "description": "", "dsl": "", "domain_type": {"Core": null, "Generic": null},
             "packages": []}]})",
         "invalid value: map, expected map with a single key"},
        {R"({"domains": [{"name": "d", "description": "", "dsl": "", "domain_type": "core", "packages": []}]})",
         "unknown variant `core`, expected one of `Core`, `Supporting`, `Generic`"},
        {R"({"domains": [{"name": "d", "description": "", "dsl": "", "packages": []}]})",
         "missing field `domain_type`"},
        // Members are visited in ascending key order; missing fields come last.
        {R"({"rules": [5], "layers": "x"})", R"(invalid type: string "x", expected a sequence)"},
        {R"({"rules": [{"to": 5}]})", "invalid type: integer `5`, expected a string"},
        {"1.5", "invalid type: floating point `1.5`, expected struct ArchitectureConfig"},
        {R"("5")", R"(invalid type: string "5", expected struct ArchitectureConfig)"},
        {R"({"decisions": [{"name": -3}]})", "invalid type: integer `-3`, expected a string"},
    };
    // Each payload must parse first, so every fault checked here comes from config_from_payload
    // itself.
    for (const auto& c : cases) {
        const auto payload = json::parse_value(c.payload);
        ASSERT_TRUE(payload) << c.payload;
        const auto read = config_from_payload(*payload);
        ASSERT_FALSE(read) << c.payload;
        EXPECT_EQ(read.error().message, c.error) << c.payload;
    }
}

}  // namespace
}  // namespace corvane
