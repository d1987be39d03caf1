// Manifest text into the manifest records. Keys are matched exactly; keys
// that no record names are skipped at every level, whatever their value; a
// named key whose value is of the wrong kind fails the whole read, e.g.
//   decode_manifest("[package]\nname = \"core\"\n")  -> Manifest{{"core"}, nullopt}
//   decode_manifest("[lib]\n")  -> Error "missing field `package`"
// A record may also be written as an array of its field values in order
// (`package = ["core"]`), and a date-time where a record is expected reads
// as a table without keys.
#pragma once

#include <string_view>

#include "infra/scanner/manifest.hpp"
#include "platform/result/result.hpp"

namespace corvane {

Result<CargoRootManifest> decode_root_manifest(std::string_view text);

Result<Manifest> decode_manifest(std::string_view text);

}  // namespace corvane
