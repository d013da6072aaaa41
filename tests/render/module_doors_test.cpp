// Every module the programs load opens by its door: the stamp the program
// was built with is the module's, and every entry of its table is filled (an
// entry left out of a table's initializer would be null, and compile).
#include <gtest/gtest.h>

#include <set>

#include "atlas/backend.h"
#include "browser/browser_door.h"
#include "core/module_loader.h"
#include "devices/devices_door.h"
#include "export/export_door.h"
#include "status_chart/status_chart_door.h"

namespace {

#define EXPECT_ENTRY(name, ...) EXPECT_NE(table->name, nullptr) << file << ": " #name;

template <class Table>
const Table* opened(const char* file, ModuleAbi abi, const char* symbol) {
    std::string why;
    const Table* table = open_door<Table>(file, abi, symbol, why);
    EXPECT_NE(table, nullptr) << file << ": " << why;
    return table;
}

}  // namespace

TEST(ModuleDoors, EveryModuleOpensByItsDoorWithAFullTable) {
    if (const char* file = kAtlasModuleName;
        const auto* table = opened<AtlasBackend>(file, kAtlasModuleAbi, kAtlasBackendSymbol)) {
        ZK_ATLAS_ENTRIES(EXPECT_ENTRY)
    }
    if (const char* file = kDevicesModuleName;
        const auto* table = opened<DevicesDoor>(file, kDevicesModuleAbi, kDevicesDoorSymbol)) {
        ZK_DEVICES_ENTRIES(EXPECT_ENTRY)
    }
    if (const char* file = kExportModuleName;
        const auto* table = opened<ExportDoor>(file, kExportModuleAbi, kExportDoorSymbol)) {
        ZK_EXPORT_ENTRIES(EXPECT_ENTRY)
    }
    if (const char* file = kBrowserModuleName;
        const auto* table = opened<BrowserDoor>(file, kBrowserModuleAbi, kBrowserDoorSymbol)) {
        ZK_BROWSER_ENTRIES(EXPECT_ENTRY)
    }
    if (const char* file = kStatusChartModuleName;
        const auto* table = opened<StatusChartModule>(file, kStatusChartModuleAbi, kStatusChartDoorSymbol)) {
        ZK_STATUS_CHART_ENTRIES(EXPECT_ENTRY)
    }
    // No module can pass for another.
    const std::set<std::uint32_t> stamps = {kAtlasModuleAbi.version, kDevicesModuleAbi.version,
                                            kExportModuleAbi.version, kBrowserModuleAbi.version,
                                            kStatusChartModuleAbi.version};
    EXPECT_EQ(stamps.size(), 5u);
}
