// Manifest text into the manifest records. Keys are matched exactly; keys
// that no record names are skipped at every level, whatever their value; a
// named key whose value is of the wrong kind fails the whole read, e.g.
//   decode_manifest("[package]\nname = \"core\"\n")  -> Manifest{{"core"}, nullopt}
//   decode_manifest("[lib]\n")  -> Error "missing field `package`"
// A record may also be written as an array of its field values in order
// (`package = ["core"]`), and a date-time where a record is expected reads
// as a table without keys.
#pragma once

#include <string>
#include <string_view>

#include "infra/scanner/manifest.hpp"
#include "infra/scanner/toml_library.hpp"
#include "platform/result/result.hpp"

namespace corvane {

// A manifest's text parsed once, to be decoded as either record: the root
// manifest of a workspace that is a package too is read as both.
class ManifestDocument {
public:
    // The TOML reader's error when the text is not TOML.
    static Result<ManifestDocument> parse(std::string text);

    const std::string& text() const { return text_; }  // for the excerpts of data errors
    const toml::table& table() const { return table_; }

private:
    ManifestDocument(std::string text, toml::table table) : text_(std::move(text)), table_(std::move(table)) {}
    std::string text_;
    toml::table table_;
};

Result<CargoRootManifest> decode_root_manifest(const ManifestDocument& document);
Result<CargoRootManifest> decode_root_manifest(std::string_view text);

Result<Manifest> decode_manifest(const ManifestDocument& document);
Result<Manifest> decode_manifest(std::string_view text);

}  // namespace corvane
