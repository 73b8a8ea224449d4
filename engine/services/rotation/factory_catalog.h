#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/services/json/json_writer.h"
#include "engine/services/rotation/factory.h"

namespace zarn::server::rotation {

/// The factories of all documents, in the order in which they were read.
class FactoryCatalog {
public:
    static constexpr size_t kMaxDefinitions = 1024;

    struct LoadResult {
        bool ok;
        FactoryDiagnostics diagnostics;
    };

    FactoryCatalog() = default;
    /// A catalog that keeps one place free for the applied factory, which RetainActive puts there after the loading.
    explicit FactoryCatalog(uint32_t reservedIndex) : reservedIndex_(reservedIndex) {}

    /// Adds the definitions of a document: one object, or an array of them. A document that is not ok adds nothing.
    LoadResult LoadDocument(std::string_view text);
    bool RetainActive(FactoryDefinition definition);

    /// The first definition with exactly this id, or null.
    const FactoryDefinition* FindById(std::string_view id) const;
    std::span<const FactoryDefinition> Definitions() const { return definitions_; }

    /// The list for the web menus.
    JsonWriteResult WriteWebJson(size_t capacity) const;

private:
    size_t CountRead() const { return definitions_.size() - reservedFilled_; }
    void Add(FactoryDefinition definition, FactoryDiagnostics& diagnostics);
    void Insert(FactoryDefinition definition);

    std::vector<FactoryDefinition> definitions_;  ///< Sorted by order index.
    std::optional<uint32_t> reservedIndex_;
    bool reservedFilled_ = false;
};

}  // namespace zarn::server::rotation
