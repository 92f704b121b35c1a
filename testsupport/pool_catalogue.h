#pragma once
// A card-pool catalogue installed for a test's scope; the one installed
// before comes back at its end, and neither sees the other's pools.
#include "spells/card_pool.h"

namespace qvtest {

class PoolCatalogueScope {
public:
    explicit PoolCatalogueScope(CardPoolCatalogue catalogue)
        : m_before(InstalledCardPoolCatalogue()) {
        SetCardPoolCatalogue(catalogue);
    }
    ~PoolCatalogueScope() { SetCardPoolCatalogue(m_before); }
    PoolCatalogueScope(const PoolCatalogueScope&) = delete;
    PoolCatalogueScope& operator=(const PoolCatalogueScope&) = delete;

private:
    CardPoolCatalogue m_before;
};

} // namespace qvtest
