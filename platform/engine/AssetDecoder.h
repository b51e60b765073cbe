// Decoding of bundle payload bodies into assets and stored object trees. Internal to the engine layer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/BundleFile.h"
#include "platform/engine/SceneObjectTemplate.h"

namespace Engine::detail {

// The reference table at the start of every payload.
std::vector<BundleFile::Reference> ReadReferences(BundleFile::PayloadReader& reader);

// The asset stored as `kind` (any loadable kind but Scene) from the body that follows the reference
// table; `references` are the resolved references by index. Throws IOException "Corrupt asset payload".
std::shared_ptr<Asset> DecodeBody(AssetKind kind, const std::string& name, BundleFile::PayloadReader& body,
                                  const std::vector<std::shared_ptr<Asset>>& references);

// One stored node and its children; deeper than BundleFile::MaxNodeDepth is corrupt.
TemplateNode ReadNode(BundleFile::PayloadReader& reader, int depth = 0);

}  // namespace Engine::detail
