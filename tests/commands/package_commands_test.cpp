// The five package commands through the harness, on fixture crates.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/command_arguments.hpp"
#include "support/harness_run.hpp"
#include "support/open_watch.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::invoke_line;
using testing::path_arguments;
using testing::run_harness;
using testing::TemporaryFolder;

// Members app -> core; the definition stores the same dependency. The
// module graph of core: lib -> db::pool, db -> db::pool, db::pool -> db, lib;
// its lines: 2 + 2 + 3 in src (the last without final line feed) + 1 in tests.
void write_workspace(const TemporaryFolder& workspace, bool with_definition = true) {
    // Core's lines of code add up to 8 (2 in lib.rs, 2 in db/mod.rs, 3 in pool.rs, 1 in
    // tests/it.rs), the loc that the metric replies expect; tests/it.rs adds lines but nothing to
    // the graph body.
    workspace.write("Cargo.toml", "[workspace]\nmembers = [\"crates/*\"]\n")
        .package("crates/app", "app", {"core = { path = \"../core\" }"})
        .write("crates/app/src/main.rs", "fn main() {}\n")
        .package("crates/core", "core")
        .write("crates/core/src/lib.rs", "pub mod db;\npub use crate::db::pool::Pool;\n")
        .write("crates/core/src/db/mod.rs", "pub mod pool;\nuse self::pool::Pool;\n")
        .write("crates/core/src/db/pool.rs", "use super::super::lib;\nuse crate::lib::X;\npub struct Pool;")
        .write("crates/core/tests/it.rs", "use core::db;\n");
    // Without the definition, a command that needs one has to create it, which the second test
    // checks.
    if (with_definition) {
        workspace.write("architecture-def.json",
                        R"({"packages":[{"name":"app","dependencies":["core"],"focus":null,"description":""},)"
                        R"({"name":"core","dependencies":[],"focus":null,"description":""}]})");
    }
}

// The root modules db and lib come first, then the db folder's group node, whose id is the same as
// the db module's, then db::pool inside it; four nodes and four edges give the two counts of 4.
const std::string core_graph_body =
    R"({"module_amount":4,"deps_amount":4,"cytoscape_data":{"nodes":[)"
    R"({"data":{"id":"db","name":"db"}},{"data":{"id":"lib","name":"lib"}},)"
    R"({"data":{"id":"db","name":"db"}},{"data":{"id":"db::pool","name":"pool","parent":"db"}}],)"
    R"("edges":[{"data":{"id":"db->db::pool","source":"db","target":"db::pool"}},)"
    R"({"data":{"id":"db::pool->db","source":"db::pool","target":"db"}},)"
    R"({"data":{"id":"db::pool->lib","source":"db::pool","target":"lib"}},)"
    R"({"data":{"id":"lib->db::pool","source":"lib","target":"db::pool"}}]}})";

// What a folder with nothing to draw answers: zero counts and empty lists, not an error.
const std::string empty_graph_body = R"({"module_amount":0,"deps_amount":0,"cytoscape_data":{"nodes":[],"edges":[]}})";

// Names and paths go into the JSON text without escaping, so these tests pass none holding a quote
// or a backslash.
std::string package_arguments(const std::string& name, const std::string& path) {
    return R"({"packageName":")" + name + R"(","path":")" + path + R"("})";
}

TEST(PackageCommands, AnswerTheMembersOfAWorkspace) {
    TemporaryFolder workspace;
    write_workspace(workspace);
    // The ids 1 to 5 key the replies, which are read back by those ids.
    auto replies = run_harness({
        invoke_line(1, "handle_metric_request", package_arguments("core", workspace.path())),
        invoke_line(2, "handle_metric_request", package_arguments("app", workspace.path())),
        invoke_line(3, "handle_graph_request", package_arguments("core", workspace.path())),
        invoke_line(4, "handle_metric_request", package_arguments("nope", workspace.path())),
        invoke_line(5, "handle_graph_request", package_arguments("nope", workspace.path())),
    });
    // Only app depends on core: fan_in 1, fan_out 0, so instability 0 / 1 = 0.0.
    EXPECT_EQ(replies[1].body,
              R"({"loc":8,"coupling_metrics":{"package":"core","fan_in":1,"fan_out":0,"instability":0.0}})");
    // app depends only on core: 1 / (0 + 1) gives 1.0; its single line is the one in main.rs.
    EXPECT_EQ(replies[2].body,
              R"({"loc":1,"coupling_metrics":{"package":"app","fan_in":0,"fan_out":1,"instability":1.0}})");
    EXPECT_EQ(replies[3].body, core_graph_body);
    // An unknown name fails with different messages for metrics and graphs; the graph's message
    // keeps its trailing space.
    EXPECT_EQ(replies[4].error, "Failed to find package nope");
    EXPECT_EQ(replies[5].error, "Package could not be found ");
}

TEST(PackageCommands, MetricOfAPackageTheDefinitionDoesNotListCreatesTheDefinition) {
    TemporaryFolder workspace;
    write_workspace(workspace, false);
    // Without a definition the metric command still runs, and the load that creates the file comes
    // before the lookup fails.
    auto replies = run_harness({invoke_line(1, "handle_metric_request", package_arguments("core", workspace.path()))});
    // The created definition lists no core, so the lookup fails and the command puts its own
    // prefix in front of the lookup's message.
    EXPECT_EQ(replies[1].error, "Failed to get metrics for package core: Package core not found in workspace");
    EXPECT_TRUE(workspace.exists("architecture-def.json"));
}

TEST(PackageCommands, AnswerASingleCrate) {
    TemporaryFolder workspace;
    write_workspace(workspace);
    // The crate is opened by its own folder, not through the workspace.
    const std::string crate = workspace.path_of("crates/core");
    auto replies = run_harness({
        invoke_line(1, "handle_single_crate_metric_request", path_arguments(crate)),
        invoke_line(2, "handle_single_crate_graph_request", path_arguments(crate)),
        invoke_line(3, "get_package_name", path_arguments(crate)),
    });
    // Measured alone, core has no dependents and no dependencies: both fan counts are 0, while loc
    // stays 8.
    EXPECT_EQ(replies[1].body,
              R"({"loc":8,"coupling_metrics":{"package":"core","fan_in":0,"fan_out":0,"instability":0.0}})");
    // The graph of a crate opened alone is the same as through the workspace command.
    EXPECT_EQ(replies[2].body, core_graph_body);
    // The name comes back as a JSON string, quoted.
    EXPECT_EQ(replies[3].body, R"("core")");
    EXPECT_FALSE(workspace.exists("architecture-def.json.tmp"));
}

TEST(PackageCommands, SingleCrateWithoutManifestOrSources) {
    TemporaryFolder folder;
    folder.write("loose/a.rs", "x\n").make_folder("empty");
    // The TOML escapes in the name decode to we"ird\name.
    folder.write("odd/Cargo.toml", "[package]\nname = \"we\\\"ird\\\\name\"\nversion = \"0.1.0\"\n");
    auto replies = run_harness({
        invoke_line(1, "handle_single_crate_metric_request", path_arguments(folder.path_of("loose"))),
        invoke_line(2, "get_package_name", path_arguments(folder.path_of("loose"))),
        invoke_line(3, "handle_single_crate_graph_request", path_arguments(folder.path_of("loose"))),
        invoke_line(4, "handle_single_crate_metric_request", path_arguments(folder.path_of("empty"))),
        invoke_line(5, "get_package_name", path_arguments(folder.path_of("odd"))),
        invoke_line(6, "handle_single_crate_metric_request", path_arguments(folder.path_of("odd"))),
    });
    // A folder without a manifest still gets metrics, under the name "unknown"; its one line comes
    // from a.rs, which lies outside any src folder.
    EXPECT_EQ(replies[1].body,
              R"({"loc":1,"coupling_metrics":{"package":"unknown","fan_in":0,"fan_out":0,"instability":0.0}})");
    // get_package_name, by contrast, fails without a manifest and names the path it tried.
    EXPECT_EQ(replies[2].error, "Failed to read Cargo.toml at " + folder.path_of("loose/Cargo.toml") +
                                    ": No such file or directory (os error 2)");
    // loose has no src folder, so its graph is empty rather than an error.
    EXPECT_EQ(replies[3].body, empty_graph_body);
    // An empty folder counts 0 lines under the name "unknown".
    EXPECT_EQ(replies[4].body,
              R"({"loc":0,"coupling_metrics":{"package":"unknown","fan_in":0,"fan_out":0,"instability":0.0}})");
    // JSON escaping writes the decoded name back with a backslash before the quote and one before
    // the backslash.
    EXPECT_EQ(replies[5].body, R"("we\"ird\\name")");
    // odd has a manifest but no sources: loc 0 under the manifest's name.
    EXPECT_EQ(replies[6].body,
              R"({"loc":0,"coupling_metrics":{"package":"we\"ird\\name","fan_in":0,"fan_out":0,"instability":0.0}})");
}

// A linked "src" is followed while it stays inside the folder that was
// opened (the workspace, or the single crate), and refused otherwise; a
// sibling whose name begins with the opened folder's name is outside too.
TEST(PackageCommands, GraphsFollowALinkedSrcOnlyInsideTheOpenedFolder) {
    TemporaryFolder tree;
    // foreign and ws-private lie beside ws, so any link reaching them leaves the workspace.
    tree.write("foreign/lib.rs", "use crate::secret;\n")
        .write("foreign/secret.rs")
        .write("ws-private/src/lib.rs")
        .write("ws/Cargo.toml", "[workspace]\nmembers = [\"crates/*\"]\n")
        .package("ws/crates/near", "near")
        .write("ws/crates/shared/lib.rs", "use crate::util;\n")
        .write("ws/crates/shared/util.rs")
        .package("ws/crates/far", "far")
        .package("ws/crates/root", "root")
        .package("ws/crates/sibling", "sibling")
        .package("ws/crates/pub", "pub")
        .write("ws/crates/pub-private/src/lib.rs");
    // These members' src folders are removed so that the links below can take their place.
    for (const char* member : {"near", "far", "root", "sibling", "pub"})
        std::filesystem::remove_all(tree.path_of("ws/crates/" + std::string(member) + "/src"));
    // near's link stays inside ws, far's leads by an absolute path to foreign, root's to ws
    // itself, and sibling's and pub's to folders whose paths begin with the text of an opened
    // folder.
    tree.link("ws/crates/near/src", "../shared")
        .link("ws/crates/far/src", tree.path_of("foreign"))
        .link("ws/crates/root/src", "../..")
        .link("ws/crates/sibling/src", "../../../ws-private/src")
        .link("ws/crates/pub/src", "../pub-private/src");
    const std::string workspace = tree.path_of("ws");
    auto folder = [&](const std::string& relative) { return tree.path_of("ws/crates/" + relative); };
    auto resolved = [&](const std::string& relative) {
        return std::filesystem::canonical(tree.path_of(relative)).string();
    };
    // The expected refusal names the package folder, the folder that was opened, and where the
    // link resolves to.
    auto outside = [&](const std::string& package_folder, const std::string& opened, const std::string& target) {
        return "the \"src\" folder of " + package_folder + " leads outside " + opened + ", to " + resolved(target);
    };
    // shared holds lib.rs using util, which gives one edge.
    const std::string near_graph = R"({"module_amount":2,"deps_amount":1,"cytoscape_data":{"nodes":[)"
                                   R"({"data":{"id":"lib","name":"lib"}},{"data":{"id":"util","name":"util"}}],)"
                                   R"("edges":[{"data":{"id":"lib->util","source":"lib","target":"util"}}]}})";
    const std::string lib_graph = R"({"module_amount":1,"deps_amount":0,"cytoscape_data":{"nodes":[)"
                                  R"({"data":{"id":"lib","name":"lib"}}],"edges":[]}})";
    struct Case {
        // An empty body and an empty error together mean that the reply only has to be no error.
        std::string command, arguments, body, error;  // one of body and error
    };
    // near is followed from the workspace but refused from its own crate, since shared lies
    // outside that crate; root leads to ws itself, which is inside, so only its lack of an error
    // is checked.
    const std::vector<Case> cases{
        {"handle_graph_request", package_arguments("near", workspace), near_graph, ""},
        {"handle_graph_request", package_arguments("far", workspace), "", outside(folder("far"), workspace, "foreign")},
        {"handle_single_crate_graph_request", path_arguments(folder("far")), "",
         outside(folder("far"), folder("far"), "foreign")},
        {"handle_single_crate_graph_request", path_arguments(folder("near")), "",
         outside(folder("near"), folder("near"), "ws/crates/shared")},
        {"handle_graph_request", package_arguments("root", workspace), "", ""},
        // …/ws-private/src begins with the text of …/ws.
        {"handle_graph_request", package_arguments("sibling", workspace), "",
         outside(folder("sibling"), workspace, "ws-private/src")},
        // …/crates/pub-private/src begins with the text of …/crates/pub.
        {"handle_single_crate_graph_request", path_arguments(folder("pub")), "",
         outside(folder("pub"), folder("pub"), "ws/crates/pub-private/src")},
        {"handle_graph_request", package_arguments("pub", workspace), lib_graph, ""},
    };
    std::vector<std::string> lines;
    // The case index is also the reply id.
    for (std::size_t index = 0; index < cases.size(); ++index)
        lines.push_back(invoke_line(index, cases[index].command, cases[index].arguments));
    auto replies = run_harness(lines);
    // Exactly one check per case, chosen by which of error and body is set.
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        if (!c.error.empty())
            EXPECT_EQ(replies[index].error, c.error) << index;
        else if (!c.body.empty())
            EXPECT_EQ(replies[index].body, c.body) << index;
        else
            EXPECT_FALSE(replies[index].error) << index << ": " << *replies[index].error;
    }
}

TEST(PackageCommands, LineCountFailuresNameThePackageOrTheCrate) {
    TemporaryFolder workspace;
    // bad/src/data.rs is a folder, latin's only source holds a byte that is not valid UTF-8, piped
    // holds a FIFO, and missing is never created.
    workspace.write("Cargo.toml", "[workspace]\nmembers = [\"bad\"]\n")
        .package("bad", "bad")
        .make_folder("bad/src/data.rs")
        .package("latin", "latin")
        .write("latin/src/lib.rs", "// caf\xe9\n")
        .fifo("piped/x.rs");
    auto replies = run_harness({
        invoke_line(1, "handle_metric_request", package_arguments("bad", workspace.path())),
        invoke_line(2, "handle_single_crate_metric_request", path_arguments(workspace.path_of("bad"))),
        invoke_line(3, "handle_single_crate_metric_request", path_arguments(workspace.path_of("latin"))),
        invoke_line(4, "handle_single_crate_metric_request", path_arguments(workspace.path_of("piped"))),
        invoke_line(5, "handle_single_crate_metric_request", path_arguments(workspace.path_of("missing"))),
        // The graph leaves out what it cannot read.
        invoke_line(6, "handle_single_crate_graph_request", path_arguments(workspace.path_of("bad"))),
        invoke_line(7, "handle_graph_request", package_arguments("latin", workspace.path())),
    });
    // Through the workspace the failure names the package; opened alone, it says only "crate".
    EXPECT_EQ(replies[1].error, "Failed to count LOC for package bad: Is a directory (os error 21)");
    EXPECT_EQ(replies[2].error, "Failed to count LOC for crate: Is a directory (os error 21)");
    EXPECT_EQ(replies[3].error, "Failed to count LOC for crate: stream did not contain valid UTF-8");
    EXPECT_EQ(replies[4].error, "Failed to count LOC for crate: not a regular file");
    EXPECT_EQ(replies[5].error, "Failed to count LOC for crate: IO error for operation on " +
                                    workspace.path_of("missing") + ": No such file or directory (os error 2)");
    // The folder named data.rs still shows up as module data; nothing is drawn between it and lib.
    EXPECT_EQ(replies[6].body,
              R"({"module_amount":2,"deps_amount":0,"cytoscape_data":{"nodes":[)"
              R"({"data":{"id":"data","name":"data"}},{"data":{"id":"lib","name":"lib"}}],"edges":[]}})");
    // latin's unreadable source still gives its module node, with no edges.
    EXPECT_EQ(replies[7].body, R"({"module_amount":1,"deps_amount":0,"cytoscape_data":{"nodes":[)"
                               R"({"data":{"id":"lib","name":"lib"}}],"edges":[]}})");
    // None of these commands left a definition in the workspace, the failed workspace metric
    // included.
    EXPECT_FALSE(workspace.exists("architecture-def.json"));
}

// A FIFO (or a device) named like a definition, a manifest or a source is
// refused, or left out, without ever being opened for reading: opening one
// acts by itself (a serial port resets its board, a FIFO's writer goes on).
TEST(PackageCommands, NoReadOpensAFifoNamedLikeItsInput) {
    TemporaryFolder folders;
    // Each folder puts a FIFO where one command expects its definition, a manifest or a source;
    // crate/src/linked.rs reaches the FIFO through a link.
    folders.write("definition/Cargo.toml", "[workspace]\n")
        .fifo("definition/architecture-def.json")
        .fifo("root/Cargo.toml")
        .write("member/Cargo.toml", "[workspace]\nmembers = [\"a\"]\n")
        .fifo("member/a/Cargo.toml")
        .make_folder("member/a/src")
        .fifo("named/Cargo.toml")
        .package("crate", "crate")
        .fifo("crate/src/main.rs")
        .link("crate/src/linked.rs", "main.rs")
        .write("lookup/Cargo.toml", "[workspace]\n")
        .fifo("lookup/a/Cargo.toml");
    struct Case {
        std::string command, arguments, fifo, error;  // no error: the command answers
    };
    // A graph leaves the FIFO source out and still answers, while the metric refuses it; a FIFO
    // manifest makes the package search fail as not found.
    const std::vector<Case> cases{
        {"get_architecture_config", path_arguments(folders.path_of("definition")), "definition/architecture-def.json",
         "not a regular file"},
        {"scan_codebase", path_arguments(folders.path_of("root")), "root/Cargo.toml", "not a regular file"},
        {"scan_codebase", path_arguments(folders.path_of("member")), "member/a/Cargo.toml", "not a regular file"},
        {"get_package_name", path_arguments(folders.path_of("named")), "named/Cargo.toml",
         "Failed to read Cargo.toml at " + folders.path_of("named/Cargo.toml") + ": not a regular file"},
        {"handle_single_crate_graph_request", path_arguments(folders.path_of("crate")), "crate/src/main.rs", ""},
        {"handle_single_crate_metric_request", path_arguments(folders.path_of("crate")), "crate/src/main.rs",
         "Failed to count LOC for crate: not a regular file"},
        {"handle_graph_request", package_arguments("a", folders.path_of("lookup")), "lookup/a/Cargo.toml",
         "Package could not be found "},
    };
    // Each case runs its own harness and watches only its own FIFO.
    for (const Case& c : cases) {
        testing::OpenWatch watch({folders.path_of(c.fifo)});
        // When the watch cannot be used, the whole test is skipped, including the cases not yet
        // run.
        if (!watch.usable()) GTEST_SKIP() << watch.reason();
        auto replies = run_harness({invoke_line(1, c.command, c.arguments)});
        if (c.error.empty())
            EXPECT_TRUE(replies[1].body) << c.command << " " << c.fifo << ": " << *replies[1].error;
        else
            EXPECT_EQ(replies[1].error, c.error) << c.command << " " << c.fifo;
        // The watch must report a single count of zero: the command never opened the FIFO,
        // whatever it answered.
        EXPECT_EQ(watch.opens(), std::vector<int>{0}) << c.command << " " << c.fifo;
    }
}

// `use a::a::...::a::{b, b, ...};` of 6,000 steps and 6,000 names, 36 KB:
// with the path copied in front of every name it needed nearly 300 MB; read
// once for the group, no more than a file of one short `use`.
TEST(PackageCommands, AGroupBehindALongPathCostsWhatItsFileDoes) {
    std::string steps, names;
    // 6,000 steps of "a::" at 3 bytes each make 18 KB of path; the 6,000 names of "b, " make
    // another 18 KB.
    for (int i = 0; i < 6000; ++i) steps += "a::";
    for (int i = 0; i < 6000; ++i) names += "b, ";
    TemporaryFolder crates;
    // plain draws the same graph from one short use and sets the baseline for memory.
    crates.write("plain/src/lib.rs", "use crate::a::b;\n").write("plain/src/a.rs");
    crates.write("grouped/src/lib.rs", "use crate::" + steps + "{" + names + "};\n").write("grouped/src/a.rs");
    // Both crates must give this body: the whole group reaches module a from lib as one edge,
    // however many names it holds.
    const std::string body = R"({"module_amount":2,"deps_amount":1,"cytoscape_data":{"nodes":[)"
                             R"({"data":{"id":"a","name":"a"}},{"data":{"id":"lib","name":"lib"}}],)"
                             R"("edges":[{"data":{"id":"lib->a","source":"lib","target":"a"}}]}})";
    auto graph_of = [&](const char* crate) {
        return testing::run_harness_measuring_memory(
            {invoke_line(1, "handle_single_crate_graph_request", path_arguments(crates.path_of(crate)))});
    };
    auto plain = graph_of("plain");
    auto grouped = graph_of("grouped");
    EXPECT_EQ(plain.replies[1].body, body);
    EXPECT_EQ(grouped.replies[1].body, body);
    // The grouped crate may peak at most 32 MiB (32 << 20 bytes) above the plain one.
    EXPECT_LT(grouped.peak_bytes, plain.peak_bytes + (std::size_t{32} << 20))
        << "peak " << (grouped.peak_bytes >> 20) << " MiB beside " << (plain.peak_bytes >> 20) << " MiB";
}

// /proc/self/pagemap reports a size of 0 and yields hundreds of GB.
TEST(PackageCommands, EndlessFilesAreRefusedAtTheLimitOfTheirKind) {
    if (!std::filesystem::exists("/proc/self/pagemap")) GTEST_SKIP() << "no /proc/self/pagemap here";
    TemporaryFolder folders;
    // Each of the three kinds of input, a definition, a manifest and a source, is linked to the
    // same endless file.
    folders.write("definition/Cargo.toml", "")
        .link("definition/architecture-def.json", "/proc/self/pagemap")
        .link("manifest/Cargo.toml", "/proc/self/pagemap")
        .package("source", "source")
        .link("source/src/endless.rs", "/proc/self/pagemap");
    auto replies = run_harness({
        invoke_line(1, "get_architecture_config", path_arguments(folders.path_of("definition"))),
        invoke_line(2, "get_package_name", path_arguments(folders.path_of("manifest"))),
        invoke_line(3, "handle_single_crate_metric_request", path_arguments(folders.path_of("source"))),
    });
    // Each kind is refused at its own limit: 64 MiB for the definition, 4 MiB for a manifest, 32
    // MiB for a source.
    EXPECT_EQ(replies[1].error, "the file is larger than the limit of 64 MiB");
    EXPECT_EQ(replies[2].error, "Failed to read Cargo.toml at " + folders.path_of("manifest/Cargo.toml") +
                                    ": the file is larger than the limit of 4 MiB");
    EXPECT_EQ(replies[3].error, "Failed to count LOC for crate: the file is larger than the limit of 32 MiB");
}

// A table header of 300,000 parts (600 KB) once ended the process: the TOML
// library builds and frees nested tables by recursion.
TEST(PackageCommands, DeepManifestsAreManifestErrorsOnEveryPathThatReadsThem) {
    std::string deep = "[a";
    // 299,999 parts of ".a" after the first "a", 2 bytes each, about 600 KB of header.
    for (int part = 1; part < 300'000; ++part) deep += ".a";
    deep += "]\n";
    TemporaryFolder folders;
    // deep-root puts the header in the workspace manifest; deep-member puts it in one member's
    // manifest, next to a member ok that is sound.
    folders.write("deep-root/Cargo.toml", "[workspace]\nmembers = [\"a\"]\n" + deep)
        .write("deep-member/Cargo.toml", "[workspace]\nmembers = [\"crates/*\"]\n")
        .package("deep-member/crates/deep", "deep")
        .write("deep-member/crates/deep/Cargo.toml", "[package]\nname = \"deep\"\n" + deep)
        .package("deep-member/crates/ok", "ok");
    auto replies = run_harness({
        invoke_line(1, "scan_codebase", path_arguments(folders.path_of("deep-root"))),
        invoke_line(2, "scan_codebase", path_arguments(folders.path_of("deep-member"))),
        invoke_line(3, "get_package_name", path_arguments(folders.path_of("deep-member/crates/deep"))),
        invoke_line(4, "handle_graph_request", package_arguments("ok", folders.path_of("deep-member"))),
        invoke_line(5, "handle_graph_request", package_arguments("deep", folders.path_of("deep-member"))),
    });
    // Every such error ends with a caret line and the depth message; on a failed check only its
    // first 80 characters are printed.
    const std::string too_deep = "^\nnested deeper than 128 levels";
    for (std::uint64_t id : {1, 2, 3}) {
        ASSERT_TRUE(replies[id].error) << id;
        EXPECT_TRUE(replies[id].error->ends_with(too_deep)) << id << ": " << replies[id].error->substr(0, 80);
    }
    // rfind with position 0 matches only at the start, so these check a prefix: the same parse
    // position for the root manifest and the member's.
    EXPECT_EQ(replies[1].error->rfind("TOML parse error at line 3, column 258\n", 0), 0u);
    EXPECT_EQ(replies[3].error->rfind("Failed to parse Cargo.toml: TOML parse error at line 3, column 258\n", 0), 0u);
    // The search for a package passes a manifest it cannot read by.
    EXPECT_TRUE(replies[4].body) << *replies[4].error;
    // The package search does not find the package whose manifest cannot be read.
    EXPECT_EQ(replies[5].error, "Package could not be found ");
}

}  // namespace
}  // namespace corvane
